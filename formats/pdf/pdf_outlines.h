#pragma once
// The outline tree: a root (Type Outlines) and entries, each a dictionary in the document's
// cross-reference table, linked as parent, first/last child and previous/next sibling.
#include <string>

#include "formats/pdf/pdf_wrappers.h"

namespace vexlo {

class TPdfDoc;
class TPdfDestination;

class TPdfOutlineEntry : public TPdfDictionaryWrapper {
 public:
  // A new last child of parent, kept by the document; PdfException "CreateEntry --invalid
  // parent." without a parent.
  static TPdfOutlineEntry* CreateEntry(TPdfOutlineEntry* parent);

  TPdfOutlineEntry* Parent() const { return parent_; }
  TPdfOutlineEntry* First() const { return first_; }
  TPdfOutlineEntry* Last() const { return last_; }
  TPdfOutlineEntry* Prev() const { return prev_; }
  TPdfOutlineEntry* Next() const { return next_; }
  TPdfDoc* Doc() const { return doc_; }
  int ChildCount() const;

  std::string Title;
  TPdfDestination* Dest = nullptr;
  bool Opened = false;

  // Writes Count, Title, Dest and the links of this node and, recursively, its children.
  virtual void Save();

 protected:
  explicit TPdfOutlineEntry(TPdfDoc* doc);
  void SaveLinks(bool with_siblings);

  TPdfDoc* doc_;
  TPdfOutlineEntry* parent_ = nullptr;
  TPdfOutlineEntry* first_ = nullptr;
  TPdfOutlineEntry* last_ = nullptr;
  TPdfOutlineEntry* prev_ = nullptr;
  TPdfOutlineEntry* next_ = nullptr;
};

class TPdfOutlineRoot : public TPdfOutlineEntry {
 public:
  // Adds its dictionary (Type Outlines) to doc's table; the document keeps it.
  static TPdfOutlineRoot* Create(TPdfDoc* doc);
  void Save() override;

 private:
  using TPdfOutlineEntry::TPdfOutlineEntry;
};

}  // namespace vexlo
