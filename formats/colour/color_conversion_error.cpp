/*
 * Turns the colour manager's four message numbers into their texts and throws
 * EColorConversionError carrying that text; any other number gives an empty text.
 */
#include "formats/colour/color_conversion_error.h"

namespace vexlo {

const char* ColorConversionMessage(int id) {
  switch (id) {
    case kColorMessageIndexedMismatch:
      return "Conversion between indexed and non-indexed pixel formats is not supported.";
    case kColorMessageNoMethod: return "Color conversion failed. Could not find a proper method.";
    case kColorMessageBadDepth: return "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
    case kColorMessageBadSampleCount: return "Sample count per pixel does not correspond to the given color scheme.";
    default: return "";
  }
}

// Always throws, so callers use it as a guard that never falls through.
void RaiseColorConversionError(int id) { throw EColorConversionError(ColorConversionMessage(id)); }

}  // namespace vexlo
