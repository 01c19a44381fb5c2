/*
 * The PDF object model and its written form. An object is direct when it is written in place,
 * indirect once it has a positive number, or a reference to one. Arrays and dictionaries own their
 * direct values, but an indirect value is stored as a TPdfVirtualObject that Resolve turns back
 * into the object through the container's ObjectMgr. InternalWrite writes a body,
 * WriteValueToStream writes a value wherever one appears, and WriteToStream writes a numbered
 * object's obj block.
 */
#include "formats/pdf/pdf_objects.h"

#include <zlib.h>

#include <algorithm>

#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {

void TPdfObject::SetObjectNumber(int n) {
  number_ = n;
  // 0 or a negative number makes the object direct again.
  type_ = n > 0 ? PdfObjectType::Indirect : PdfObjectType::Direct;
}

void TPdfObject::WriteValueToStream(PdfBytes& out) {
  if (type_ == PdfObjectType::Direct) {
    InternalWrite(out);
    return;
  }
  // Indirect objects and references both appear as "n g R", for example "5 0 R".
  out += std::to_string(number_) + " " + std::to_string(generation_) + " R";
}

void TPdfObject::WriteToStream(PdfBytes& out) {
  // Only a numbered object has an obj block; direct objects and references throw.
  if (type_ != PdfObjectType::Indirect) throw EPdfInvalidOperation("internal error wrong object type");
  out += std::to_string(number_) + " " + std::to_string(generation_) + " obj\r\n";
  InternalWrite(out);
  out += "\r\nendobj\r\n";
}

TPdfVirtualObject::TPdfVirtualObject(int number) {
  type_ = PdfObjectType::Reference;
  number_ = number;
}

void TPdfVirtualObject::InternalWrite(PdfBytes& out) {
  out += std::to_string(number_) + " " + std::to_string(generation_) + " R";
}

void TPdfNull::InternalWrite(PdfBytes& out) { out += "null"; }

void TPdfBoolean::InternalWrite(PdfBytes& out) { out += Value ? "true" : "false"; }

void TPdfNumber::InternalWrite(PdfBytes& out) { out += std::to_string(Value); }

void TPdfReal::InternalWrite(PdfBytes& out) { out += FormatPdfReal(Value); }

void TPdfText::InternalWrite(PdfBytes& out) { out += PdfTextForm(Value); }

void TPdfName::InternalWrite(PdfBytes& out) { out += "/" + EscapePdfName(Value); }

// ---- arrays

TPdfArray::TPdfArray(TPdfObjectMgr* mgr, const std::vector<int32_t>& numbers) : ObjectMgr(mgr) {
  for (int32_t n : numbers) AddItem(new TPdfNumber(n));
}

void TPdfArray::AddItem(TPdfObject* obj) {
  if (!obj) throw EPdfInvalidValue("internal error. wrong object.");
  if (obj->IsIndirect()) {
    // The array keeps only a reference and does not take ownership of the indirect object; adding
    // it twice gives two references.
    items_.push_back(std::make_unique<TPdfVirtualObject>(obj->ObjectNumber()));
    return;
  }
  // A direct object already held is not added again, so this array never owns one pointer twice;
  // equal but distinct values are both kept.
  for (const auto& item : items_)
    if (item.get() == obj) return;
  items_.emplace_back(obj);
}

namespace {
TPdfObject* Resolve(TPdfObject* obj, TPdfObjectMgr* mgr) {
  // A reference is looked up through the manager and gives nullptr without one; direct and
  // indirect objects come back unchanged.
  if (obj && obj->ObjectType() == PdfObjectType::Reference) return mgr ? mgr->GetObject(obj->ObjectNumber()) : nullptr;
  return obj;
}
}  // namespace

TPdfObject* TPdfArray::Items(int i) const {
  if (i < 0 || i >= ItemCount()) return nullptr;
  return Resolve(items_[static_cast<size_t>(i)].get(), ObjectMgr);
}

TPdfName* TPdfArray::FindName(std::string_view s) const {
  for (const auto& item : items_) {
    // Only names held directly match; references are not followed.
    auto* name = dynamic_cast<TPdfName*>(item.get());
    if (name && name->Value == s) return name;
  }
  return nullptr;
}

void TPdfArray::InternalWrite(PdfBytes& out) {
  out += "[";
  for (auto& item : items_) {
    item->WriteValueToStream(out);
    // Each item is followed by a space, so two numbers give [1 2 ] and no items give [].
    out += " ";
  }
  out += "]";
}

// ---- dictionaries

TPdfDictionaryElement::TPdfDictionaryElement(std::string key, TPdfObject* value, bool internal)
    : key_(std::move(key)), value_(value), internal_(internal) {
  if (!value) throw EPdfInvalidValue("internal error. wrong object.");
}

void TPdfDictionary::Put(std::string_view key, TPdfObject* value, bool internal) {
  if (!value) throw EPdfInvalidValue("internal error. wrong object.");
  std::unique_ptr<TPdfObject> stored;
  // As in arrays, an indirect value is stored as a reference and stays owned elsewhere.
  if (value->IsIndirect())
    stored = std::make_unique<TPdfVirtualObject>(value->ObjectNumber());
  else
    stored.reset(value);
  // Setting a key again to the very same direct value must not free it.
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->Key().Value != key) continue;
    if ((*it)->Value() == stored.get()) (*it)->ReleaseValue();
    items_.erase(it);
    break;
  }
  // The new entry goes to the end, so setting a key again moves it last in the written order.
  items_.push_back(std::make_unique<TPdfDictionaryElement>(std::string(key), stored.release(), internal));
}

void TPdfDictionary::AddItem(std::string_view key, TPdfObject* value) { Put(key, value, false); }

void TPdfDictionary::AddInternalItem(std::string_view key, TPdfObject* value) { Put(key, value, true); }

void TPdfDictionary::RemoveItem(std::string_view key) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& e) { return e->Key().Value == key; });
  // Put keeps keys unique, so removing the first match removes the key.
  if (it != items_.end()) items_.erase(it);
}

TPdfObject* TPdfDictionary::ValueByName(std::string_view key) const {
  for (const auto& e : items_)
    if (e->Key().Value == key) return Resolve(e->Value(), ObjectMgr);
  return nullptr;
}

TPdfNumber* TPdfDictionary::PdfNumberByName(std::string_view key) const {
  return dynamic_cast<TPdfNumber*>(ValueByName(key));
}
TPdfReal* TPdfDictionary::PdfRealByName(std::string_view key) const {
  return dynamic_cast<TPdfReal*>(ValueByName(key));
}
TPdfName* TPdfDictionary::PdfNameByName(std::string_view key) const {
  return dynamic_cast<TPdfName*>(ValueByName(key));
}
TPdfDictionary* TPdfDictionary::PdfDictionaryByName(std::string_view key) const {
  return dynamic_cast<TPdfDictionary*>(ValueByName(key));
}
TPdfArray* TPdfDictionary::PdfArrayByName(std::string_view key) const {
  return dynamic_cast<TPdfArray*>(ValueByName(key));
}

std::string TPdfDictionary::TypeOf(const TPdfDictionary* dict) {
  // A null dictionary, or one without a Type name, gives the empty string.
  if (!dict) return {};
  TPdfName* name = dict->PdfNameByName("Type");
  return name ? name->Value : std::string();
}

void TPdfDictionary::InternalWrite(PdfBytes& out) {
  out += "<<\r\n";
  for (auto& e : items_) {
    if (e->IsInternal()) continue;
    // The key is a name object, so it is written with its solidus, as in /Type.
    e->Key().WriteValueToStream(out);
    out += " ";
    e->Value()->WriteValueToStream(out);
    out += "\r\n";
  }
  out += ">>";
}

// ---- streams

TPdfStream::TPdfStream(TPdfObjectMgr* mgr) : attributes_(std::make_unique<TPdfDictionary>(mgr)) {
  // Length starts at 0 and is set to the real byte count each time the stream is written.
  attributes_->AddItem("Length", new TPdfNumber(0));
  attributes_->AddItem("Filter", new TPdfArray(mgr));
}

void TPdfStream::InternalWrite(PdfBytes& out) {
  TPdfNumber* length = attributes_->PdfNumberByName("Length");
  TPdfArray* filter = attributes_->PdfArrayByName("Filter");
  PdfBytes deflated;
  const PdfBytes* data = &data_;
  if (filter && filter->FindName("FlateDecode")) {
    // compressBound sizes a buffer that any input fits at level 9; the size is then cut down to
    // what compress2 produced. data_ itself stays raw, so each write deflates again.
    uLongf size = compressBound(static_cast<uLong>(data_.size()));
    deflated.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(data_.data()),
                  static_cast<uLong>(data_.size()), 9) != Z_OK)
      throw EPdfInvalidOperation("stream compression failed.");
    deflated.resize(size);
    data = &deflated;
  }
  // Length is held as a 32-bit number, so no larger byte count can be recorded.
  if (data->size() > 0x7FFFFFFF) throw EPdfInvalidValue("stream too large.");
  // Length records the bytes actually written, which is the deflated size when compressed.
  if (length) length->Value = static_cast<int32_t>(data->size());
  attributes_->WriteValueToStream(out);
  out += "\r\nstream\r\n";
  out += *data;
  out += "\nendstream";
}

// Raw bytes, with no escaping or delimiters added.
void TPdfBinary::InternalWrite(PdfBytes& out) { out += data_; }

}  // namespace vexlo
