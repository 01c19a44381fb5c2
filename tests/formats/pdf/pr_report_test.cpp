/*
 * Tests TPReport, which builds a PDF document from a tree of pages, panels and printable items.
 * BeginReport opens a TPdfDoc, each PrintReportPage adds a page whose content stream draws the
 * items, EndReport writes FileName and drops the document, and AbortReport drops it without
 * writing. Document properties can change only while no document is open. Item coordinates run
 * top-down and are flipped against the page height, and images of one name share one XObject
 * unless SharedImage is off. Several tests check the written file with qpdf.
 */
#include "formats/pdf/pr_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pr_images.h"
#include "pdf_test_util.h"
#include "platform/jpeg_image.h"

namespace vexlo {
namespace {

using namespace pdftest;

// A fixed clock, so that the creation and modification dates in the expected output do not change
// between runs.
PdfDateTime Fixed() { return {2026, 12, 14, 15, 4, 5}; }

// For an indirect object, strips the "N 0 obj\r\n" line and the trailing "\r\nendobj\r\n" (10
// bytes), leaving only the body.
std::string Written(TPdfObject* obj) {
  PdfBytes out;
  if (obj->IsIndirect()) {
    obj->WriteToStream(out);
    const size_t begin = out.find("\r\n") + 2;
    return out.substr(begin, out.size() - begin - 10);
  }
  obj->WriteValueToStream(out);
  return out;
}

// Returns the content stream of the page currently being built.
const PdfBytes& Content(TPReport& report) { return report.GetPdfDoc()->Canvas().Contents()->Stream(); }

TEST(PReport, SettersRefuseWhileADocumentIsOpen) {
  TPReport report(Fixed);
  report.SetTitle("before");
  report.BeginReport();
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { report.SetAuthor("x"); }, "SetAuthor --invalid operation."},
      {[&] { report.SetCreationDate({}); }, "SetCreationDate --invalid operation."},
      {[&] { report.SetCreator("x"); }, "SetCreator --invalid operation."},
      {[&] { report.SetKeyWords("x"); }, "SetKeyWords --invalid operation."},
      {[&] { report.SetModDate({}); }, "SetModDate --invalid operation."},
      {[&] { report.SetSubject("x"); }, "SetSubject --invalid operation."},
      {[&] { report.SetTitle("x"); }, "SetTitle --invalid operation."},
      {[&] { report.SetPageLayout(plOneColumn); }, "SetPageLayout --invalid operation."},
      {[&] { report.SetPageMode(pmUseThumbs); }, "SetPageMode --invalid operation."},
      {[&] { report.SetNonFullScreenPageMode(pmUseThumbs); }, "SetNonFullScreenPageMode --invalid operation."},
      {[&] { report.SetUseOutlines(true); }, "SetUseOutlines --invalid operation."},
      {[&] { report.SetViewerPreference(1); }, "SetViewerPreference --invalid operation."},
  };
  // While the document opened by BeginReport is open, every setter must throw the
  // invalid-operation error carrying its own name and must leave its value unchanged.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const EPdfInvalidOperation& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(report.Title(), "before");
  report.FileName = "other.pdf";  // plain fields stay free
  report.CompressionMethod = cmFlateDecode;
  // AbortReport closes the document without writing it, and after that the setters work again.
  report.AbortReport();
  EXPECT_EQ(report.GetPdfDoc(), nullptr);
  report.SetTitle("after");
  EXPECT_EQ(report.Title(), "after");
}

// With no BeginReport, ending or printing throws EInvalidOperation, while the destination and
// open-action calls throw EPdfInvalidOperation.
TEST(PReport, OperationsWithoutADocument) {
  TPReport report;
  TPRPage page;
  try {
    report.EndReport();
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "document is null..");
  }
  EXPECT_THROW(report.PrintReportPage(page), EInvalidOperation);
  try {
    report.CreateDestination();
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "CreateDestination --invalid operation.");
  }
  try {
    report.SetOpenAction(nullptr);
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "SetOpenAction --invalid operation.");
  }
}

TEST(PReport, DefaultsAndFullScreenMode) {
  TPReport report(Fixed);
  EXPECT_EQ(report.FileName, "default.pdf");
  EXPECT_EQ(report.PageLayout(), plSinglePage);
  EXPECT_EQ(report.PageMode(), pmUseNone);
  EXPECT_EQ(report.CompressionMethod, cmNone);
  EXPECT_FALSE(report.UseOutlines());
  EXPECT_EQ(FormatPdfDate(report.CreationDate()), "D:20261214150405");
  // Full screen is not accepted as the non-full-screen mode, so the value stays at its default.
  report.SetNonFullScreenPageMode(pmFullScreen);
  EXPECT_EQ(report.NonFullScreenPageMode(), pmUseNone);
  report.SetNonFullScreenPageMode(pmUseOutlines);
  EXPECT_EQ(report.NonFullScreenPageMode(), pmUseOutlines);
}

TEST(PReport, InformationAndCatalogFromProperties) {
  TPReport report(Fixed);
  report.SetAuthor("A");
  report.SetCreator("C");
  report.SetKeyWords("K");
  report.SetSubject("S");
  report.SetTitle("T");
  report.SetPageMode(pmUseOutlines);
  report.SetPageLayout(plTwoColumnLeft);
  report.SetNonFullScreenPageMode(pmUseThumbs);
  // The viewer preference is a set of bits indexed by the vp constants.
  report.SetViewerPreference(1u << vpCenterWindow);
  report.BeginReport();
  TPRPage page;
  report.PrintReportPage(page);
  PdfBytes out;
  report.GetPdfDoc()->SaveToStream(out);
  EXPECT_NE(out.find("<<\r\n/Producer (Tarnwell PDF Creator)\r\n/Author (A)\r\n/CreationDate (D:20261214150405)\r\n"
                     "/Creator (C)\r\n/Keywords (K)\r\n/Subject (S)\r\n/Title (T)\r\n/ModDate (D:20261214150405)\r\n>>"),
            std::string::npos);
  // The root's Data is indirect, so Written strips its obj header and footer before the
  // comparison.
  EXPECT_EQ(Written(report.GetPdfDoc()->GetRoot()->Data()),
            "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/PageMode /UseOutlines\r\n/PageLayout /TwoColumnLeft\r\n"
            "/ViewerPreferences <<\r\n/NonFullScreenPageMode /UseThumbs\r\n/CenterWindow true\r\n>>\r\n>>");
}

TEST(PReport, PageWithoutPanelsHoldsOnlyTheFontSelection) {
  TPReport report(Fixed);
  report.FileName = test::ProcessTempFile("empty_page.pdf");
  report.BeginReport();
  TPRPage page;
  page.Width = 300;
  page.Height = 200;
  report.PrintReportPage(page);
  // A page with no panels still selects font F0 at size 10 in its content.
  EXPECT_EQ(Content(report), "/F0 10 Tf\n");
  EXPECT_EQ(report.PageCount(), 1);
  EXPECT_EQ(Written(report.GetPdfDoc()->Canvas().GetPage()->PdfArrayByName("MediaBox")), "[0 0 300 200 ]");
  report.EndReport();
  EXPECT_EQ(report.GetPdfDoc(), nullptr);
  EXPECT_EQ(test::RunTool("qpdf --check " + report.FileName).status, 0);
}

// A JPEG at the default quality, made from the four-colour test bitmap.
std::unique_ptr<JpegImage> SmallJpeg(int w, int h) {
  auto jpeg = std::make_unique<JpegImage>();
  jpeg->Assign(Quadrants(w, h));
  jpeg->Compress();
  return jpeg;
}

// A page with one layout panel at (left, top) holding the given items.
struct Scene {
  TPRPage page;
  TPRLayoutPanel* panel;
  // The page is 200 x 100, so each expected PDF y is 100 minus the lower edge of the item.
  explicit Scene(int left = 0, int top = 0) : panel(new TPRLayoutPanel(&page)) {
    page.Width = 200;
    page.Height = 100;
    panel->SetParent(&page);
    panel->Left = left;
    panel->Top = top;
  }
  // Adds an item of type T to the panel, with coordinates relative to the panel.
  template <typename T>
  T* Add(const std::string& name, int left, int top, int w, int h) {
    auto* item = new T(panel);
    item->Name = name;
    item->SetParent(panel);
    item->Left = left, item->Top = top, item->Width = w, item->Height = h;
    return item;
  }
};

TEST(PReport, SharedItemsOfOneNameShareOneImage) {
  TPReport report(Fixed);
  Scene scene(10, 20);
  auto jpeg = SmallJpeg(8, 8);
  scene.Add<TPRJpegImage>("pic", 0, 0, 40, 30)->SetPicture(jpeg.get());
  scene.Add<TPRJpegImage>("pic", 50, 10, 20, 10)->SetPicture(jpeg.get());
  report.BeginReport();
  report.PrintReportPage(scene.page);
  // Two items named pic that hold the same picture produce a single XObject, which both draws use.
  EXPECT_EQ(report.GetPdfDoc()->XObjectList()->ItemCount(), 1);
  // Rect (10,20)-(50,50) on a 100-high page: y = 100 - 50; the second at (60,30)-(80,40).
  EXPECT_EQ(Content(report), "/F0 10 Tf\nq\n40 0 0 30 10 50 cm\n/pic Do\nQ\nq\n20 0 0 10 60 60 cm\n/pic Do\nQ\n");
}

TEST(PReport, UnprintableAndEmptyItemsPrintNothing) {
  TPReport report(Fixed);
  Scene scene;
  auto jpeg = SmallJpeg(8, 8);
  auto* hidden = scene.Add<TPRJpegImage>("hidden", 0, 0, 10, 10);
  hidden->SetPicture(jpeg.get());
  hidden->Printable = false;
  scene.Add<TPRJpegImage>("empty", 0, 0, 10, 10);
  scene.Add<TPRImage>("nobitmap", 0, 0, 10, 10)->SetPicture(nullptr);
  report.BeginReport();
  report.PrintReportPage(scene.page);
  EXPECT_EQ(report.GetPdfDoc()->XObjectList()->ItemCount(), 0);
  // A hidden item, an item with no picture and an item given a null picture add no XObject and
  // draw nothing.
  EXPECT_EQ(Content(report), "/F0 10 Tf\n");
}

TEST(PReport, UnstretchedImagesAreClippedToTheItem) {
  TPReport report(Fixed);
  Scene scene;
  auto jpeg = SmallJpeg(64, 48);
  auto* item = scene.Add<TPRJpegImage>("pic", 5, 10, 30, 20);
  item->SetPicture(jpeg.get());
  // With Stretch off, the picture keeps its pixel size, and a clip rectangle of the item's size is
  // set up first.
  item->Stretch = false;
  report.BeginReport();
  report.PrintReportPage(scene.page);
  // Picture at its size from the item's top left: y = 100 - 10 - 48; clip y = 100 - 10 - 20.
  EXPECT_EQ(Content(report), "/F0 10 Tf\nq\n5 70 30 20 re\nW\nn\n64 0 0 48 5 42 cm\n/pic Do\nQ\n");
}

TEST(PReport, UnsharedImagesGetNamesOfTheirOwn) {
  TPReport report(Fixed);
  report.FileName = test::ProcessTempFile("unshared.pdf");
  Scene scene;
  auto jpeg = SmallJpeg(8, 8);
  auto* a = scene.Add<TPRJpegImage>("jp", 0, 0, 10, 10);
  a->SetPicture(jpeg.get());
  a->SharedImage = false;
  Bitmap bmp = Quadrants(4, 4);
  auto* b = scene.Add<TPRImage>("bm", 20, 0, 10, 10);
  b->SetPicture(&bmp);
  b->SharedImage = false;
  report.BeginReport();
  report.PrintReportPage(scene.page);
  report.PrintReportPage(scene.page);
  TPdfArray* list = report.GetPdfDoc()->XObjectList();
  // With SharedImage off, the two items on each of the two pages give four XObjects, alternating
  // jp and bm in print order, each named by its prefix followed by a number.
  ASSERT_EQ(list->ItemCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const std::string name = static_cast<TPdfStream*>(list->Items(i))->Attributes().PdfNameByName("Name")->Value;
    EXPECT_TRUE(IsNameWithNumber(name, i % 2 == 0 ? "jp" : "bm")) << name;
  }
  report.EndReport();
  EXPECT_EQ(test::RunTool("qpdf --check " + report.FileName).status, 0);
}

TEST(PReport, PictureClassesAreChecked) {
  TPRImage bitmap_item;
  TPRJpegImage jpeg_item;
  auto jpeg = SmallJpeg(4, 4);
  Bitmap bmp = Quadrants(4, 4);
  try {
    bitmap_item.SetPicture(jpeg.get());
    FAIL();
  } catch (const PdfException& e) {
    EXPECT_STREQ(e.what(), "only bitmap image is allowed.");
  }
  try {
    jpeg_item.SetPicture(&bmp);
    FAIL();
  } catch (const PdfException& e) {
    EXPECT_STREQ(e.what(), "only jpeg image is allowed.");
  }
  Bitmap empty;
  EXPECT_NO_THROW(jpeg_item.SetPicture(&empty));  // an empty picture is taken
  jpeg_item.SetPicture(jpeg.get());
  jpeg.reset();  // the item keeps its own copy
  EXPECT_EQ(jpeg_item.GetPicture().Width(), 4);
}

// SetParent enforces the nesting rules: a layout panel may not sit on an item, an item may not sit
// directly on a page, and a panel may not become its own parent.
TEST(PReport, PlacementRules) {
  TPRPage page;
  TPRPanel panel;
  auto* layout = new TPRLayoutPanel(&page);
  auto* item = new TPRItem(&page);
  try {
    layout->SetParent(item);
    FAIL();
  } catch (const PdfException& e) {
    EXPECT_STREQ(e.what(), "TPRPage can not set on TPRItem");
  }
  try {
    item->SetParent(&page);
    FAIL();
  } catch (const PdfException& e) {
    EXPECT_STREQ(e.what(), "this component must set on TPRPanel");
  }
  EXPECT_NO_THROW(layout->SetParent(&page));
  EXPECT_NO_THROW(layout->SetParent(&panel));
  // Passing nullptr detaches the layout panel from any parent.
  EXPECT_NO_THROW(layout->SetParent(nullptr));
  EXPECT_NO_THROW(item->SetParent(layout));
  EXPECT_EQ(layout->Children().size(), 1u);
  EXPECT_THROW(layout->SetParent(layout), PdfException);
  // PageOf walks up the parents, and with the layout panel detached there is no page to find.
  EXPECT_EQ(PageOf(item), nullptr);
  layout->SetParent(&page);
  EXPECT_EQ(PageOf(item), &page);
  delete layout;  // frees nothing it does not own; the item leaves its parent
  EXPECT_EQ(item->Parent(), nullptr);
}

TEST(PReport, PageMargins) {
  TPRPage page;
  EXPECT_EQ(page.Width, 596);
  EXPECT_EQ(page.Height, 842);
  EXPECT_EQ(page.MarginTop(), 32);
  // A negative top margin is refused, and so is a left margin of half the width (298), while 297
  // and 0 are taken. A refused value leaves the default of 32.
  page.SetMarginTop(-1);
  page.SetMarginLeft(298);  // half the width: refused
  page.SetMarginRight(297);
  page.SetMarginBottom(0);
  EXPECT_EQ(page.MarginTop(), 32);
  EXPECT_EQ(page.MarginLeft(), 32);
  EXPECT_EQ(page.MarginRight(), 297);
  EXPECT_EQ(page.MarginBottom(), 0);
}

TEST(PReport, NestedPanelsOffsetTheirChildrenAndCallTheirEvents) {
  TPReport report(Fixed);
  Scene scene(10, 20);
  auto* inner = new TPRPanel(scene.panel);
  inner->SetParent(scene.panel);
  inner->Left = 5, inner->Top = 6;
  auto* item = new TPRJpegImage(inner);
  item->SetParent(inner);
  item->Left = 1, item->Top = 2, item->Width = 10, item->Height = 10;
  auto jpeg = SmallJpeg(4, 4);
  item->SetPicture(jpeg.get());
  std::vector<std::string> events;
  scene.panel->BeforePrint = [&](TPRPanel*, TPRCanvas&, const Rect& r) {
    events.push_back("before " + std::to_string(r.Left) + "," + std::to_string(r.Top));
  };
  scene.panel->AfterPrint = [&](TPRPanel*, TPRCanvas&, const Rect&) { events.push_back("after"); };
  scene.page.OnPrintPage = [&](TPRPage*, TPRCanvas&) { events.push_back("page"); };
  report.BeginReport();
  report.PrintReportPage(scene.page);
  // Events fire in this order: the page event first, then the panel's BeforePrint with its
  // rectangle, then AfterPrint.
  EXPECT_EQ(events, (std::vector<std::string>{"page", "before 10,20", "after"}));
  // Item at (10 + 5 + 1, 20 + 6 + 2) = (16, 28), 10 x 10: y = 100 - 38.
  EXPECT_EQ(Content(report), "/F0 10 Tf\nq\n10 0 0 10 16 62 cm\n/ Do\nQ\n");
}

TEST(PReport, DestinationsInReportCoordinates) {
  TPReport report(Fixed);
  report.BeginReport();
  TPRPage page;
  page.Height = 500;
  report.PrintReportPage(page);
  TPRDestination* dest = report.CreateDestination();
  // The default destination Top is the page height plus 10 (510). Values set later are converted
  // from top-down coordinates, so Bottom 100 becomes 500 - 100 = 400.
  EXPECT_EQ(dest->Data()->Value(TPdfDestination::Top), 510);
  dest->SetElement(TPdfDestination::Bottom, 100);
  dest->SetElement(TPdfDestination::Left, 7);
  EXPECT_EQ(dest->Data()->Value(TPdfDestination::Bottom), 400);
  EXPECT_EQ(dest->Data()->Value(TPdfDestination::Left), 7);
  dest->SetElement(TPdfDestination::Top, 600);  // below the page: stored as -1
  EXPECT_EQ(dest->Data()->Value(TPdfDestination::Top), -1);
}

// Running the report twice checks that EndReport clears the document and the outline root, so the
// same report can begin again.
TEST(PReport, OutlinesAndReuseAfterEndReport) {
  TPReport report(Fixed);
  report.SetUseOutlines(true);
  report.FileName = test::ProcessTempFile("outlines.pdf");
  for (int run = 0; run < 2; ++run) {
    report.BeginReport();
    ASSERT_NE(report.OutlineRoot(), nullptr);
    TPRPage page;
    report.PrintReportPage(page);
    TPRDestination* dest = report.CreateDestination();
    report.SetOpenAction(dest);
    TPROutlineEntry* entry = report.CreateOutlineEntry(nullptr);
    entry->SetTitle("Page one");
    entry->SetDest(dest);
    report.CreateOutlineEntry(entry)->SetTitle("Detail");
    report.EndReport();
    EXPECT_EQ(report.GetPdfDoc(), nullptr);
    EXPECT_EQ(report.OutlineRoot(), nullptr);
    EXPECT_EQ(test::RunTool("qpdf --check " + report.FileName).status, 0) << run;
  }
}

}  // namespace
}  // namespace vexlo
