#include "app/common/key_auto_repeat.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After the Qt headers: Xlib's macros (None, Bool, KeyPress ...) would clash with them.
#include <X11/XKBlib.h>

namespace vexlo {

bool UseDetectableAutoRepeat() {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr) return false;
  Bool supported = False;
  XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
  return supported == True;
#else
  return false;
#endif
}

}  // namespace vexlo
