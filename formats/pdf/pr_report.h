#pragma once
// The report: document properties, and one document run from BeginReport to EndReport that
// prints report pages into a PDF file.
#include <memory>
#include <string>
#include <vector>

#include "formats/pdf/pdf_destination.h"
#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pr_controls.h"

namespace vexlo {

class TPReport;

// A destination of the report's document, in report coordinates (top-down). The document's
// destination owns it.
class TPRDestination : public TPdfDestinationWrapper {
 public:
  explicit TPRDestination(TPdfDestination* data) : data_(data) {}
  TPdfDestination* Data() const { return data_; }
  void SetDestinationType(TPdfDestinationType type) { data_->DestinationType = type; }
  // 0 Left, 1 Top, 2 Right, 3 Bottom; Top and Bottom count from the top of the page.
  void SetElement(int index, int value);
  void SetZoom(float zoom) { data_->SetZoom(zoom); }

 private:
  TPdfDestination* data_;
};

// An outline entry of the report's document; the report keeps it until the document closes.
class TPROutlineEntry {
 public:
  explicit TPROutlineEntry(TPdfOutlineEntry* data) : data_(data) {}
  virtual ~TPROutlineEntry() = default;
  TPdfOutlineEntry* Data() const { return data_; }
  void SetTitle(const std::string& title) { data_->Title = title; }
  void SetDest(TPRDestination* dest) { data_->Dest = dest ? dest->Data() : nullptr; }
  void SetOpened(bool opened) { data_->Opened = opened; }

 protected:
  TPdfOutlineEntry* data_;
};

class TPROutlineRoot : public TPROutlineEntry {
 public:
  using TPROutlineEntry::TPROutlineEntry;
};

class TPReport {
 public:
  // CreationDate := clock(); the clock also dates each saved document.
  explicit TPReport(PdfClock clock = PdfLocalNow);
  ~TPReport();
  TPReport(const TPReport&) = delete;
  TPReport& operator=(const TPReport&) = delete;

  // Opens a new document (discarding any open one) with the report's properties.
  void BeginReport();
  // Adds a page to the document and prints page on it.
  void PrintReportPage(TPRPage& page);
  // Writes the document to FileName, replacing the file only once it is whole, and closes
  // it. EInvalidOperation "document is null.." without a document; stream errors propagate
  // and leave the document open.
  void EndReport();
  // Frees the open document, if any, without writing.
  void AbortReport();
  // A destination on the current page with top -10 and zoom 1.
  TPRDestination* CreateDestination();
  void SetOpenAction(TPRDestination* dest);
  TPROutlineRoot* OutlineRoot() const { return outline_root_.get(); }
  // A new last child of parent (the outline root when parent is null).
  TPROutlineEntry* CreateOutlineEntry(TPROutlineEntry* parent);
  TPdfDoc* GetPdfDoc() const { return doc_.get(); }
  int PageCount() const { return page_count_; }
  TPRCanvas& Canvas() { return canvas_; }

  // Plain fields.
  std::string FileName = "default.pdf";
  TPdfCompressionMethod CompressionMethod = cmNone;

  const std::string& Author() const { return author_; }
  const std::string& Creator() const { return creator_; }
  const std::string& Keywords() const { return keywords_; }
  const std::string& Subject() const { return subject_; }
  const std::string& Title() const { return title_; }
  const PdfDateTime& CreationDate() const { return creation_date_; }
  const PdfDateTime& ModDate() const { return mod_date_; }
  TPdfPageLayout PageLayout() const { return page_layout_; }
  TPdfPageMode PageMode() const { return page_mode_; }
  TPdfPageMode NonFullScreenPageMode() const { return non_full_screen_page_mode_; }
  bool UseOutlines() const { return use_outlines_; }
  TPdfViewerPreferences ViewerPreference() const { return viewer_preference_; }

  // Each refuses while a document is open: EPdfInvalidOperation "<setter> --invalid operation.".
  void SetAuthor(const std::string& v);
  void SetCreator(const std::string& v);
  void SetKeyWords(const std::string& v);
  void SetSubject(const std::string& v);
  void SetTitle(const std::string& v);
  void SetCreationDate(const PdfDateTime& v);
  void SetModDate(const PdfDateTime& v);
  void SetPageLayout(TPdfPageLayout v);
  void SetPageMode(TPdfPageMode v);
  // pmFullScreen is stored as pmUseNone.
  void SetNonFullScreenPageMode(TPdfPageMode v);
  void SetUseOutlines(bool v);
  void SetViewerPreference(TPdfViewerPreferences v);

 private:
  void CheckClosed(const char* setter) const;
  void ForgetDocument();

  PdfClock clock_;
  std::string author_, creator_, keywords_, subject_, title_;
  PdfDateTime creation_date_;
  PdfDateTime mod_date_{};
  TPdfPageLayout page_layout_ = plSinglePage;
  TPdfPageMode page_mode_ = pmUseNone;
  TPdfPageMode non_full_screen_page_mode_ = pmUseNone;
  bool use_outlines_ = false;
  TPdfViewerPreferences viewer_preference_ = 0;

  int page_count_ = 0;
  TPRCanvas canvas_;
  std::unique_ptr<TPdfDoc> doc_;
  std::unique_ptr<TPROutlineRoot> outline_root_;
  std::vector<std::unique_ptr<TPROutlineEntry>> outline_entries_;
  TPRDestination* open_action_ = nullptr;
};

}  // namespace vexlo
