#pragma once
// A destination on a page: the target of the open action and of outline entries.
#include <memory>

#include "formats/pdf/pdf_wrappers.h"

namespace vexlo {

class TPdfDoc;

enum TPdfDestinationType { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };
extern const char* const kPdfDestinationTypeNames[8];

// Whatever a higher layer attaches to a destination; freed with the destination.
class TPdfDestinationWrapper {
 public:
  virtual ~TPdfDestinationWrapper() = default;
};

class TPdfDestination : public TPdfPersistent {
 public:
  // On the canvas's current page. EPdfInvalidOperation "TPdfDestination --cannot destination
  // object." without an open document; "GetPage --the Page is nil" without a page.
  explicit TPdfDestination(TPdfDoc* doc);

  enum ValueIndex { Left = 0, Top = 1, Right = 2, Bottom = 3 };

  TPdfDoc* Doc() const { return doc_; }
  TPdfDictionary* Page() const { return page_; }
  TPdfDestinationType DestinationType = dtXYZ;
  int Value(int index) const { return values_[index]; }
  // A changed value is stored as given, or as -1 when negative.
  void SetValue(int index, int v);
  float Zoom() const { return zoom_; }
  // EPdfInvalidValue below 0 or above 10.
  void SetZoom(float z);
  // Element 3 of the page's MediaBox, or the document's default page height.
  int PageHeight() const;
  // A new direct array: page reference, type name, then the type's values.
  TPdfArray* BuildArray() const;

  std::unique_ptr<TPdfDestinationWrapper> Wrapper;

 private:
  TPdfDoc* doc_;
  TPdfDictionary* page_;
  int values_[4] = {0, 0, 0, 0};
  float zoom_ = 1.0f;
};

}  // namespace vexlo
