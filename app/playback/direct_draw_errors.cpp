/*
 * Maps result codes of the video surface to message texts by a linear search of the included
 * table, with a formatted hex fallback, and turns any result other than kDDOk into an
 * EDirectDrawError whose message comes from that same lookup.
 */
#include "app/playback/direct_draw_errors.h"

#include <cstdio>
#include <iterator>

namespace vexlo {

namespace {

struct ErrorText {
  uint32_t code;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
#include "app/playback/direct_draw_error_table.inc"
};

}  // namespace

std::string DirectDrawErrorText(uint32_t result) {
  for (const auto& e : kErrorTexts)
    if (e.code == result) return e.text;
  // 32 bytes hold the 17-character prefix, eight hex digits and the terminator (26 bytes).
  char text[32];
  std::snprintf(text, sizeof text, "DirectDraw error %.8X", static_cast<unsigned>(result));
  return text;
}

std::string DirectDrawCreationErrorText(uint32_t result) {
  switch (result) {
    case 0x8000FFFFu: return "Unexpected error occurred";
    case 0x80040110u: return "Class cannot be created as part of an aggregate";
    case 0x80040154u: return "Class is not registered in the registration database";
    case 0x8007000Eu: return "Out of memory";
    case 0x80070057u: return "One or more arguments are invalid";
    default: return "Error creating interface";
  }
}

void CheckDirectDraw(uint32_t result) {
  if (result != kDDOk) throw EDirectDrawError(result);
}

}  // namespace vexlo
