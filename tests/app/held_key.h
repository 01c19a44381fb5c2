#pragma once
// The key events a window gets for a key held down: the real press, auto-repeats in one
// of the two forms Qt delivers them on X11, then the real release.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vexlo::test {

enum class AutoRepeat {
  ReleasePressPairs,  // the X server's plain auto-repeat: a release and a press per repeat
  PressesOnly,        // detectable auto-repeat: presses only
};

inline void SendKey(QWidget* window, QEvent::Type type, int key, bool autoRepeat) {
  QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(window, &event);
}

inline void SendHeldKey(QWidget* window, int key, int repeats, AutoRepeat form) {
  SendKey(window, QEvent::KeyPress, key, false);
  for (int i = 0; i < repeats; ++i) {
    if (form == AutoRepeat::ReleasePressPairs) SendKey(window, QEvent::KeyRelease, key, true);
    SendKey(window, QEvent::KeyPress, key, true);
  }
  SendKey(window, QEvent::KeyRelease, key, false);
}

}  // namespace vexlo::test
