/*
 * Tests of the PDF document: the objects NewDoc and AddPage create and how they are numbered, and
 * the exact errors raised when a document is closed or has no page. They also cover font and image
 * registration, and the saved byte layout (header, xref offsets, trailer), which qpdf --check must
 * accept. Destinations, outlines and catalog settings are checked through their serialized
 * dictionaries. A fixed Clock keeps the date strings constant, so that whole saves can be compared
 * byte for byte.
 */
#include "formats/pdf/pdf_doc.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/pdf/pdf_exceptions.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

// A fixed clock makes CreationDate and ModDate reproducible, so two saves of the same document are
// byte-identical.
PdfDateTime FixedTime() { return {2026, 12, 14, 15, 4, 5}; }

// The written form of an object, the body of an indirect one.
std::string ValueForm(TPdfObject* obj) {
  PdfBytes out;
  // A direct object serializes as its bare value.
  if (!obj->IsIndirect()) {
    obj->WriteValueToStream(out);
    return out;
  }
  // For an indirect object, the text up to the first line break (the object header) is removed,
  // and so are the 10 bytes that follow the body.
  obj->WriteToStream(out);
  size_t begin = out.find("\r\n") + 2;
  return out.substr(begin, out.size() - begin - 10);
}

// Writes bytes to a temporary file and returns the exit status of `qpdf --check` on it.
int QpdfCheck(const PdfBytes& bytes, const std::string& tag) {
  const std::string path = test::ProcessTempFile("pdf_doc_" + tag + ".pdf");
  test::WriteText(path, bytes);
  // qpdf exits 0 only when it finds no problem, so any other status counts as a failure.
  return test::RunTool("qpdf --check " + path).status;
}

TEST(PdfDoc, NewDocumentObjects) {
  TPdfDoc doc;
  doc.Clock = FixedTime;
  EXPECT_FALSE(doc.HasDoc());
  doc.NewDoc();
  EXPECT_TRUE(doc.HasDoc());
  // Four xref entries: the free entry 0, then the catalog (1), the info dictionary (2) and the
  // page tree (3), numbers confirmed by "/Pages 3 0 R" and by the trailer in the save test.
  EXPECT_EQ(doc.Xref().ItemCount(), 4);
  EXPECT_EQ(ValueForm(doc.GetRoot()->Data()), "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>");
  EXPECT_EQ(ValueForm(doc.GetInfo()->Data()),
            "<<\r\n/Producer (Tarnwell PDF Creator)\r\n/CreationDate (D:20261214150405)\r\n>>");
  EXPECT_EQ(ValueForm(doc.CurrentPages()), "<<\r\n/Type /Pages\r\n/Kids []\r\n/Count 0\r\n>>");
}

TEST(PdfDoc, ClosedDocumentRefusesItsOperations) {
  TPdfDoc doc;
  PdfBytes out;
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { doc.SaveToStream(out); }, "SaveToStream --there is no document to save."},
      {[&] { doc.GetCanvas(); }, "GetCanvas --Document is null"},
      {[&] { doc.GetInfo(); }, "GetInfo --this method can not use this state.."},
      {[&] { doc.GetRoot(); }, "GetRoot --this method can not use this state.."},
      {[&] { doc.GetOutlineRoot(); }, "GetOutlineRoot --document is null.."},
      {[&] { doc.GetFont("Arial"); }, "GetFont --document is null."},
      {[&] { doc.AddPage(); }, "AddPage --current pages null."},
      {[&] { doc.CreateDestination(); }, "TPdfDestination --cannot destination object."},
  };
  // ADD_FAILURE, unlike FAIL, lets the loop go on, so every case is reported even when an earlier
  // one does not throw.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EPdfInvalidOperation& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The document exists but has no page, so saving fails inside GetPage.
TEST(PdfDoc, DocumentWithoutPageCannotBeSaved) {
  TPdfDoc doc;
  doc.NewDoc();
  PdfBytes out;
  try {
    doc.SaveToStream(out);
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "GetPage --the Page is nil");
  }
  EXPECT_THROW(doc.GetOutlineRoot(), EPdfInvalidOperation);  // outlines off
  EXPECT_THROW(doc.CreateDestination(), EPdfInvalidOperation);
}

// The page tree's Count and Kids length both follow AddPage.
TEST(PdfDoc, PagesCountTheirKidsAndStartWithTheDefaultFont) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();
  doc.AddPage();
  doc.AddPage();
  EXPECT_EQ(doc.CurrentPages()->PdfNumberByName("Count")->Value, 3);
  EXPECT_EQ(doc.CurrentPages()->PdfArrayByName("Kids")->ItemCount(), 3);
  // Only one font object, made by the first page.
  EXPECT_EQ(doc.FontList().size(), 1u);
  EXPECT_EQ(doc.Canvas().Contents()->Stream(), "/F0 10 Tf\n");
  TPdfDictionary* page = doc.Canvas().GetPage();
  // The default page is 596 by 842. The first page's resources refer to font object 6, after page
  // 4 and the page's other object 5.
  EXPECT_EQ(ValueForm(page->PdfArrayByName("MediaBox")), "[0 0 596 842 ]");
  EXPECT_EQ(ValueForm(page->PdfDictionaryByName("Resources")),
            "<<\r\n/Font <<\r\n/F0 6 0 R\r\n>>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>");
}

// Font resource names follow creation order, and asking for a name a second time returns the same
// object.
TEST(PdfDoc, FontsAreNamedInCreationOrderAndShared) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();
  TPdfFont* arial = doc.GetFont("Arial");
  TPdfFont* times = doc.GetFont("Times-Roman");
  EXPECT_EQ(doc.GetFont("Arial"), arial);
  EXPECT_EQ(arial->Data()->PdfNameByName("Name")->Value, "F0");
  EXPECT_EQ(times->Data()->PdfNameByName("Name")->Value, "F1");
  EXPECT_THROW(doc.GetFont("arial"), PdfException);  // names compare case-sensitively
  EXPECT_EQ(doc.FontList().size(), 2u);
}

TPdfImage* NewImage() {
  auto* image = new TPdfImage;
  image->Attributes().AddItem("Type", new TPdfName("XObject"));
  image->Attributes().AddItem("Subtype", new TPdfName("Image"));
  return image;
}

// Duplicate names, and dictionaries that are not image XObjects, are refused. RegisterXObject also
// refuses a null pointer and a plain stream.
TEST(PdfDoc, ImagesAreRegisteredOncePerName) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();
  doc.AddImage("", NewImage());
  int objects = doc.Xref().ItemCount();
  try {
    doc.AddImage("", NewImage());
    FAIL();
  } catch (const PdfException& e) {
    EXPECT_STREQ(e.what(), "AddImage --the image named  is already exists..");
  }
  // The duplicate is refused before any object is added, so the xref count stays the same.
  EXPECT_EQ(doc.Xref().ItemCount(), objects);  // refused before being added
  auto* not_image = new TPdfImage;
  not_image->Attributes().AddItem("Type", new TPdfName("XObject"));
  EXPECT_THROW(doc.AddImage("B", not_image), PdfException);
  EXPECT_NE(doc.FindXObject(""), nullptr);
  EXPECT_EQ(doc.FindXObject("B"), nullptr);
  EXPECT_THROW(doc.RegisterXObject(nullptr, "C"), EPdfInvalidValue);
  TPdfStream plain;
  EXPECT_THROW(doc.RegisterXObject(&plain, "C"), EPdfInvalidValue);
}

// The header "%PDF-1.2 \r\n" is 11 bytes, so object 1 starts at offset 11. Each xref entry is 20
// bytes: 10 digits, a space, 5 digits, a space, the letter and CRLF. "xref\r\n0 7\r\n" takes 11
// bytes, so entry i begins at xref + 11 + 20·i.
TEST(PdfDoc, SavedFileLayout) {
  TPdfDoc doc;
  doc.Clock = FixedTime;
  doc.NewDoc();
  doc.AddPage();
  // The save replaces whatever the string held; the starts-with check below confirms this.
  PdfBytes out = "stale bytes that the save replaces";
  doc.SaveToStream(out);
  // rfind with position 0 is a starts-with test.
  ASSERT_EQ(out.rfind("%PDF-1.2 \r\n1 0 obj\r\n", 0), 0u);
  EXPECT_NE(out.find("/ModDate (D:20261214150405)\r\n>>"), std::string::npos);
  size_t xref = out.find("xref\r\n0 7\r\n0000000000 65535 f\r\n0000000011 00000 n\r\n");
  ASSERT_NE(xref, std::string::npos);
  // /Size 7 counts objects 0 to 6, and startxref must equal the xref keyword's own offset.
  std::string tail = "trailer\r\n<<\r\n/Size 7\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n" +
                     std::to_string(xref) + "\r\n%%EOF\r\n";
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  // Every offset points at its "n 0 obj" line.
  for (int i = 1; i < 7; ++i) {
    size_t at = out.find("\r\n", xref + 11 + 20 * static_cast<size_t>(i)) - 18;
    size_t offset = std::stoul(out.substr(xref + 11 + 20 * static_cast<size_t>(i), 10));
    (void)at;
    // The string "i 0 obj" is the digits of i plus six characters.
    EXPECT_EQ(out.compare(offset, std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0) << i;
  }
  EXPECT_EQ(QpdfCheck(out, "plain"), 0);
  // Saving again gives a complete file again.
  PdfBytes again;
  // With the clock fixed and nothing changed in between, a second save matches the first exactly.
  doc.SaveToStream(again);
  EXPECT_EQ(again, out);
}

// A stream is overwritten from position 0 without being truncated, so stale bytes past the new end
// remain. This differs from saving into PdfBytes, which replaces the whole content.
TEST(PdfDoc, SavingIntoAStreamWritesFromItsStart) {
  TPdfDoc doc;
  doc.Clock = FixedTime;
  doc.NewDoc();
  doc.AddPage();
  PdfBytes bytes;
  doc.SaveToStream(bytes);
  MemoryStream stream;
  const std::string stale(bytes.size() + 5, 'x');
  stream.WriteBuffer(stale.data(), static_cast<int64_t>(stale.size()));
  doc.SaveToStream(stream);
  const std::string written(stream.Data().begin(), stream.Data().end());
  EXPECT_EQ(written, bytes + "xxxxx");  // not truncated
}

// Outlines must be enabled before NewDoc, since GetOutlineRoot throws when outlines are off.
TEST(PdfDoc, CompressedContentOutlinesAndViewerSettingsPassQpdf) {
  TPdfDoc doc;
  doc.Clock = FixedTime;
  doc.UseOutlines = true;
  doc.CompressionMethod = cmFlateDecode;
  doc.NewDoc();
  doc.AddPage();
  doc.AddPage();
  TPdfOutlineRoot* root = doc.GetOutlineRoot();
  TPdfOutlineEntry* first = TPdfOutlineEntry::CreateEntry(root);
  first->Title = "Chapter (1)";
  first->Opened = true;
  TPdfDestination* dest = doc.CreateDestination();
  dest->DestinationType = dtFit;
  first->Dest = dest;
  TPdfOutlineEntry* child = TPdfOutlineEntry::CreateEntry(first);
  child->Title = "Section";
  TPdfOutlineEntry* second = TPdfOutlineEntry::CreateEntry(root);
  second->Title = "Chapter 2";
  EXPECT_THROW(TPdfOutlineEntry::CreateEntry(nullptr), PdfException);
  doc.GetRoot()->SetPageMode(pmUseOutlines);
  doc.GetRoot()->SetPageLayout(plOneColumn);
  doc.GetRoot()->SetViewerPreference((1u << vpHideToolbar) | (1u << vpFitWindow));
  doc.GetRoot()->SetNonFullScreenPageMode(pmUseThumbs);
  doc.GetRoot()->OpenAction = dest;
  PdfBytes out;
  doc.SaveToStream(out);
  EXPECT_EQ(QpdfCheck(out, "outlines"), 0);
  // Root Count 2 counts the two top-level entries. The opened first entry counts its one child,
  // and the second entry has no children, hence 0.
  EXPECT_EQ(root->Data()->PdfNumberByName("Count")->Value, 2);
  EXPECT_EQ(first->Data()->PdfNumberByName("Count")->Value, 1);
  EXPECT_EQ(second->Data()->PdfNumberByName("Count")->Value, 0);
  // Two preference bits give two true keys, and NonFullScreenPageMode is stored in the same
  // dictionary.
  EXPECT_EQ(ValueForm(doc.GetRoot()->Data()->PdfDictionaryByName("ViewerPreferences")),
            "<<\r\n/HideToolbar true\r\n/FitWindow true\r\n/NonFullScreenPageMode /UseThumbs\r\n>>");
  EXPECT_NE(out.find("/Filter [/FlateDecode ]"), std::string::npos);
  EXPECT_NE(out.find("/Title (Chapter \\(1\\))"), std::string::npos);
}

// Every array opens with "4 0 R", a reference to the first page. FitH and FitBH use Top, FitV and
// FitBV use Left, FitR orders Left Bottom Right Top, and XYZ adds the zoom, 1 when not set.
TEST(PdfDestination, ArraysByType) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();  // object 4
  TPdfDestination* d = doc.CreateDestination();
  d->SetValue(TPdfDestination::Left, 10);
  d->SetValue(TPdfDestination::Top, 20);
  d->SetValue(TPdfDestination::Right, 30);
  d->SetValue(TPdfDestination::Bottom, 40);
  const struct {
    TPdfDestinationType type;
    const char* text;
  } cases[] = {
      {dtXYZ, "[4 0 R /XYZ 10 20 1 ]"}, {dtFit, "[4 0 R /Fit ]"},   {dtFitH, "[4 0 R /FitH 20 ]"},
      {dtFitV, "[4 0 R /FitV 10 ]"},    {dtFitR, "[4 0 R /FitR 10 40 30 20 ]"},
      {dtFitB, "[4 0 R /FitB ]"},       {dtFitBH, "[4 0 R /FitBH 20 ]"}, {dtFitBV, "[4 0 R /FitBV 10 ]"},
  };
  for (const auto& c : cases) {
    d->DestinationType = c.type;
    // BuildArray returns a new array, which the unique_ptr frees here.
    std::unique_ptr<TPdfArray> array(d->BuildArray());
    EXPECT_EQ(ValueForm(array.get()), c.text);
  }
}

// Traced values: Left set to -10 reads back as -1. In the FitR array Left and Bottom print -1
// while Right and Top print null. Later, XYZ prints Top as 852, which is the page height plus 10.
TEST(PdfDestination, ValuesZoomAndOpenAction) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();
  TPdfDestination* d = doc.CreateDestination();
  EXPECT_EQ(d->PageHeight(), 842);
  d->SetValue(TPdfDestination::Left, -10);
  EXPECT_EQ(d->Value(TPdfDestination::Left), -1);
  d->SetValue(TPdfDestination::Top, d->PageHeight() + 10);
  d->SetValue(TPdfDestination::Right, -5);
  d->SetValue(TPdfDestination::Bottom, -5);
  d->DestinationType = dtFitR;
  std::unique_ptr<TPdfArray> fitr(d->BuildArray());
  EXPECT_EQ(ValueForm(fitr.get()), "[4 0 R /FitR -1 -1 null null ]");
  // Zoom must lie between 0 and 10. The accepted 2.5 becomes the third XYZ value.
  EXPECT_THROW(d->SetZoom(-0.5f), EPdfInvalidValue);
  try {
    d->SetZoom(11);
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "Zoom property cannot set to over 10.");
  }
  d->SetZoom(2.5f);
  d->DestinationType = dtXYZ;
  doc.GetRoot()->OpenAction = d;
  doc.GetRoot()->SaveOpenAction();
  EXPECT_EQ(ValueForm(doc.GetRoot()->Data()->ValueByName("OpenAction")), "[4 0 R /XYZ -1 852 2.5 ]");
  // Clearing OpenAction and saving it again removes the key.
  doc.GetRoot()->OpenAction = nullptr;
  doc.GetRoot()->SaveOpenAction();
  EXPECT_EQ(doc.GetRoot()->Data()->ValueByName("OpenAction"), nullptr);
}

// Setting PageMode a second time replaces the value but keeps the key's place in the dictionary.
// FullScreen as the non-fullscreen mode leaves ViewerPreferences empty.
TEST(PdfCatalog, PageModeLayoutAndPreferences) {
  TPdfDoc doc;
  doc.NewDoc();
  TPdfCatalog* cat = doc.GetRoot();
  cat->SetPageMode(pmUseNone);
  cat->SetPageLayout(plSinglePage);
  cat->SetPageMode(pmFullScreen);  // replaced in place
  EXPECT_EQ(ValueForm(cat->Data()),
            "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/PageMode /FullScreen\r\n/PageLayout /SinglePage\r\n>>");
  cat->SetNonFullScreenPageMode(pmUseOutlines);
  cat->SetNonFullScreenPageMode(pmFullScreen);
  EXPECT_EQ(ValueForm(cat->Data()->PdfDictionaryByName("ViewerPreferences")), "<<\r\n>>");
  cat->SetViewerPreference(1u << vpCenterWindow);
  // Each call replaces the whole preference set, so only the last bit remains.
  cat->SetViewerPreference(1u << vpHideMenubar);
  EXPECT_EQ(ValueForm(cat->Data()->PdfDictionaryByName("ViewerPreferences")), "<<\r\n/HideMenubar true\r\n>>");
  TPdfDictionary not_pages;
  cat->SetPages(&not_pages);  // ignored: its Type is not Pages
  EXPECT_EQ(cat->Data()->PdfDictionaryByName("Pages"), doc.CurrentPages());
}

TEST(PdfDoc, FreeDocForgetsTheCanvasPage) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();
  EXPECT_TRUE(doc.Canvas().HasPage());
  // A second NewDoc drops the old document, and the canvas no longer has a page. FreeDoc can
  // safely be called twice in a row.
  doc.NewDoc();
  EXPECT_FALSE(doc.Canvas().HasPage());
  doc.FreeDoc();
  doc.FreeDoc();
  EXPECT_FALSE(doc.HasDoc());
}

}  // namespace
}  // namespace vexlo
