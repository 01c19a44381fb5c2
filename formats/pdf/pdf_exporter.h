#pragma once
// One picture as a one-page PDF file: the picture as a quality-100 JPEG under DCTDecode, on a
// page whose size in points is the picture's size in pixels, opening at the top left at 100 %.
#include <memory>
#include <string>

#include "formats/pdf/pr_report.h"
#include "platform/bitmap.h"

namespace vexlo {

class TPDFExporter {
 public:
  // The report's CreationDate is clock() now; each file's ModDate is clock() at saving.
  explicit TPDFExporter(PdfClock clock = PdfLocalNow);
  ~TPDFExporter();

  // Writes the file. The JPEG is made before the file is opened; the file is replaced only
  // once complete. An empty bitmap throws EInvalidGraphic; every other failure propagates.
  void ExportBitmap(const Bitmap& bitmap, const std::string& file_name);

  // The page's OnPrintPage handler: opens the document at the top left at zoom 1.
  void PrintPageHandler(TPRPage* sender, TPRCanvas& canvas);

  TPReport& Report() { return *FReport; }

 private:
  std::unique_ptr<TPReport> FReport;
};

}  // namespace vexlo
