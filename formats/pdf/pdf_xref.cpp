/*
 * Numbers and writes a document's indirect objects. Entry 0 is the free entry. Each AddObject
 * appends an in-use entry whose index becomes the object's number. The header, table lines and
 * trailer give the file its fixed framing around the objects.
 */
#include "formats/pdf/pdf_xref.h"

#include <cstdio>

#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {

void TPdfHeader::WriteToStream(PdfBytes& out) const {
  out += "%PDF-" + std::to_string(MajorVersion) + "." + std::to_string(MinorVersion) + " \r\n";
}

// The Size entry starts at 0.
TPdfTrailer::TPdfTrailer(TPdfObjectMgr* mgr) : attributes_(mgr) { attributes_.AddItem("Size", new TPdfNumber(0)); }

void TPdfTrailer::WriteToStream(PdfBytes& out) {
  out += "trailer\r\n";
  attributes_.WriteValueToStream(out);
  out += "\r\nstartxref\r\n" + std::to_string(XrefAddress) + "\r\n%%EOF\r\n";
}

TPdfXrefEntry::TPdfXrefEntry(TPdfObject* value) : value_(value) {}

std::string TPdfXrefEntry::AsLine() const {
  char buf[64];
  // An offset that is still negative prints as zero. Offset 1234, generation 0 and type n give
  // "0000001234 00000 n\r\n", which is 20 bytes.
  std::snprintf(buf, sizeof buf, "%010lld %05d %s\r\n", ByteOffset < 0 ? 0LL : ByteOffset, GenerationNumber,
                EntryType.c_str());
  return buf;
}

TPdfXref::TPdfXref() {
  auto free_entry = std::make_unique<TPdfXrefEntry>(nullptr);
  free_entry->EntryType = "f";
  free_entry->GenerationNumber = 65535;
  entries_.push_back(std::move(free_entry));
}

void TPdfXref::AddObject(TPdfObject* obj) {
  if (!obj || obj->ObjectType() != PdfObjectType::Direct) throw EPdfInvalidOperation("AddObject --wrong object type.");
  auto entry = std::make_unique<TPdfXrefEntry>(obj);
  entry->EntryType = "n";
  entry->GenerationNumber = obj->GenerationNumber();
  // The table size before the push becomes the new number, so the first object gets number 1.
  obj->SetObjectNumber(static_cast<int>(entries_.size()));
  entries_.push_back(std::move(entry));
}

TPdfObject* TPdfXref::GetObject(int number) {
  // Number 0 is the free entry, which holds no object, so it also yields nullptr.
  if (number < 0 || number >= ItemCount()) return nullptr;
  return entries_[static_cast<size_t>(number)]->Value();
}

}  // namespace vexlo
