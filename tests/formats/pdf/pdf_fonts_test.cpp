/*
 * Checks the standard Type 1 fonts made by CreatePdfStandardFont: their widths per character, the
 * registered names and the base fonts they map to, the font dictionary as it is written, and how
 * SetData reloads the widths from a dictionary. Each test builds its fonts against its own
 * TPdfXref or TPdfDoc. GetCharWidth reads one byte of the text, chosen by its 1-based position.
 */
#include "formats/pdf/pdf_fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pdf_xref.h"

namespace vexlo {
namespace {

// Each case measures one byte. In the proportional fonts several control and high codes expect
// width 0, while the fixed-width fonts expect 600 for every listed code except 0x1F.
TEST(PdfFonts, WidthsOfTheStandardFonts) {
  const struct {
    const char* font;
    const char* text;
    int width;
  } cases[] = {
      {"Arial", " ", 278},        {"Arial", "A", 667},          {"Arial", "C", 722},
      {"Arial", "a", 556},        {"Arial", "'", 191},          {"Arial", "\x1F", 0},
      {"Arial", "\x7F", 0},       {"Arial", "\x81", 0},         {"Arial", "\x8D", 0},
      {"Arial", "\x8F", 0},       {"Arial", "\x90", 0},         {"Arial", "\x9D", 0},
      {"Arial", "\xA0", 0},       {"Arial", "\xAD", 0},         {"Arial", "\x80", 556},
      {"Arial-Bold", "A", 722},   {"Arial-Italic", "A", 667},   {"Arial-BoldItalic", "'", 238},
      {"Times-Roman", " ", 250},  {"Times-Roman", "A", 722},    {"Times-Bold", "A", 722},
      {"Times-Italic", "A", 611}, {"Times-BoldItalic", "A", 667},
      {"FixedWidth", "i", 600},   {"FixedWidth-Bold", "\x7F", 600}, {"FixedWidth", "\x1F", 0}, {"FixedWidth-BoldItalic", "\xFF", 600},
      {"FixedWidth-Italic", "\xA0", 600},
  };
  TPdfXref xref;
  for (const auto& c : cases) {
    auto font = CreatePdfStandardFont(&xref, c.font);
    // The failure message masks the byte to 0..255, so a high code such as 0x80 prints as 128
    // rather than as a negative char.
    EXPECT_EQ(font->GetCharWidth(c.text, 1), c.width) << c.font << " " << static_cast<int>(c.text[0] & 0xFF);
  }
}

// The names from PdfStandardFontNames are expected in the same order as bases, so the i-th
// registered name must map to the i-th base font.
TEST(PdfFonts, RegisteredNamesAndBaseFonts) {
  const char* bases[] = {"Courier",   "Courier-Bold",          "Courier-Oblique",     "Courier-BoldOblique",
                         "Helvetica", "Helvetica-Bold",        "Helvetica-Oblique",   "Helvetica-BoldOblique",
                         "Times-Roman", "Times-Bold",          "Times-Italic",        "Times-BoldItalic"};
  auto names = PdfStandardFontNames();
  ASSERT_EQ(names.size(), 12u);
  TPdfXref xref;
  for (size_t i = 0; i < names.size(); ++i) {
    auto font = CreatePdfStandardFont(&xref, names[i]);
    EXPECT_EQ(font->Name(), names[i]);
    EXPECT_EQ(font->Data()->PdfNameByName("BaseFont")->Value, bases[i]);
    // 224 widths cover codes 32 to 255 (255 - 32 + 1), which matches FirstChar 32 and LastChar 255
    // in the written dictionary.
    EXPECT_EQ(font->Data()->PdfArrayByName("Widths")->ItemCount(), 224);
  }
  // Helvetica is only a base font, not a registered name, so asking for it by name throws.
  EXPECT_THROW(CreatePdfStandardFont(&xref, "Helvetica"), PdfException);
}

TEST(PdfFonts, WrittenDictionaryHasNoWidths) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();
  PdfBytes out;
  // The Widths array that Data() holds is absent from the written form, and the object number 6
  // and /Name /F0 come from the objects the document creates in NewDoc and AddPage.
  doc.GetFont("Arial")->Data()->WriteToStream(out);
  EXPECT_EQ(out,
            "6 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n"
            "/LastChar 255\r\n/BaseFont /Helvetica\r\n/Name /F0\r\n>>\r\nendobj\r\n");
}

TEST(PdfFonts, SetDataReadsMissingWidthAndFirstChar) {
  TPdfXref xref;
  // The font starts out with the Helvetica table, and SetData then replaces FirstChar, LastChar
  // and the widths with the values in the dictionary.
  TPdfType1Font font(&xref, "Arial", "Helvetica", &kHelveticaWidths);
  TPdfDictionary dict;
  dict.AddItem("MissingWidth", new TPdfNumber(250));
  dict.AddItem("FirstChar", new TPdfNumber(65));
  dict.AddItem("LastChar", new TPdfNumber(66));
  dict.AddItem("Widths", new TPdfArray(nullptr, {700, 710}));
  font.SetData(&dict);
  EXPECT_EQ(font.FirstChar, 65);
  EXPECT_EQ(font.LastChar, 66);
  EXPECT_EQ(font.GetCharWidth("AB ", 1), 700);
  EXPECT_EQ(font.GetCharWidth("AB ", 2), 710);
  // The blank (code 32) lies outside 65..66, so the MissingWidth of 250 is returned instead.
  EXPECT_EQ(font.GetCharWidth("AB ", 3), 250);
  EXPECT_EQ(font.GetCharWidth("AB ", 4), 0);  // past the end
  // A plain TPdfFont has no width table and gives 0 even for a character in range.
  TPdfFont base(&xref, "x");
  EXPECT_EQ(base.GetCharWidth("A", 1), 0);
}

}  // namespace
}  // namespace vexlo
