/*
 * Minimises and restores all of the program's top-level windows as one, through a single
 * long-lived Minimizer holding a MinimizedWindows record. Minimize passes the current window
 * states to the record, minimises only the windows it returns and filters their events. A state
 * change that leaves a recorded window no longer minimised, such as a restore from the task bar,
 * runs Restore for the rest. Restore removes the filters first, and restoring_ keeps its own state
 * changes from re-entering it.
 */
#include "app/common/minimize_application.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "app/common/minimized_windows.h"

namespace vexlo {

namespace {

// The widget's address serves as its id; ids are only compared with those of live widgets.
WindowId IdOf(const QWidget* w) { return reinterpret_cast<WindowId>(w); }

bool IsProgramWindow(const QWidget* w) {
  if (!w->isWindow()) return false;
  switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return false;
    default: return true;
  }
}

// The program's top-level windows, the active one first.
std::vector<QWidget*> ProgramWindows() {
  std::vector<QWidget*> windows;
  QWidget* active = QApplication::activeWindow();
  // Active first, so the record's reverse order in Restore brings it back last, on top.
  if (active && IsProgramWindow(active)) windows.push_back(active);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != active && IsProgramWindow(w)) windows.push_back(w);
  return windows;
}

std::vector<TopLevelState> StatesOf(const std::vector<QWidget*>& windows) {
  std::vector<TopLevelState> states;
  for (QWidget* w : windows) states.push_back({IdOf(w), w->isVisible(), w->isMinimized()});
  return states;
}

// Holds the record and watches the recorded windows for a restore by the user.
class Minimizer : public QObject {
 public:
  void Minimize() {
    const std::vector<QWidget*> windows = ProgramWindows();
    const std::vector<WindowId> now = book_.Minimize(StatesOf(windows));
    for (QWidget* w : windows) {
      if (std::find(now.begin(), now.end(), IdOf(w)) == now.end()) continue;
      w->installEventFilter(this);
      w->showMinimized();
    }
  }

  void Restore() {
    if (restoring_) return;
    restoring_ = true;
    const std::vector<QWidget*> windows = ProgramWindows();
    for (QWidget* w : windows) w->removeEventFilter(this);
    const std::vector<WindowId> back = book_.Restore(StatesOf(windows));
    QWidget* last = nullptr;
    for (WindowId id : back)
      for (QWidget* w : windows)
        if (IdOf(w) == id) {
          // Clears only the minimised bit, so maximised or full-screen state survives.
          w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
          w->show();
          last = w;
        }
    if (last) {
      last->raise();
      last->activateWindow();
    }
    restoring_ = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && !restoring_) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && !w->isMinimized() && book_.Contains(IdOf(w))) Restore();
    }
    // Returns false so the watched window still gets every event.
    return false;
  }

 private:
  MinimizedWindows book_;
  bool restoring_ = false;
};

Minimizer& TheMinimizer() {
  static Minimizer* minimizer = new Minimizer;  // lives as long as the program
  return *minimizer;
}

}  // namespace

void MinimizeApplication() { TheMinimizer().Minimize(); }

void RestoreApplication() { TheMinimizer().Restore(); }

}  // namespace vexlo
