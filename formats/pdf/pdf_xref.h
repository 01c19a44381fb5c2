#pragma once
// The cross-reference table that numbers and owns a document's indirect objects, with the
// file header and trailer written around it.
#include <memory>
#include <string>
#include <vector>

#include "formats/pdf/pdf_objects.h"

namespace vexlo {

struct TPdfHeader {
  int MajorVersion = 1;
  int MinorVersion = 2;
  // "%PDF-M.m " CR LF.
  void WriteToStream(PdfBytes& out) const;
};

class TPdfTrailer {
 public:
  explicit TPdfTrailer(TPdfObjectMgr* mgr);
  TPdfDictionary& Attributes() { return attributes_; }
  int XrefAddress = 0;
  // "trailer" CR LF dictionary CR LF "startxref" CR LF address CR LF "%%EOF" CR LF.
  void WriteToStream(PdfBytes& out);

 private:
  TPdfDictionary attributes_;
};

class TPdfXrefEntry {
 public:
  // An in-use entry takes ownership of value; the free entry has none.
  explicit TPdfXrefEntry(TPdfObject* value);
  std::string EntryType;
  long long ByteOffset = -1;
  int GenerationNumber = 0;
  TPdfObject* Value() const { return value_.get(); }
  // The 20-byte table line: offset (10 digits), generation (5 digits), type, CR LF.
  std::string AsLine() const;

 private:
  std::unique_ptr<TPdfObject> value_;
};

class TPdfXref : public TPdfObjectMgr {
 public:
  TPdfXref();
  // Takes ownership of a direct obj and makes it indirect with the next number;
  // EPdfInvalidOperation "AddObject --wrong object type." for anything else.
  void AddObject(TPdfObject* obj) override;
  // The object numbered number, or nullptr.
  TPdfObject* GetObject(int number) override;
  int ItemCount() const { return static_cast<int>(entries_.size()); }
  TPdfXrefEntry& Items(int i) { return *entries_[static_cast<size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<TPdfXrefEntry>> entries_;
};

}  // namespace vexlo
