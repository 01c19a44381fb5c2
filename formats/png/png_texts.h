#pragma once
// Message texts of the PNG picture class, by message id. The texts are shown to users as they
// stand; do not correct them.

#include <string>

namespace vexlo {

enum PngMessage : int {
  kPngIncompatibleChunks = 64944,
  kPngUnexpectedEnd = 64945,
  kPngNoImageData = 64946,
  kPngCannotResize = 64947,
  kPngOutOfMemory = 64948,
  kPngHeaderNotPresent = 64949,
  kPngInvalidCrc = 64964,
  kPngInvalidIhdr = 64965,
  kPngMissingMultipleIdat = 64966,
  kPngZlibError = 64967,
  kPngInvalidPalette = 64968,
  kPngInvalidFileHeader = 64969,
  kPngIhdrNotFirst = 64970,
  kPngSizeExceeds = 64971,
  kPngNoSuchPaletteEntry = 64972,
  kPngUnknownCriticalChunk = 64973,
  kPngUnknownCompression = 64974,
  kPngUnknownInterlace = 64975,
  // Added here: compression failures on the save path (the ids above are all reader texts).
  kPngDeflateError = 64976,
  kPngEmptyBitmap = 64977,
};

// The text of a message id; an unknown id gives an empty string.
std::string PngText(int id);

// Description of a zlib result code as appended to kPngZlibError ("data error (-3)").
std::string ZlibErrorDescription(int code);

}  // namespace vexlo
