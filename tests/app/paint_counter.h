#pragma once
// Counts the paint events a widget receives, for tests that wait for a repaint.
#include <QEvent>
#include <QObject>

namespace vexlo::test {

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QObject* widget) { widget->installEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  int count_ = 0;
};

}  // namespace vexlo::test
