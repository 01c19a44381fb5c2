/*
 * Tests of the PDF canvas, mostly run on a document holding one new page. Each drawing call
 * appends operator text to that page's content stream, and the tests compare the stream byte for
 * byte. Drawing an XObject also adds an entry to the page's XObject resource dictionary. That
 * entry is added even when NoOutput suppresses the operators. A lookup that fails throws before
 * anything is written, attribute setters check their ranges, and each new page resets the
 * attributes.
 */
#include "formats/pdf/pdf_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {
namespace {

// Only Type and Subtype are set, the minimum AddImage accepts as an image; the document test shows
// a dictionary without Subtype being refused.
TPdfImage* NewImage() {
  auto* image = new TPdfImage;
  image->Attributes().AddItem("Type", new TPdfName("XObject"));
  image->Attributes().AddItem("Subtype", new TPdfName("Image"));
  return image;
}

class PdfCanvasDrawing : public ::testing::Test {
 protected:
  // NewDoc has to come first: AddPage on a document with no NewDoc throws "current pages null".
  void SetUp() override {
    doc.NewDoc();
    doc.AddPage();
  }
  // The raw content stream of the canvas's current page, which is the page AddPage made last.
  const PdfBytes& Content() { return doc.Canvas().Contents()->Stream(); }
  // Serializes the page's Resources/XObject dictionary. "<<\r\n/ 7 0 R\r\n>>" is one entry with an
  // empty name pointing at object 7, the first object after the six a one-page document holds.
  std::string XObjects() {
    PdfBytes out;
    doc.Canvas().GetPage()->PdfDictionaryByName("Resources")->PdfDictionaryByName("XObject")->WriteValueToStream(out);
    return out;
  }
  TPdfDoc doc;
};

TEST_F(PdfCanvasDrawing, NewPageSelectsTheDefaultFontOnly) {
  // The 10 bytes are exactly "/F0 10 Tf\n", so a new page selects the default font and does
  // nothing else.
  EXPECT_EQ(Content(), "/F0 10 Tf\n");
  EXPECT_EQ(Content().size(), 10u);
  doc.Canvas().SetFont("Arial", 10);  // current font and size: nothing written
  EXPECT_EQ(Content(), "/F0 10 Tf\n");
  // A new size for the same font writes another Tf that still uses F0. A new font name gets F1,
  // since font resources are numbered in creation order.
  doc.Canvas().SetFont("Arial", 12.5f);
  doc.Canvas().SetFont("Times-Bold", 8);
  EXPECT_EQ(Content(), "/F0 10 Tf\n/F0 12.5 Tf\n/F1 8 Tf\n");
  EXPECT_EQ(doc.Canvas().Attribute().FontSize, 8);
}

TEST_F(PdfCanvasDrawing, Operators) {
  TPdfCanvas& c = doc.Canvas();
  c.GSave();
  // Numbers are rounded to two decimals and trailing zeros are dropped: 0.004 becomes 0, 12.345
  // becomes 12.35 and -1.234 becomes -1.23.
  c.Rectangle(0.004f, 12.345f, -1.234f, 100);
  c.Clip();
  c.NewPath();
  c.Concat(720, 0, 0, 576, 0, 0);
  // Names are escaped in #xx form: "Im 1" becomes /Im#201 and "F(0)" becomes /F#280#29.
  c.ExecuteXObject("Im 1");
  c.SetFontAndSize("F(0)", 9);
  c.GRestore();
  EXPECT_EQ(Content(),
            "/F0 10 Tf\nq\n0 12.35 -1.23 100 re\nW\nn\n720 0 0 576 0 0 cm\n/Im#201 Do\n/F#280#29 9 Tf\nQ\n");
  // A name containing a NUL byte is rejected with EPdfInvalidValue.
  EXPECT_THROW(c.ExecuteXObject(std::string("a\0b", 3)), EPdfInvalidValue);
}

// DrawXObject writes q, a cm that scales by width and height and moves to x and y, then Do and Q.
// Drawing the same name a second time reuses the resource entry.
TEST_F(PdfCanvasDrawing, DrawingAnXObjectTwiceAddsOneResource) {
  doc.AddImage("", NewImage());
  doc.Canvas().DrawXObject(0, 0, 720, 576, "");
  doc.Canvas().DrawXObject(10, 20, 30, 40, "");
  EXPECT_EQ(Content(), "/F0 10 Tf\nq\n720 0 0 576 0 0 cm\n/ Do\nQ\nq\n30 0 0 40 10 20 cm\n/ Do\nQ\n");
  EXPECT_EQ(XObjects(), "<<\r\n/ 7 0 R\r\n>>");
}

// DrawXObjectEx first clips to the last four arguments (re W n) and only then applies the cm built
// from the first four.
TEST_F(PdfCanvasDrawing, ClippedDrawing) {
  doc.AddImage("Pic", NewImage());
  doc.Canvas().DrawXObjectEx(0, -10, 50, 60, 0, 0, 40, 30, "Pic");
  EXPECT_EQ(Content(), "/F0 10 Tf\nq\n0 0 40 30 re\nW\nn\n50 0 0 60 0 -10 cm\n/Pic Do\nQ\n");
}

// Each message names the method that threw it. The unchanged stream afterwards shows the lookup
// runs before any operator is emitted.
TEST_F(PdfCanvasDrawing, UnknownXObjectFailsBeforeWriting) {
  try {
    doc.Canvas().DrawXObject(0, 0, 1, 1, "none");
    FAIL();
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "DrawXObject --XObject not found: none");
  }
  try {
    doc.Canvas().DrawXObjectEx(0, 0, 1, 1, 0, 0, 1, 1, "none");
    FAIL();
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "DrawXObjectEx --XObject not found: none");
  }
  EXPECT_EQ(Content(), "/F0 10 Tf\n");
}

// NoOutput suppresses the operators but not the resource registration.
TEST_F(PdfCanvasDrawing, NoOutputStillAddsResources) {
  doc.AddImage("", NewImage());
  doc.Canvas().NoOutput = true;
  doc.Canvas().DrawXObject(0, 0, 720, 576, "");
  EXPECT_EQ(Content(), "/F0 10 Tf\n");
  EXPECT_EQ(XObjects(), "<<\r\n/ 7 0 R\r\n>>");
}

// The MediaBox reads [0 0 width height] whichever setter is called first.
TEST_F(PdfCanvasDrawing, PageSize) {
  doc.Canvas().SetPageHeight(576);
  doc.Canvas().SetPageWidth(720);
  PdfBytes out;
  doc.Canvas().GetPage()->PdfArrayByName("MediaBox")->WriteValueToStream(out);
  EXPECT_EQ(out, "[0 0 720 576 ]");
}

// Each pair probes one boundary of a range. Font size is valid up to 300 and rejected at -1 and
// 301. Char space runs from -30 to 300, horizontal scaling from 10 to 300, and word space and
// leading must not be negative.
TEST_F(PdfCanvasDrawing, AttributeRanges) {
  TPdfCanvas& c = doc.Canvas();
  const struct {
    std::function<void()> call;
    bool fails;
  } cases[] = {
      {[&] { c.SetFontSize(-1); }, true},          {[&] { c.SetFontSize(301); }, true},
      {[&] { c.SetFontSize(300); }, false},        {[&] { c.SetWordSpace(-0.1f); }, true},
      {[&] { c.SetWordSpace(1000); }, false},      {[&] { c.SetCharSpace(-31); }, true},
      {[&] { c.SetCharSpace(-30); }, false},       {[&] { c.SetCharSpace(301); }, true},
      {[&] { c.SetHorizontalScaling(9); }, true},  {[&] { c.SetHorizontalScaling(301); }, true},
      {[&] { c.SetHorizontalScaling(10); }, false}, {[&] { c.SetLeading(-1); }, true},
      {[&] { c.SetLeading(300); }, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].fails)
      EXPECT_THROW(cases[i].call(), EPdfInvalidValue) << i;
    else
      EXPECT_NO_THROW(cases[i].call()) << i;
  }
  // A rejected call leaves the attribute unchanged, so the values that remain are the last
  // accepted ones: 300 and -30.
  EXPECT_EQ(c.Attribute().FontSize, 300);
  EXPECT_EQ(c.Attribute().CharSpace, -30);
  try {
    c.SetWordSpace(-1);
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "SetWordSpace --invalid word space");
  }
  // Attribute setters write no operators.
  EXPECT_EQ(Content(), "/F0 10 Tf\n");
  // A new page resets char space to 0, scaling to 100 and font size to 10.
  doc.AddPage();  // reset at every new page
  EXPECT_EQ(c.Attribute().CharSpace, 0);
  EXPECT_EQ(c.Attribute().HorizontalScaling, 100);
  EXPECT_EQ(c.Attribute().FontSize, 10);
}

// With no NewDoc there is no page: GetPage throws, and GSave writes nothing because there is no
// content stream.
TEST(PdfCanvas, WithoutPage) {
  TPdfDoc doc;
  EXPECT_THROW(doc.Canvas().GetPage(), EPdfInvalidOperation);
  doc.Canvas().GSave();  // no content stream: nothing happens
  EXPECT_EQ(doc.Canvas().GetDoc(), &doc);
}

}  // namespace
}  // namespace vexlo
