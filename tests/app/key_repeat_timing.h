#pragma once
// The X server's auto-repeat timing of the core keyboard, read from its XKB controls
// (no Qt: the tests that hold keys under Xvfb ask for it to know how long a hold lasts).
#include <optional>

namespace vexlo::test {

struct KeyRepeatTiming {
  unsigned delayMs = 0;     // from a key's press to its first repeat
  unsigned intervalMs = 0;  // between two repeats
};

// The timing of the X server $DISPLAY names, through a connection of its own; nullopt
// when the server cannot be reached or has no XKB.
std::optional<KeyRepeatTiming> ServerKeyRepeat();

}  // namespace vexlo::test
