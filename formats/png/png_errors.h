#pragma once
// Exception classes of the PNG picture class. Each carries one of the texts of png_texts.h;
// every PNG error is raised through RaisePngError.

#include <string>

#include "formats/png/png_texts.h"
#include "platform/exceptions.h"

namespace vexlo {

#define VEXLO_PNG_EXCEPTION(Name)                                  \
  class Name : public Exception {                                  \
   public:                                                         \
    explicit Name(const std::string& message) : Exception(message) {} \
  };

VEXLO_PNG_EXCEPTION(EPngError)
VEXLO_PNG_EXCEPTION(EPngUnexpectedEnd)
VEXLO_PNG_EXCEPTION(EPNGNoImageData)
VEXLO_PNG_EXCEPTION(EPNGOutMemory)
VEXLO_PNG_EXCEPTION(EPNGHeaderNotPresent)
VEXLO_PNG_EXCEPTION(EPngInvalidCRC)
VEXLO_PNG_EXCEPTION(EPngInvalidIHDR)
VEXLO_PNG_EXCEPTION(EPNGMissingMultipleIDAT)
VEXLO_PNG_EXCEPTION(EPNGZLIBError)
VEXLO_PNG_EXCEPTION(EPNGInvalidPalette)
VEXLO_PNG_EXCEPTION(EPNGInvalidFileHeader)
VEXLO_PNG_EXCEPTION(EPNGIHDRNotFirst)
VEXLO_PNG_EXCEPTION(EPNGSizeExceeds)
VEXLO_PNG_EXCEPTION(EPNGUnknownCriticalChunk)
VEXLO_PNG_EXCEPTION(EPNGUnknownCompression)
VEXLO_PNG_EXCEPTION(EPNGUnknownInterlace)

#undef VEXLO_PNG_EXCEPTION

// Raises E with the text of message id, followed by suffix (the zlib descriptions).
template <class E>
[[noreturn]] void RaisePngError(int id, const std::string& suffix = {}) {
  throw E(PngText(id) + suffix);
}

}  // namespace vexlo
