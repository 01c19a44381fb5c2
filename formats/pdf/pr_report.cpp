/*
 * Holds the report's document properties and runs one PDF document at a time. BeginReport builds a
 * document from the properties, PrintReportPage adds a page and prints on it, and EndReport saves
 * the document to FileName and closes it. While a document is open the setters refuse, so the
 * document keeps the properties it was built with. Destinations and outline entries wrap objects
 * of the open document, and ForgetDocument drops them with it at EndReport, AbortReport, a new
 * BeginReport or destruction.
 */
#include "formats/pdf/pr_report.h"

#include "formats/pdf/pdf_exceptions.h"
#include "platform/stream.h"

namespace vexlo {

// Report coordinates count down from the page top, so Top and Bottom are flipped against
// PageHeight. On a page 842 high, a Top of -10 is stored as 852. Left and Right pass unchanged.
void TPRDestination::SetElement(int index, int value) {
  if (index == TPdfDestination::Top || index == TPdfDestination::Bottom) value = data_->PageHeight() - value;
  data_->SetValue(index, value);
}

// clock_ is declared before creation_date_, so it is set first, and the default creation date is
// the clock's time when the report is constructed.
TPReport::TPReport(PdfClock clock) : clock_(std::move(clock)), creation_date_(clock_()) {}

TPReport::~TPReport() { AbortReport(); }

void TPReport::CheckClosed(const char* setter) const {
  if (doc_) throw EPdfInvalidOperation(std::string(setter) + " --invalid operation.");
}

void TPReport::SetAuthor(const std::string& v) { CheckClosed("SetAuthor"); author_ = v; }
void TPReport::SetCreator(const std::string& v) { CheckClosed("SetCreator"); creator_ = v; }
void TPReport::SetKeyWords(const std::string& v) { CheckClosed("SetKeyWords"); keywords_ = v; }
void TPReport::SetSubject(const std::string& v) { CheckClosed("SetSubject"); subject_ = v; }
void TPReport::SetTitle(const std::string& v) { CheckClosed("SetTitle"); title_ = v; }
void TPReport::SetCreationDate(const PdfDateTime& v) { CheckClosed("SetCreationDate"); creation_date_ = v; }
void TPReport::SetModDate(const PdfDateTime& v) { CheckClosed("SetModDate"); mod_date_ = v; }
void TPReport::SetPageLayout(TPdfPageLayout v) { CheckClosed("SetPageLayout"); page_layout_ = v; }
void TPReport::SetPageMode(TPdfPageMode v) { CheckClosed("SetPageMode"); page_mode_ = v; }
void TPReport::SetNonFullScreenPageMode(TPdfPageMode v) {
  CheckClosed("SetNonFullScreenPageMode");
  non_full_screen_page_mode_ = v == pmFullScreen ? pmUseNone : v;
}
void TPReport::SetUseOutlines(bool v) { CheckClosed("SetUseOutlines"); use_outlines_ = v; }
void TPReport::SetViewerPreference(TPdfViewerPreferences v) {
  CheckClosed("SetViewerPreference");
  viewer_preference_ = v;
}

// The canvas pointer and the wrappers point into the document, so they are cleared together with
// it.
void TPReport::ForgetDocument() {
  open_action_ = nullptr;
  outline_entries_.clear();
  outline_root_.reset();
  canvas_.PdfCanvas = nullptr;
  doc_.reset();
  page_count_ = 0;
}

void TPReport::AbortReport() { ForgetDocument(); }

// The new document is held locally and moves into doc_ only after its catalog and info are filled.
// The catalog gets the non-full-screen mode only when it is not pmUseNone, and the viewer
// preference only when it is not 0.
void TPReport::BeginReport() {
  AbortReport();
  auto doc = std::make_unique<TPdfDoc>();
  doc->Clock = clock_;
  doc->UseOutlines = use_outlines_;
  doc->CompressionMethod = CompressionMethod;
  doc->NewDoc();
  if (use_outlines_) outline_root_ = std::make_unique<TPROutlineRoot>(doc->GetOutlineRoot());
  TPdfCatalog* catalog = doc->GetRoot();
  catalog->SetPageMode(page_mode_);
  catalog->SetPageLayout(page_layout_);
  if (non_full_screen_page_mode_ != pmUseNone) catalog->SetNonFullScreenPageMode(non_full_screen_page_mode_);
  if (viewer_preference_ != 0) catalog->SetViewerPreference(viewer_preference_);
  TPdfInfo* info = doc->GetInfo();
  info->SetAuthor(author_);
  info->SetCreationDate(creation_date_);
  info->SetCreator(creator_);
  info->SetKeyWords(keywords_);
  info->SetModDate(mod_date_);
  info->SetSubject(subject_);
  info->SetTitle(title_);
  doc_ = std::move(doc);
  page_count_ = 0;
}

// Each call adds a page, then points the report canvas at the document's canvas before the page
// prints.
void TPReport::PrintReportPage(TPRPage& page) {
  if (!doc_) throw EInvalidOperation("document is null..");
  doc_->AddPage();
  ++page_count_;
  canvas_.PdfCanvas = &doc_->Canvas();
  page.Print(canvas_);
}

// The whole document is serialized into memory first, and ForgetDocument runs only after the file
// write returns.
void TPReport::EndReport() {
  if (!doc_) throw EInvalidOperation("document is null..");
  PdfBytes bytes;
  doc_->SaveToStream(bytes);
  WriteFileReplacing(FileName, [&](Stream& s) { s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); });
  ForgetDocument();
}

TPRDestination* TPReport::CreateDestination() {
  if (!doc_) throw EPdfInvalidOperation("CreateDestination --invalid operation.");
  TPdfDestination* dest = doc_->CreateDestination();
  auto wrapper = std::make_unique<TPRDestination>(dest);
  TPRDestination* result = wrapper.get();
  dest->Wrapper = std::move(wrapper);
  result->SetElement(TPdfDestination::Top, -10);
  result->SetZoom(1);
  return result;
}

void TPReport::SetOpenAction(TPRDestination* dest) {
  if (!doc_) throw EPdfInvalidOperation("SetOpenAction --invalid operation.");
  doc_->GetRoot()->OpenAction = dest ? dest->Data() : nullptr;
  open_action_ = dest;
}

TPROutlineEntry* TPReport::CreateOutlineEntry(TPROutlineEntry* parent) {
  if (!doc_) throw EPdfInvalidOperation("CreateOutlineEntry --invalid operation.");
  // With outlines off there is no root, so a null parent stays null.
  if (!parent) parent = outline_root_.get();
  TPdfOutlineEntry* entry = TPdfOutlineEntry::CreateEntry(parent ? parent->Data() : nullptr);
  outline_entries_.push_back(std::make_unique<TPROutlineEntry>(entry));
  return outline_entries_.back().get();
}

}  // namespace vexlo
