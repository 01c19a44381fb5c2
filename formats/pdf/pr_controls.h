#pragma once
// The report layer's controls as a plain component tree (no windows): a page holds panels,
// panels hold panels and printable items. Positions and sizes are pixels taken one to one as
// PDF points, origin top left. An owner frees what it owns; a parent lists its children.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rect.h"

namespace vexlo {

class TPdfCanvas;
class TPdfDoc;

// What a page prints on: the document's page canvas, set by the report before a page prints.
struct TPRCanvas {
  TPdfCanvas* PdfCanvas = nullptr;
};

enum TPRAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TPRControl {
 public:
  // owner (may be null) frees this control with itself.
  explicit TPRControl(TPRControl* owner);
  virtual ~TPRControl();
  TPRControl(const TPRControl&) = delete;
  TPRControl& operator=(const TPRControl&) = delete;

  virtual const char* ClassName() const = 0;
  TPRControl* Owner() const { return owner_; }
  TPRControl* Parent() const { return parent_; }
  // Checks the placement rules of the class, then moves the control under parent (or none).
  void SetParent(TPRControl* parent);
  const std::vector<TPRControl*>& Children() const { return children_; }
  Rect BoundsRect() const { return Bounds(Left, Top, Width, Height); }

  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TPRAlign Align = alNone;

 protected:
  // Throws when parent may not hold this control.
  virtual void CheckParent(TPRControl* parent) const;

 private:
  TPRControl* owner_;
  TPRControl* parent_ = nullptr;
  std::vector<TPRControl*> owned_;
  std::vector<TPRControl*> children_;
};

class TPRPage;
using TPRPrintPageEvent = std::function<void(TPRPage* sender, TPRCanvas& canvas)>;

class TPRPanel;
using TPRPrintPanelEvent = std::function<void(TPRPanel* sender, TPRCanvas& canvas, const Rect& rect)>;

class TPRPage : public TPRControl {
 public:
  // 596 x 842, margins 32.
  explicit TPRPage(TPRControl* owner = nullptr);
  ~TPRPage() override;
  const char* ClassName() const override { return "TPRPage"; }

  int MarginTop() const { return margins_[0]; }
  int MarginLeft() const { return margins_[1]; }
  int MarginRight() const { return margins_[2]; }
  int MarginBottom() const { return margins_[3]; }
  // A margin is taken only when it is not negative and below half of the page's width.
  void SetMarginTop(int v) { SetMargin(0, v); }
  void SetMarginLeft(int v) { SetMargin(1, v); }
  void SetMarginRight(int v) { SetMargin(2, v); }
  void SetMarginBottom(int v) { SetMargin(3, v); }

  // Sets the current PDF page's MediaBox to this page's size, calls OnPrintPage, then prints
  // the child panels in child order with their bounds.
  void Print(TPRCanvas& canvas);

  TPRPrintPageEvent OnPrintPage;
  bool Visible = true;

 private:
  void SetMargin(int index, int v);
  int margins_[4] = {32, 32, 32, 32};
  std::unique_ptr<TPdfDoc> scratch_;  // design-time sheet; never written
};

class TPRPanel : public TPRControl {
 public:
  // 100 high.
  explicit TPRPanel(TPRControl* owner = nullptr);
  const char* ClassName() const override { return "TPRPanel"; }
  // Prints children in child order, their bounds offset by rect's top left; items only when
  // Printable.
  virtual void Print(TPRCanvas& canvas, const Rect& rect);
};

class TPRLayoutPanel : public TPRPanel {
 public:
  using TPRPanel::TPRPanel;
  const char* ClassName() const override { return "TPRLayoutPanel"; }
  void Print(TPRCanvas& canvas, const Rect& rect) override;
  TPRPrintPanelEvent BeforePrint;
  TPRPrintPanelEvent AfterPrint;

 protected:
  // Nothing, a TPRPanel or a TPRPage; Exception "TPRPage can not set on <class>" otherwise.
  void CheckParent(TPRControl* parent) const override;
};

class TPRItem : public TPRControl {
 public:
  // 100 x 30, printable.
  explicit TPRItem(TPRControl* owner = nullptr);
  const char* ClassName() const override { return "TPRItem"; }
  virtual void Print(TPRCanvas& canvas, const Rect& rect);
  bool Printable = true;

 protected:
  // Nothing or a TPRPanel; Exception "this component must set on TPRPanel" otherwise.
  void CheckParent(TPRControl* parent) const override;
};

// The page that holds control, walking up the parents; null when there is none.
TPRPage* PageOf(const TPRControl* control);

}  // namespace vexlo
