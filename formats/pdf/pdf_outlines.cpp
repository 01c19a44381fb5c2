/*
 * Builds the outline tree as dictionaries in the document's cross-reference table. CreateEntry
 * links a new entry as its parent's last child, and Save walks from a node down through its
 * children, writing each node's Count, Title, Dest and link entries. The parent, child and sibling
 * pointers live only in the C++ objects until Save copies them into the dictionaries, so Save has
 * to run after the last CreateEntry.
 */
#include "formats/pdf/pdf_outlines.h"

#include "formats/pdf/pdf_destination.h"
#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {

TPdfOutlineEntry::TPdfOutlineEntry(TPdfDoc* doc) : doc_(doc) {}

TPdfOutlineEntry* TPdfOutlineEntry::CreateEntry(TPdfOutlineEntry* parent) {
  if (!parent) throw PdfException("CreateEntry --invalid parent.");
  TPdfDoc* doc = parent->doc_;
  // The table makes the dictionary indirect and owns it, so the other entries that link to it
  // store a reference.
  auto* dict = new TPdfDictionary(&doc->Xref());
  doc->Xref().AddObject(dict);
  auto* entry = new TPdfOutlineEntry(doc);
  doc->KeepObject(entry);
  entry->SetData(dict);
  entry->parent_ = parent;
  // Appends: the old last child, if there is one, becomes the new entry's previous sibling.
  entry->prev_ = parent->last_;
  if (parent->last_) parent->last_->next_ = entry;
  if (!parent->first_) parent->first_ = entry;
  parent->last_ = entry;
  return entry;
}

int TPdfOutlineEntry::ChildCount() const {
  int n = 0;
  // Counts only direct children, not deeper descendants.
  for (TPdfOutlineEntry* e = first_; e; e = e->next_) ++n;
  return n;
}

void TPdfOutlineEntry::SaveLinks(bool with_siblings) {
  if (first_) Data()->AddItem("First", first_->Data());
  if (last_) Data()->AddItem("Last", last_->Data());
  if (with_siblings) {
    if (prev_) Data()->AddItem("Prev", prev_->Data());
    if (next_) Data()->AddItem("Next", next_->Data());
  }
}

void TPdfOutlineEntry::Save() {
  // The count is positive when the entry is open and negative when it is closed: a closed entry
  // with 3 children writes -3.
  Data()->AddItem("Count", new TPdfNumber(Opened ? ChildCount() : -ChildCount()));
  Data()->AddItem("Title", new TPdfText(Title));
  if (Dest) Data()->AddItem("Dest", Dest->BuildArray());
  if (parent_) Data()->AddItem("Parent", parent_->Data());
  SaveLinks(true);
  for (TPdfOutlineEntry* e = first_; e; e = e->Next()) e->Save();
}

TPdfOutlineRoot* TPdfOutlineRoot::Create(TPdfDoc* doc) {
  auto* dict = new TPdfDictionary(&doc->Xref());
  doc->Xref().AddObject(dict);
  dict->AddItem("Type", new TPdfName("Outlines"));
  auto* root = new TPdfOutlineRoot(doc);
  doc->KeepObject(root);
  root->SetData(dict);
  root->Opened = true;
  return root;
}

void TPdfOutlineRoot::Save() {
  Data()->AddItem("Count", new TPdfNumber(ChildCount()));
  SaveLinks(false);
  for (TPdfOutlineEntry* e = first_; e; e = e->Next()) e->Save();
}

}  // namespace vexlo
