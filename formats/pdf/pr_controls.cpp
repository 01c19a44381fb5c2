/*
 * Keeps two links per control: the owner, which frees it, and the parent, which lists it as a
 * child for printing. Constructors register a control with its owner. SetParent moves a control
 * between parents after its class's CheckParent and a cycle check. The destructor unlinks the
 * control from both sides. Printing runs from the page down through panels to printable items,
 * offsetting bounds by each panel's rectangle.
 */
#include "formats/pdf/pr_controls.h"

#include <algorithm>

#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {

namespace {
// Removes every occurrence of c from the list.
void Erase(std::vector<TPRControl*>& list, TPRControl* c) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); }
}  // namespace

TPRControl::TPRControl(TPRControl* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TPRControl::~TPRControl() {
  // Owned controls go last first; each takes itself out of every list.
  while (!owned_.empty()) delete owned_.back();
  // Clearing their parent_ keeps children that outlive this control from later erasing themselves
  // from a freed list.
  for (TPRControl* child : children_) child->parent_ = nullptr;
  if (parent_) Erase(parent_->children_, this);
  if (owner_) Erase(owner_->owned_, this);
}

// Accepts any parent; subclasses throw to refuse one.
void TPRControl::CheckParent(TPRControl*) const {}

void TPRControl::SetParent(TPRControl* parent) {
  // Moving to the same parent does nothing and skips the checks.
  if (parent == parent_) return;
  CheckParent(parent);
  // Walks up from the new parent. Meeting this control would mean a cycle, so it throws before any
  // link changes.
  for (TPRControl* p = parent; p; p = p->parent_)
    if (p == this) throw PdfException("a control cannot be its own parent");
  if (parent_) Erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

TPRPage* PageOf(const TPRControl* control) {
  for (const TPRControl* c = control; c; c = c->Parent())
    if (auto* page = dynamic_cast<const TPRPage*>(c)) return const_cast<TPRPage*>(page);
  return nullptr;
}

// ---- page

TPRPage::TPRPage(TPRControl* owner) : TPRControl(owner), scratch_(std::make_unique<TPdfDoc>()) {
  Width = 596;
  Height = 842;
  scratch_->NewDoc();
  scratch_->AddPage();
  scratch_->Canvas().NoOutput = true;
}

TPRPage::~TPRPage() = default;

void TPRPage::SetMargin(int index, int v) {
  if (v < 0 || v == margins_[index]) return;
  // Every margin is checked against half the width: with Width 596, a margin of 297 is taken and
  // 298 is not.
  if (v >= Width / 2.0) return;
  margins_[index] = v;  // children are aligned only on a shown page
}

void TPRPage::Print(TPRCanvas& canvas) {
  canvas.PdfCanvas->SetPageHeight(Height);
  canvas.PdfCanvas->SetPageWidth(Width);
  if (OnPrintPage) OnPrintPage(this, canvas);
  // Iterates over a copy, so printing can change the child list without breaking the loop.
  const std::vector<TPRControl*> children = Children();
  for (TPRControl* child : children)
    if (auto* panel = dynamic_cast<TPRPanel*>(child)) panel->Print(canvas, panel->BoundsRect());
}

// ---- panels

TPRPanel::TPRPanel(TPRControl* owner) : TPRControl(owner) {
  Width = 185;
  Height = 100;
}

void TPRPanel::Print(TPRCanvas& canvas, const Rect& rect) {
  const std::vector<TPRControl*> children = Children();
  for (TPRControl* child : children) {
    Rect r = child->BoundsRect();
    // Child bounds are relative to the panel: a child at (10, 20) inside a panel printed at (50,
    // 100) prints at (60, 120).
    r.Left += rect.Left, r.Right += rect.Left, r.Top += rect.Top, r.Bottom += rect.Top;
    if (auto* panel = dynamic_cast<TPRPanel*>(child))
      panel->Print(canvas, r);
    else if (auto* item = dynamic_cast<TPRItem*>(child); item && item->Printable)
      item->Print(canvas, r);
  }
}

void TPRLayoutPanel::Print(TPRCanvas& canvas, const Rect& rect) {
  if (BeforePrint) BeforePrint(this, canvas, rect);
  TPRPanel::Print(canvas, rect);
  if (AfterPrint) AfterPrint(this, canvas, rect);
}

void TPRLayoutPanel::CheckParent(TPRControl* parent) const {
  if (!parent || dynamic_cast<TPRPanel*>(parent) || dynamic_cast<TPRPage*>(parent)) return;
  throw PdfException(std::string("TPRPage can not set on ") + parent->ClassName());
}

// ---- items

TPRItem::TPRItem(TPRControl* owner) : TPRControl(owner) {
  Width = 100;
  Height = 30;
}

// Prints nothing; subclasses do the drawing.
void TPRItem::Print(TPRCanvas&, const Rect&) {}

void TPRItem::CheckParent(TPRControl* parent) const {
  if (!parent || dynamic_cast<TPRPanel*>(parent)) return;
  throw PdfException("this component must set on TPRPanel");
}

}  // namespace vexlo
