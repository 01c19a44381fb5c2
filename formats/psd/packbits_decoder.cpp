/*
 * PackBits expansion into a row of known size; the decoder class forwards Decode to it and encodes
 * nothing.
 */
#include "formats/psd/packbits_decoder.h"

#include <algorithm>
#include <cstring>

namespace vexlo {

int64_t UnpackBitsRow(const uint8_t* source, uint8_t* dest, int64_t packed_size, int64_t unpacked_size) {
  int64_t in = 0, out = 0;
  while (out < unpacked_size && in < packed_size) {
    const int n = int8_t(source[in++]);
    if (n >= 0) {
      // A literal run is cut to what both buffers still hold, but In still skips all n + 1 bytes,
      // so a run the source truncates ends the loop: n = 5 with 3 bytes left copies 3.
      const int64_t count = std::min({int64_t(n) + 1, unpacked_size - out, packed_size - in});
      std::memcpy(dest + out, source + in, size_t(count));
      in += n + 1;
      out += count;
    } else if (n != -128) {
      // A repeat control byte with no byte after it ends decoding.
      if (in >= packed_size) break;
      const int64_t count = std::min(int64_t(1 - n), unpacked_size - out);
      std::memset(dest + out, source[in], size_t(count));
      ++in;
      out += count;
    }
  }
  return out;
}

int64_t TPackbitsRLEDecoder::Decode(const uint8_t* source, uint8_t* dest, int64_t packed_size,
                                     int64_t unpacked_size) {
  return UnpackBitsRow(source, dest, packed_size, unpacked_size);
}

int64_t TPackbitsRLEDecoder::Encode(const uint8_t*, uint8_t*, int64_t) { return 0; }

}  // namespace vexlo
