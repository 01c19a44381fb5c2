#pragma once
// One PDF document in memory: numbers its objects through a cross-reference table, builds the
// catalog, information dictionary, page tree and pages, keeps fonts and image XObjects, and
// writes itself as a PDF file with a classic cross-reference table and trailer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/pdf/pdf_canvas.h"
#include "formats/pdf/pdf_destination.h"
#include "formats/pdf/pdf_font.h"
#include "formats/pdf/pdf_outlines.h"
#include "formats/pdf/pdf_wrappers.h"
#include "formats/pdf/pdf_xref.h"

namespace vexlo {

class Stream;

class TPdfDoc {
 public:
  TPdfDoc();
  ~TPdfDoc();
  TPdfDoc(const TPdfDoc&) = delete;
  TPdfDoc& operator=(const TPdfDoc&) = delete;

  // Closes any open document and builds a new one: catalog (object 1), optional outline
  // root, information dictionary, root page-tree node.
  void NewDoc();
  // Frees the open document; nothing when none is open. The canvas forgets its page.
  void FreeDoc();
  // Appends a page of the default size to the current page-tree node and hands it to the
  // canvas. EPdfInvalidOperation "AddPage --current pages null." without one.
  void AddPage();
  // Replaces out with the whole file. Sets ModDate from Clock and refreshes the open
  // action. EPdfInvalidOperation without a document or a page.
  void SaveToStream(PdfBytes& out);
  // Writes the file from position 0 of stream with checked writes (EWriteError on a short
  // write); bytes already beyond the file's end are left as they are.
  void SaveToStream(Stream& stream);

  bool HasDoc() const { return has_doc_; }
  TPdfCanvas& Canvas() { return *canvas_; }
  // EPdfInvalidOperation "GetCanvas --Document is null" without a document.
  TPdfCanvas& GetCanvas();
  TPdfInfo* GetInfo();
  TPdfCatalog* GetRoot();
  TPdfOutlineRoot* GetOutlineRoot();
  TPdfXref& Xref() { return *xref_; }
  TPdfDictionary* CurrentPages() const { return current_pages_; }
  const std::vector<std::unique_ptr<TPdfFont>>& FontList() const { return fonts_; }
  TPdfArray* XObjectList() const { return xobject_list_.get(); }

  // The font created under name, made on first use; its dictionary gets Name "F<k>".
  TPdfFont* GetFont(const std::string& name);
  TPdfFont* CreateFont(const std::string& name);
  // The registered XObject whose Name entry equals name.
  TPdfStream* FindXObject(const std::string& name) const;
  void RegisterXObject(TPdfStream* obj, const std::string& name);
  // Takes ownership of image and registers it under name.
  void AddImage(const std::string& name, TPdfImage* image);
  // A new destination on the current page, kept by the document.
  TPdfDestination* CreateDestination();
  // Makes another page-tree node under parent (a Pages node), or the catalog's root node.
  TPdfDictionary* CreatePages(TPdfDictionary* parent);
  // Keeps a wrapper or destination until the document is freed.
  void KeepObject(TPdfPersistent* obj);

  void SetVersionMajor(int v) { VersionMajor = v; }
  void SetVersionMinor(int v) { VersionMinor = v; }

  uint16_t DefaultPageWidth = 596;
  uint16_t DefaultPageHeight = 842;
  TPdfCompressionMethod CompressionMethod = cmNone;
  bool UseOutlines = false;
  int VersionMajor = 1;
  int VersionMinor = 2;
  // Local time source for CreationDate (at NewDoc) and ModDate (at each save).
  PdfClock Clock = PdfLocalNow;

 private:
  TPdfCatalog* root_ = nullptr;
  TPdfDictionary* current_pages_ = nullptr;
  std::unique_ptr<TPdfCanvas> canvas_;
  std::unique_ptr<TPdfHeader> header_;
  std::unique_ptr<TPdfTrailer> trailer_;
  std::unique_ptr<TPdfXref> xref_;
  TPdfInfo* info_ = nullptr;
  bool has_doc_ = false;
  std::vector<std::unique_ptr<TPdfFont>> fonts_;
  std::vector<std::unique_ptr<TPdfPersistent>> object_list_;
  TPdfOutlineRoot* outline_root_ = nullptr;
  std::unique_ptr<TPdfArray> xobject_list_;
};

}  // namespace vexlo
