#pragma once
// Result codes of the video surface and their texts, in the words of the DirectDraw
// reference, and the exception that carries them.
#include <cstdint>
#include <string>

#include "platform/exceptions.h"

namespace vexlo {

inline constexpr uint32_t kDDOk = 0;
inline constexpr uint32_t kDDErrGeneric = 0x80004005u;
inline constexpr uint32_t kDDErrInvalidParams = 0x80070057u;
inline constexpr uint32_t kDDErrInvalidPixelFormat = 0x88760091u;
inline constexpr uint32_t kDDErrSurfaceLost = 0x887601C2u;

// The text of a result code; codes outside the table read "DirectDraw error " and the
// code as eight upper-case hex digits.
std::string DirectDrawErrorText(uint32_t result);

// The text of a failed creation of the DirectDraw object.
std::string DirectDrawCreationErrorText(uint32_t result);

class EDirectDrawError : public Exception {
 public:
  explicit EDirectDrawError(uint32_t result)
      : Exception(DirectDrawErrorText(result)), result_(result) {}
  uint32_t result() const { return result_; }

 private:
  uint32_t result_;
};

// Throws EDirectDrawError for any result but kDDOk.
void CheckDirectDraw(uint32_t result);

}  // namespace vexlo
