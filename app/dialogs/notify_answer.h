#pragma once
// The confirmation box's answer: 0 until one of its buttons is used, 1 for Ok, 2 for
// Cancel (its close glyph too). Only 1 confirms; closing the box any other way leaves 0.
#include <cstdint>

namespace vexlo {

inline constexpr uint8_t kNotifyNoAnswer = 0;
inline constexpr uint8_t kNotifyOk = 1;
inline constexpr uint8_t kNotifyCancel = 2;

inline bool NotifyConfirmed(uint8_t answer) { return answer == kNotifyOk; }

}  // namespace vexlo
