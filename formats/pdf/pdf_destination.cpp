/*
 * Builds the explicit destination arrays used by the open action and by outline entries. A
 * destination is bound to the canvas's current page when it is created and keeps four integer
 * values and a zoom. BuildArray turns these into a new array: the page reference, the type name,
 * then the operands that type takes.
 */
#include "formats/pdf/pdf_destination.h"

#include "formats/pdf/pdf_canvas.h"
#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {

// Indexed by TPdfDestinationType, so this order must stay the same as the enum's.
const char* const kPdfDestinationTypeNames[8] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

TPdfDestination::TPdfDestination(TPdfDoc* doc) : doc_(doc), page_(nullptr) {
  if (!doc || !doc->HasDoc()) throw EPdfInvalidOperation("TPdfDestination --cannot destination object.");
  // The page is taken once, so later page changes on the canvas do not move this destination; this
  // throws through GetPage when the canvas has no page.
  page_ = doc->Canvas().GetPage();
}

void TPdfDestination::SetValue(int index, int v) {
  // An unchanged value returns early. Any negative value is stored as -1, so -5 and -1 both store
  // -1.
  if (values_[index] == v) return;
  values_[index] = v < 0 ? -1 : v;
}

void TPdfDestination::SetZoom(float z) {
  if (z == zoom_) return;
  // The range checks come after the equality test, so setting the current zoom again never throws.
  if (z < 0) throw EPdfInvalidValue("Zoom property cannot set to under 0.");
  if (z > 10) throw EPdfInvalidValue("Zoom property cannot set to over 10.");
  zoom_ = z;
}

int TPdfDestination::PageHeight() const {
  TPdfArray* box = page_->PdfArrayByName("MediaBox");
  if (box) {
    if (auto* h = dynamic_cast<TPdfNumber*>(box->Items(3))) return h->Value;
  }
  // Used when the MediaBox is missing or its fourth item is not a number.
  return doc_->DefaultPageHeight;
}

TPdfArray* TPdfDestination::BuildArray() const {
  // Each call allocates a new array with new name and number objects, in the page's object
  // manager.
  auto* array = new TPdfArray(page_->ObjectMgr);
  array->AddItem(page_);
  array->AddItem(new TPdfName(kPdfDestinationTypeNames[DestinationType]));
  const auto value = [&](int v, bool null) -> TPdfObject* {
    if (null) return new TPdfNull;
    return new TPdfNumber(v);
  };
  switch (DestinationType) {
    case dtXYZ:
      // XYZ writes left, top, then the zoom as a real.
      array->AddItem(value(values_[Left], values_[Left] < -100));
      array->AddItem(value(values_[Top], values_[Top] < -100));
      array->AddItem(new TPdfReal(zoom_ < 0 ? 0.0 : zoom_));
      break;
    case dtFit:
    case dtFitB:
      break;
    case dtFitH:
    case dtFitBH:
      array->AddItem(value(values_[Top], values_[Top] < -100));
      break;
    case dtFitV:
    case dtFitBV:
      array->AddItem(value(values_[Left], values_[Left] < -100));
      break;
    case dtFitR:
      array->AddItem(value(values_[Left], values_[Left] < -100));
      array->AddItem(value(values_[Bottom], values_[Top] < -100));
      array->AddItem(value(values_[Right], values_[Right] < 0));
      array->AddItem(value(values_[Top], values_[Bottom] < 0));
      break;
  }
  return array;
}

}  // namespace vexlo
