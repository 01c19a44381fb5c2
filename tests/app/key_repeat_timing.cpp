/*
 * Opens its own XKB connection to the default display, reads the core keyboard's repeat delay and
 * interval, closes the connection, and returns nullopt when either step fails.
 */
#include "app/key_repeat_timing.h"

#include <X11/XKBlib.h>

namespace vexlo::test {

std::optional<KeyRepeatTiming> ServerKeyRepeat() {
  int event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  int reason = 0;
  Display* display = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
  if (display == nullptr) return std::nullopt;
  unsigned delay = 0, interval = 0;
  const bool read = XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval) == True;
  // The display is closed before the result is checked, so both paths release it.
  XCloseDisplay(display);
  if (!read) return std::nullopt;
  return KeyRepeatTiming{delay, interval};
}

}  // namespace vexlo::test
