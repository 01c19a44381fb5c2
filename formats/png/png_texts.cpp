/*
 * Maps PNG message ids and zlib result codes to the English texts shown to users. PngText switches
 * over the PngMessage ids, and ZlibErrorDescription switches over zlib's result codes, giving each
 * code's name followed by the number in parentheses. Both return an empty string for any value
 * they do not list. The inflate and deflate texts end with a line break and a "Description: "
 * label, after which a description of the failure can follow.
 */
#include "formats/png/png_texts.h"

namespace vexlo {

// Every case returns a literal, so a new PngMessage value needs its own case here or its text is
// empty.
std::string PngText(int id) {
  switch (id) {
    case kPngIncompatibleChunks:
      return "The chunks must be compatible to be assigned.";
    case kPngUnexpectedEnd:
      return "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end "
             "of the file.";
    case kPngNoImageData:
      return "This \"Portable Network Graphics\" image contains no data.";
    case kPngCannotResize:
      return "The \"Portable Network Graphics\" image can not be resize by changing width and height "
             "properties. Try assigning the image from a bitmap.";
    case kPngOutOfMemory:
      return "Some operation could not be performed because the system is out of resources. Close some "
             "windows and try again.";
    case kPngHeaderNotPresent:
      return "This operation is not valid because the current image contains no valid header.";
    case kPngInvalidCrc:
      return "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of "
             "data (crc error)";
    case kPngInvalidIhdr:
      return "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of "
             "data (ihdr) might be corrupted";
    case kPngMissingMultipleIdat:
      return "This \"Portable Network Graphics\" image is invalid because it has missing image parts.";
    case kPngZlibError:
      // The text ends in a carriage return, a line feed and the "Description: " label with a
      // trailing space, so a zlib description can be appended directly.
      return "Could not decompress the image because it contains invalid compressed data.\r\n Description: ";
    case kPngInvalidPalette:
      return "The \"Portable Network Graphics\" image contains an invalid palette.";
    case kPngInvalidFileHeader:
      return "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an "
             "invalid header. This file may be corruped, try obtaining it again.";
    case kPngIhdrNotFirst:
      return "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR "
             "chunk is not the first)";
    case kPngSizeExceeds:
      return "This \"Portable Network Graphics\" image is not supported because either it's width or height "
             "exceeds the maximum size, which is 65535 pixels length.";
    case kPngNoSuchPaletteEntry:
      return "There is no such palette entry.";
    case kPngUnknownCriticalChunk:
      return "This \"Portable Network Graphics\" image contains an unknown critical part which could not be "
             "decoded.";
    case kPngUnknownCompression:
      return "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which "
             "could not be decoded.";
    case kPngUnknownInterlace:
      return "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be "
             "decoded.";
    case kPngDeflateError:
      // The save path has the same trailing label as the inflate text above.
      return "Could not compress the image data.\r\n Description: ";
    case kPngEmptyBitmap:
      return "A \"Portable Network Graphics\" image can not be made from a bitmap without pixels.";
    default:
      return {};
  }
}

// The cases are zlib's result codes: -6 Z_VERSION_ERROR, -5 Z_BUF_ERROR, -4 Z_MEM_ERROR, -3
// Z_DATA_ERROR, -2 Z_STREAM_ERROR, -1 Z_ERRNO, 0 Z_OK, 1 Z_STREAM_END and 2 Z_NEED_DICT; any other
// value gives an empty string.
std::string ZlibErrorDescription(int code) {
  switch (code) {
    case -6: return "incompatible version (-6)";
    case -5: return "buffer error (-5)";
    case -4: return "insufficient memory (-4)";
    case -3: return "data error (-3)";
    case -2: return "stream error (-2)";
    case -1: return "file error (-1)";
    // Z_OK has no name here, only its number.
    case 0: return "(0)";
    case 1: return "stream end (1)";
    case 2: return "need dictionary (2)";
    default: return {};
  }
}

}  // namespace vexlo
