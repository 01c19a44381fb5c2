/*
 * Makes the standard Type 1 fonts from a registered name. Each class's constructor passes a base
 * font name and a width table on to TPdfType1Font. A table built on first use maps each registered
 * name to a factory for its class. Both public functions walk that one table in order, so the
 * names PdfStandardFontNames lists are exactly the ones CreatePdfStandardFont accepts.
 */
#include "formats/pdf/pdf_fonts.h"

#include <functional>
#include <map>

#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {

// Each constructor fixes BaseFont and the width table; the name passed in becomes the font's Name,
// separate from its BaseFont.
#define VEXLO_PDF_FONT_CTOR(cls, base, widths) \
  cls::cls(TPdfXref* xref, std::string name) : TPdfType1Font(xref, std::move(name), base, widths) {}
// The Courier faces pass no table, so every code from 32 to 255 gets width 600.
VEXLO_PDF_FONT_CTOR(TPdfFixedWidth, "Courier", nullptr)
VEXLO_PDF_FONT_CTOR(TPdfFixedWidthBold, "Courier-Bold", nullptr)
VEXLO_PDF_FONT_CTOR(TPdfFixedWidthItalic, "Courier-Oblique", nullptr)
VEXLO_PDF_FONT_CTOR(TPdfFixedWidthBoldItalic, "Courier-BoldOblique", nullptr)
VEXLO_PDF_FONT_CTOR(TPdfArial, "Helvetica", &kHelveticaWidths)
VEXLO_PDF_FONT_CTOR(TPdfArialBold, "Helvetica-Bold", &kHelveticaBoldWidths)
VEXLO_PDF_FONT_CTOR(TPdfArialItalic, "Helvetica-Oblique", &kHelveticaObliqueWidths)
VEXLO_PDF_FONT_CTOR(TPdfArialBoldItalic, "Helvetica-BoldOblique", &kHelveticaBoldObliqueWidths)
VEXLO_PDF_FONT_CTOR(TPdfTimesRoman, "Times-Roman", &kTimesRomanWidths)
VEXLO_PDF_FONT_CTOR(TPdfTimesBold, "Times-Bold", &kTimesBoldWidths)
VEXLO_PDF_FONT_CTOR(TPdfTimesItalic, "Times-Italic", &kTimesItalicWidths)
VEXLO_PDF_FONT_CTOR(TPdfTimesBoldItalic, "Times-BoldItalic", &kTimesBoldItalicWidths)
#undef VEXLO_PDF_FONT_CTOR

namespace {

using FontFactory = std::function<std::unique_ptr<TPdfFont>(TPdfXref*, const std::string&)>;

template <typename T>
FontFactory Make() {
  // The factory captures nothing and forwards xref and the registered name to T's constructor.
  return [](TPdfXref* xref, const std::string& name) { return std::make_unique<T>(xref, name); };
}

const std::vector<std::pair<std::string, FontFactory>>& Registry() {
  // A function-local static, built on the first call and shared after that; the vector keeps the
  // order written here, which PdfStandardFontNames reports.
  static const std::vector<std::pair<std::string, FontFactory>> registry = {
      {"FixedWidth", Make<TPdfFixedWidth>()},
      {"FixedWidth-Bold", Make<TPdfFixedWidthBold>()},
      {"FixedWidth-Italic", Make<TPdfFixedWidthItalic>()},
      {"FixedWidth-BoldItalic", Make<TPdfFixedWidthBoldItalic>()},
      {"Arial", Make<TPdfArial>()},
      {"Arial-Bold", Make<TPdfArialBold>()},
      {"Arial-Italic", Make<TPdfArialItalic>()},
      {"Arial-BoldItalic", Make<TPdfArialBoldItalic>()},
      {"Times-Roman", Make<TPdfTimesRoman>()},
      {"Times-Bold", Make<TPdfTimesBold>()},
      {"Times-Italic", Make<TPdfTimesItalic>()},
      {"Times-BoldItalic", Make<TPdfTimesBoldItalic>()},
  };
  return registry;
}

}  // namespace

std::vector<std::string> PdfStandardFontNames() {
  std::vector<std::string> names;
  for (const auto& entry : Registry()) names.push_back(entry.first);
  return names;
}

std::unique_ptr<TPdfFont> CreatePdfStandardFont(TPdfXref* xref, const std::string& name) {
  // The match is exact and case-sensitive, so "arial" finds no entry and falls through to the
  // exception.
  for (const auto& [registered, factory] : Registry())
    if (registered == name) return factory(xref, name);
  throw PdfException("Class " + name + " not found.");
}

}  // namespace vexlo
