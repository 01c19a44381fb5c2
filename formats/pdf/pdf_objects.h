#pragma once
// The PDF object model: one class per object type, each writing itself in PDF syntax.
// Objects are created direct; a cross-reference table makes an object indirect once.
// Containers own their direct items and the references they hold, never indirect objects.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pdf/pdf_format.h"

namespace vexlo {

enum class PdfObjectType : uint8_t { Direct = 0, Indirect = 1, Reference = 2 };

class TPdfObject;

// Turns object numbers back into objects (the document's cross-reference table).
class TPdfObjectMgr {
 public:
  virtual ~TPdfObjectMgr() = default;
  virtual void AddObject(TPdfObject* obj) = 0;
  virtual TPdfObject* GetObject(int number) = 0;
};

class TPdfObject {
 public:
  TPdfObject() = default;
  TPdfObject(const TPdfObject&) = delete;
  TPdfObject& operator=(const TPdfObject&) = delete;
  virtual ~TPdfObject() = default;

  PdfObjectType ObjectType() const { return type_; }
  int ObjectNumber() const { return number_; }
  int GenerationNumber() const { return generation_; }
  bool IsIndirect() const { return type_ == PdfObjectType::Indirect; }

  // Number N > 0 makes the object indirect, anything else direct. Cross-reference table only.
  void SetObjectNumber(int n);

  // The object where it is used as a value: "n g R" for indirect objects and references.
  void WriteValueToStream(PdfBytes& out);
  // "n g obj" CR LF, own form, CR LF "endobj" CR LF; EPdfInvalidOperation unless indirect.
  void WriteToStream(PdfBytes& out);

 protected:
  // The object's own written form.
  virtual void InternalWrite(PdfBytes& out) = 0;
  PdfObjectType type_ = PdfObjectType::Direct;
  int number_ = -1;
  int generation_ = 0;
};

// A reference "n 0 R" to an indirect object; made only from an object number.
class TPdfVirtualObject : public TPdfObject {
 public:
  explicit TPdfVirtualObject(int number);

 protected:
  void InternalWrite(PdfBytes& out) override;
};

class TPdfNull : public TPdfObject {
 protected:
  void InternalWrite(PdfBytes& out) override;
};

class TPdfBoolean : public TPdfObject {
 public:
  explicit TPdfBoolean(bool v = false) : Value(v) {}
  bool Value;

 protected:
  void InternalWrite(PdfBytes& out) override;
};

class TPdfNumber : public TPdfObject {
 public:
  explicit TPdfNumber(int32_t v = 0) : Value(v) {}
  int32_t Value;

 protected:
  void InternalWrite(PdfBytes& out) override;
};

class TPdfReal : public TPdfObject {
 public:
  explicit TPdfReal(double v = 0) : Value(v) {}
  double Value;

 protected:
  void InternalWrite(PdfBytes& out) override;
};

// A text string; values holding non-ASCII bytes are taken as UTF-8.
class TPdfText : public TPdfObject {
 public:
  explicit TPdfText(std::string v = {}) : Value(std::move(v)) {}
  std::string Value;

 protected:
  void InternalWrite(PdfBytes& out) override;
};

// A name; Value is without the solidus.
class TPdfName : public TPdfObject {
 public:
  explicit TPdfName(std::string v = {}) : Value(std::move(v)) {}
  std::string Value;

 protected:
  void InternalWrite(PdfBytes& out) override;
};

class TPdfArray : public TPdfObject {
 public:
  explicit TPdfArray(TPdfObjectMgr* mgr = nullptr) : ObjectMgr(mgr) {}
  // An array of numbers, in order.
  TPdfArray(TPdfObjectMgr* mgr, const std::vector<int32_t>& numbers);

  // Takes ownership of a direct obj (added once only); an indirect obj is stored as a reference.
  void AddItem(TPdfObject* obj);
  // Item i, references resolved through ObjectMgr (nullptr without one or when out of range).
  TPdfObject* Items(int i) const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // The first item that is a name equal to s.
  TPdfName* FindName(std::string_view s) const;

  TPdfObjectMgr* ObjectMgr;

 protected:
  void InternalWrite(PdfBytes& out) override;

 private:
  std::vector<std::unique_ptr<TPdfObject>> items_;
};

class TPdfDictionaryElement {
 public:
  // Takes ownership of value; a missing value raises EPdfInvalidValue.
  TPdfDictionaryElement(std::string key, TPdfObject* value, bool internal = false);
  TPdfName& Key() { return key_; }
  TPdfObject* Value() const { return value_.get(); }
  bool IsInternal() const { return internal_; }
  // Gives up the value without freeing it.
  TPdfObject* ReleaseValue() { return value_.release(); }

 private:
  TPdfName key_;
  std::unique_ptr<TPdfObject> value_;
  bool internal_;
};

class TPdfArray;
class TPdfDictionary : public TPdfObject {
 public:
  explicit TPdfDictionary(TPdfObjectMgr* mgr = nullptr) : ObjectMgr(mgr) {}

  // Replaces any element of that key with a new one at the end; takes ownership of a direct
  // value, stores a reference for an indirect one.
  void AddItem(std::string_view key, TPdfObject* value);
  // As AddItem, but the element is never written.
  void AddInternalItem(std::string_view key, TPdfObject* value);
  void RemoveItem(std::string_view key);
  // The value of key, references resolved through ObjectMgr; nullptr when missing.
  TPdfObject* ValueByName(std::string_view key) const;
  TPdfNumber* PdfNumberByName(std::string_view key) const;
  TPdfReal* PdfRealByName(std::string_view key) const;
  TPdfName* PdfNameByName(std::string_view key) const;
  TPdfDictionary* PdfDictionaryByName(std::string_view key) const;
  TPdfArray* PdfArrayByName(std::string_view key) const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  TPdfDictionaryElement& Item(int i) { return *items_[static_cast<size_t>(i)]; }

  // The string value of the dictionary's Type name, or "".
  static std::string TypeOf(const TPdfDictionary* dict);

  TPdfObjectMgr* ObjectMgr;

 protected:
  void InternalWrite(PdfBytes& out) override;

 private:
  void Put(std::string_view key, TPdfObject* value, bool internal);
  std::vector<std::unique_ptr<TPdfDictionaryElement>> items_;
};

// Dictionary plus data. Attributes start with Length 0 and Filter []; writing sets Length to
// the bytes written, after deflate (level 9) when Filter names FlateDecode.
class TPdfStream : public TPdfObject {
 public:
  explicit TPdfStream(TPdfObjectMgr* mgr = nullptr);
  TPdfDictionary& Attributes() { return *attributes_; }
  PdfBytes& Stream() { return data_; }

 protected:
  void InternalWrite(PdfBytes& out) override;

 private:
  std::unique_ptr<TPdfDictionary> attributes_;
  PdfBytes data_;
};

// Raw bytes written as they are.
class TPdfBinary : public TPdfObject {
 public:
  PdfBytes& Stream() { return data_; }

 protected:
  void InternalWrite(PdfBytes& out) override;

 private:
  PdfBytes data_;
};

class TPdfXObject : public TPdfStream {
 public:
  using TPdfStream::TPdfStream;
};

class TPdfImage : public TPdfXObject {
 public:
  using TPdfXObject::TPdfXObject;
};

}  // namespace vexlo
