#pragma once
// The twelve standard fonts, made by their registered name ("Arial", "Times-Roman", ...).
#include <memory>
#include <string>
#include <vector>

#include "formats/pdf/pdf_font.h"

namespace vexlo {

#define VEXLO_PDF_STANDARD_FONT(cls)                                                   \
  class cls : public TPdfType1Font {                                                   \
   public:                                                                             \
    cls(TPdfXref* xref, std::string name);                                             \
  };
VEXLO_PDF_STANDARD_FONT(TPdfFixedWidth)
VEXLO_PDF_STANDARD_FONT(TPdfFixedWidthBold)
VEXLO_PDF_STANDARD_FONT(TPdfFixedWidthItalic)
VEXLO_PDF_STANDARD_FONT(TPdfFixedWidthBoldItalic)
VEXLO_PDF_STANDARD_FONT(TPdfArial)
VEXLO_PDF_STANDARD_FONT(TPdfArialBold)
VEXLO_PDF_STANDARD_FONT(TPdfArialItalic)
VEXLO_PDF_STANDARD_FONT(TPdfArialBoldItalic)
VEXLO_PDF_STANDARD_FONT(TPdfTimesRoman)
VEXLO_PDF_STANDARD_FONT(TPdfTimesBold)
VEXLO_PDF_STANDARD_FONT(TPdfTimesItalic)
VEXLO_PDF_STANDARD_FONT(TPdfTimesBoldItalic)
#undef VEXLO_PDF_STANDARD_FONT

// The registered names, in table order.
std::vector<std::string> PdfStandardFontNames();

// A new font of the class registered under name, its dictionary added to xref.
// PdfException "Class <name> not found." for an unknown name.
std::unique_ptr<TPdfFont> CreatePdfStandardFont(TPdfXref* xref, const std::string& name);

}  // namespace vexlo
