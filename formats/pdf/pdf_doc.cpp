/*
 * Holds a whole PDF document in memory. NewDoc builds the cross-reference table, header, trailer,
 * catalog, info dictionary and root page tree. AddPage appends page dictionaries to the current
 * Pages node and points the canvas at each new page. Indirect objects are added to xref_, and
 * SaveToStream walks its entries to write each object, record its byte offset, then write the xref
 * table and trailer. Fonts, XObjects and kept objects live in lists that FreeDoc drops; most
 * accessors throw EPdfInvalidOperation until NewDoc has run.
 */
#include "formats/pdf/pdf_doc.h"

#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pdf_fonts.h"
#include "platform/stream.h"

namespace vexlo {

// The canvas lives as long as the document and survives FreeDoc, which only clears it.
TPdfDoc::TPdfDoc() : canvas_(std::make_unique<TPdfCanvas>(this)) {}

TPdfDoc::~TPdfDoc() { FreeDoc(); }

// Kept objects such as the catalog, info and destinations stay listed until FreeDoc empties the
// list.
void TPdfDoc::KeepObject(TPdfPersistent* obj) { object_list_.emplace_back(obj); }

void TPdfDoc::NewDoc() {
  // Any previous document is discarded first, so NewDoc can be called again to start over.
  FreeDoc();
  xref_ = std::make_unique<TPdfXref>();
  header_ = std::make_unique<TPdfHeader>();
  trailer_ = std::make_unique<TPdfTrailer>(xref_.get());
  xobject_list_ = std::make_unique<TPdfArray>(xref_.get());
  // has_doc_ is set before anything is built so that FreeDoc in the catch block, which returns
  // early when it is false, tears down a partly built document.
  has_doc_ = true;
  try {
    auto* catalog = new TPdfDictionary(xref_.get());
    xref_->AddObject(catalog);
    catalog->AddItem("Type", new TPdfName("Catalog"));
    trailer_->Attributes().AddItem("Root", catalog);
    root_ = new TPdfCatalog;
    KeepObject(root_);
    root_->SetData(catalog);

    if (UseOutlines) {
      outline_root_ = TPdfOutlineRoot::Create(this);
      catalog->AddItem("Outlines", outline_root_->Data());
    }

    auto* info = new TPdfDictionary(xref_.get());
    xref_->AddObject(info);
    info->AddItem("Producer", new TPdfText("Tarnwell PDF Creator"));
    trailer_->Attributes().AddItem("Info", info);
    info_ = new TPdfInfo;
    KeepObject(info_);
    info_->SetData(info);
    // The creation date comes from Clock(); SaveToStream stamps the modification date the same
    // way.
    info_->SetCreationDate(Clock());

    // A null parent makes this the root Pages node, which is set on the catalog.
    current_pages_ = CreatePages(nullptr);
  } catch (...) {
    FreeDoc();
    throw;
  }
}

TPdfDictionary* TPdfDoc::CreatePages(TPdfDictionary* parent) {
  auto* pages = new TPdfDictionary(xref_.get());
  xref_->AddObject(pages);
  pages->AddItem("Type", new TPdfName("Pages"));
  pages->AddItem("Kids", new TPdfArray(xref_.get()));
  pages->AddItem("Count", new TPdfNumber(0));
  // With a Pages parent, the new node is appended to the parent's Kids and the parent's Count is
  // replaced by the Kids length, so a third child sets Count to 3.
  if (TPdfDictionary::TypeOf(parent) == "Pages") {
    TPdfArray* kids = parent->PdfArrayByName("Kids");
    kids->AddItem(pages);
    parent->AddItem("Count", new TPdfNumber(kids->ItemCount()));
    pages->AddItem("Parent", parent);
  } else {
    root_->SetPages(pages);
  }
  return pages;
}

void TPdfDoc::FreeDoc() {
  if (!has_doc_) return;
  // Everything owned is released before has_doc_ is cleared, and the canvas is cleared last so
  // that it keeps no pointer to a freed page.
  xobject_list_.reset();
  while (!fonts_.empty()) fonts_.pop_back();
  while (!object_list_.empty()) object_list_.pop_back();
  xref_.reset();
  header_.reset();
  trailer_.reset();
  info_ = nullptr;
  root_ = nullptr;
  outline_root_ = nullptr;
  current_pages_ = nullptr;
  has_doc_ = false;
  canvas_->Clear();
}

void TPdfDoc::AddPage() {
  // Each page gets a MediaBox from DefaultPageWidth and DefaultPageHeight, empty Font and XObject
  // resource dictionaries, and a content stream of its own.
  if (!current_pages_) throw EPdfInvalidOperation("AddPage --current pages null.");
  auto* page = new TPdfDictionary(xref_.get());
  xref_->AddObject(page);
  TPdfArray* kids = current_pages_->PdfArrayByName("Kids");
  kids->AddItem(page);
  // Count is rewritten from the Kids length after each page is added.
  current_pages_->AddItem("Count", new TPdfNumber(kids->ItemCount()));

  page->AddItem("Type", new TPdfName("Page"));
  page->AddItem("Parent", current_pages_);
  page->AddItem("MediaBox", new TPdfArray(xref_.get(), {0, 0, DefaultPageWidth, DefaultPageHeight}));
  auto* resources = new TPdfDictionary(xref_.get());
  page->AddItem("Resources", resources);
  resources->AddItem("Font", new TPdfDictionary(xref_.get()));
  resources->AddItem("XObject", new TPdfDictionary(xref_.get()));
  auto* procset = new TPdfArray(xref_.get());
  procset->AddItem(new TPdfName("PDF"));
  procset->AddItem(new TPdfName("Text"));
  procset->AddItem(new TPdfName("ImageC"));
  resources->AddItem("ProcSet", procset);

  auto* contents = new TPdfStream(xref_.get());
  xref_->AddObject(contents);
  // With cmFlateDecode the stream's Filter array names FlateDecode.
  if (CompressionMethod == cmFlateDecode)
    contents->Attributes().PdfArrayByName("Filter")->AddItem(new TPdfName("FlateDecode"));
  page->AddItem("Contents", contents);
  // The canvas switches to the new page, so drawing after AddPage goes there and the text state is
  // reset.
  canvas_->SetPage(page);
}

TPdfCanvas& TPdfDoc::GetCanvas() {
  if (!has_doc_) throw EPdfInvalidOperation("GetCanvas --Document is null");
  return *canvas_;
}

TPdfInfo* TPdfDoc::GetInfo() {
  if (!has_doc_) throw EPdfInvalidOperation("GetInfo --this method can not use this state..");
  return info_;
}

TPdfCatalog* TPdfDoc::GetRoot() {
  if (!has_doc_) throw EPdfInvalidOperation("GetRoot --this method can not use this state..");
  return root_;
}

TPdfOutlineRoot* TPdfDoc::GetOutlineRoot() {
  if (!has_doc_) throw EPdfInvalidOperation("GetOutlineRoot --document is null..");
  if (!UseOutlines || !outline_root_) throw EPdfInvalidOperation("GetOutlineRoot --not use outline mode..");
  return outline_root_;
}

TPdfFont* TPdfDoc::GetFont(const std::string& name) {
  if (!has_doc_) throw EPdfInvalidOperation("GetFont --document is null.");
  for (const auto& font : fonts_)
    if (font->Name() == name) return font.get();
  // A name that is not yet used creates a font, so each name maps to one font object in the
  // document.
  return CreateFont(name);
}

TPdfFont* TPdfDoc::CreateFont(const std::string& name) {
  std::unique_ptr<TPdfFont> font = CreatePdfStandardFont(xref_.get(), name);
  // Resource keys are F0, F1 and so on in creation order, so the third font gets F2; SetFont uses
  // this key both in Resources and in Tf.
  font->Data()->AddItem("Name", new TPdfName("F" + std::to_string(fonts_.size())));
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

TPdfStream* TPdfDoc::FindXObject(const std::string& name) const {
  if (!xobject_list_) return nullptr;
  for (int i = 0; i < xobject_list_->ItemCount(); ++i) {
    auto* obj = dynamic_cast<TPdfStream*>(xobject_list_->Items(i));
    if (!obj) continue;
    TPdfName* n = obj->Attributes().PdfNameByName("Name");
    if (n && n->Value == name) return obj;
  }
  return nullptr;
}

void TPdfDoc::RegisterXObject(TPdfStream* obj, const std::string& name) {
  if (!obj) throw EPdfInvalidValue("RegisterXObject --AObject is null");
  if (TPdfDictionary::TypeOf(&obj->Attributes()) != "XObject")
    throw EPdfInvalidValue("RegisterXObject --not XObject");
  // A direct stream is given an xref entry first. A stream that already has a Name returns here,
  // so it is not listed twice.
  if (obj->ObjectType() == PdfObjectType::Direct) xref_->AddObject(obj);
  if (obj->Attributes().ValueByName("Name")) return;
  if (FindXObject(name)) throw EPdfInvalidValue("RegisterXObject --dupulicate name: " + name);
  xobject_list_->AddItem(obj);
  obj->Attributes().AddItem("Name", new TPdfName(name));
}

void TPdfDoc::AddImage(const std::string& name, TPdfImage* image) {
  // Ownership is taken at once, so the image is freed if any check below throws; it is handed to
  // xref_ only after every check passes.
  std::unique_ptr<TPdfImage> owned(image);
  if (!has_doc_) throw EPdfInvalidOperation("AddImage --document is null.");
  if (FindXObject(name)) throw PdfException("AddImage --the image named " + name + " is already exists..");
  if (!image || TPdfDictionary::TypeOf(&image->Attributes()) != "XObject" ||
      !image->Attributes().PdfNameByName("Subtype") || image->Attributes().PdfNameByName("Subtype")->Value != "Image")
    throw PdfException("AddImage --the image is not valid TPdfImage..");
  xref_->AddObject(owned.release());
  RegisterXObject(image, name);
}

TPdfDestination* TPdfDoc::CreateDestination() {
  auto* dest = new TPdfDestination(this);
  // The document keeps the destination until FreeDoc runs.
  KeepObject(dest);
  return dest;
}

void TPdfDoc::SaveToStream(PdfBytes& out) {
  if (!has_doc_) throw EPdfInvalidOperation("SaveToStream --there is no document to save.");
  // Called only for its check: saving throws when the canvas has no page, as in a document with no
  // AddPage call.
  canvas_->GetPage();
  info_->SetModDate(Clock());
  root_->SaveOpenAction();
  if (UseOutlines && outline_root_) outline_root_->Save();

  out.clear();
  header_->MajorVersion = VersionMajor;
  header_->MinorVersion = VersionMinor;
  header_->WriteToStream(out);
  // Entry 0 holds no object, so writing starts at 1. Each entry's offset is the output size just
  // before its object is written.
  for (int i = 1; i < xref_->ItemCount(); ++i) {
    TPdfXrefEntry& entry = xref_->Items(i);
    long long offset = static_cast<long long>(out.size());
    entry.Value()->WriteToStream(out);
    entry.ByteOffset = offset;
  }
  // The xref address is stored as an int, so output past 0x7FFFFFFF bytes throws.
  if (out.size() > 0x7FFFFFFF) throw EPdfInvalidValue("SaveToStream --document too large.");
  trailer_->XrefAddress = static_cast<int>(out.size());
  // The table starts at object 0 and lists every entry, with CRLF line ends.
  std::string table = "xref\r\n0 " + std::to_string(xref_->ItemCount()) + "\r\n";
  for (int i = 0; i < xref_->ItemCount(); ++i) table += xref_->Items(i).AsLine();
  out += table;
  // Size counts every xref entry, entry 0 included.
  trailer_->Attributes().PdfNumberByName("Size")->Value = xref_->ItemCount();
  trailer_->WriteToStream(out);
}

}  // namespace vexlo

namespace vexlo {

void TPdfDoc::SaveToStream(Stream& stream) {
  PdfBytes bytes;
  SaveToStream(bytes);
  // The whole file is built in memory first, then written from position 0 of the stream.
  stream.SetPosition(0);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace vexlo
