/*
 * Image items print a picture as a PDF image XObject. SetPicture keeps only graphics of the class
 * that Accepts allows. Print registers the image with the canvas's document under a name, then
 * draws it at the item's place. The y values are flipped from the top-left layout to PDF's
 * bottom-left origin.
 */
#include "formats/pdf/pr_images.h"

#include <chrono>
#include <random>

#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pdf_images.h"
#include "platform/bitmap.h"
#include "platform/jpeg_image.h"

namespace vexlo {

namespace {
std::mt19937& Random() {
  // A single engine is shared by all image items, and each TPRImage constructor reseeds it from
  // the steady clock.
  static std::mt19937 rng;
  return rng;
}
}  // namespace

TPRImage::TPRImage(TPRControl* owner) : TPRItem(owner) {
  Random().seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

bool TPRImage::Accepts(const Graphic& graphic) const { return dynamic_cast<const Bitmap*>(&graphic) != nullptr; }

bool TPRJpegImage::Accepts(const Graphic& graphic) const {
  return dynamic_cast<const JpegImage*>(&graphic) != nullptr;
}

void TPRImage::SetPicture(const Graphic* graphic) {
  // A non-empty graphic of another class throws. An empty one is cleared to null on the next line.
  if (graphic && !graphic->Empty() && !Accepts(*graphic)) throw PdfException(WrongClassMessage());
  if (graphic && !Accepts(*graphic)) graphic = nullptr;  // an empty picture of another class
  picture_.Assign(graphic);
}

std::string TPRImage::UniqueName(TPdfDoc& doc) const {
  // Start at a random number and walk on; when all are taken the last one stays and
  // registering it reports the duplicate.
  int n = static_cast<int>(Random()() % 65534);
  std::string name;
  for (int tries = 0; tries < 65535; ++tries) {
    name = Name + std::to_string(n);
    if (!doc.FindXObject(name)) break;
    // After n reaches 65534 the next name tried ends in 0, so all 65535 suffixes get tried.
    n = n == 65534 ? 0 : n + 1;
  }
  return name;
}

std::string TPRJpegImage::UniqueName(TPdfDoc& doc) const {
  for (int tries = 0; tries < 65535; ++tries) {
    // Draws a new random suffix on each try, so a suffix can come up more than once. After 65535
    // taken names it throws.
    std::string name = Name + std::to_string(Random()() % 65535);
    if (!doc.FindXObject(name)) return name;
  }
  throw PdfException("image count over max value..");
}

void TPRImage::Print(TPRCanvas& canvas, const Rect& rect) {
  Graphic* graphic = picture_.GetGraphic();
  if (!Printable || !graphic || graphic->Empty()) return;
  TPdfDoc& doc = *canvas.PdfCanvas->GetDoc();
  std::string name;
  if (SharedImage) {
    name = Name;
    // A shared image is registered once per document under Name, and later prints draw that same
    // XObject.
    if (!doc.FindXObject(name)) doc.AddImage(name, CreatePdfImage(*graphic, CreatorName()).release());
  } else {
    name = UniqueName(doc);
    // Without SharedImage, each print adds a new image under a fresh name.
    doc.AddImage(name, CreatePdfImage(*graphic, CreatorName()).release());
  }
  TPRPage* page = PageOf(this);
  // Without a page, the flip uses a height of 0.
  const int page_height = page ? page->Height : 0;
  if (Stretch) {
    // The image is stretched to the item's size, and the item's bottom edge sets y: a page height
    // of 842 and rect Bottom of 130 give 712.
    canvas.PdfCanvas->DrawXObject(float(rect.Left), float(page_height - rect.Bottom), float(Width), float(Height),
                                  name);
  } else {
    // The image keeps its natural size with its top edge at rect.Top, and the item's frame is
    // passed as the second rectangle.
    canvas.PdfCanvas->DrawXObjectEx(float(rect.Left), float(page_height - rect.Top - graphic->Height()),
                                    float(graphic->Width()), float(graphic->Height()), float(rect.Left),
                                    float(page_height - rect.Top - Height), float(Width), float(Height), name);
  }
}

}  // namespace vexlo
