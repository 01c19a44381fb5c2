#pragma once
// The colour manager's exception and its four messages.
#include <string>

#include "platform/exceptions.h"

namespace vexlo {

class EColorConversionError : public Exception {
 public:
  using Exception::Exception;
};

// Message numbers of the colour manager.
inline constexpr int kColorMessageIndexedMismatch = 64952;
inline constexpr int kColorMessageNoMethod = 64953;
inline constexpr int kColorMessageBadDepth = 64954;
inline constexpr int kColorMessageBadSampleCount = 64955;

// The text of message Id ("" for numbers that are not the colour manager's).
const char* ColorConversionMessage(int id);
[[noreturn]] void RaiseColorConversionError(int id);

}  // namespace vexlo
