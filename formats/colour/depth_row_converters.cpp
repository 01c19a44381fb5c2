// Row converters that only change the order and depth of samples: RGB and BGR with or
// without alpha, grey, 16-bit indices and packed values of 1 to 8 bits.
#include <algorithm>
#include <cstring>

#include "formats/colour/color_row_converters.h"
#include "formats/colour/pixel_scheme.h"
#include "formats/colour/row_walk.h"

namespace vexlo {

using namespace row_walk;

namespace {

// One sample through the depth conversion: 8 to 8 and 16 to 8 pass the gamma ramp; 8 to 16
// scales the ramped value and is byte-swapped with the source option; 16 to 16 keeps it.
template <int SB, int TB, bool Swap>
inline void Depth(const uint8_t* src, uint8_t* dst, const uint8_t* ramp) {
  const unsigned v = Read<SB, Swap>(src);
  if constexpr (TB == 8) {
    dst[0] = ramp[SB == 8 ? v : To8(v)];
  } else if constexpr (SB == 8) {
    unsigned x = To16(ramp[v]);
    if constexpr (Swap) x = __builtin_bswap16(uint16_t(x));
    Write16(dst, x);
  } else {
    Write16(dst, v);
  }
}

template <int SB, int TB, bool Swap, bool Reverse>
struct RgbRow {
  static void Run(const RowSettings& s, const RowJob& job) {
    constexpr int sbytes = SB / 8, tbytes = TB / 8;
    const bool source_alpha = s.SourceOptions & AlphaOption;
    const bool target_alpha = s.TargetOptions & AlphaOption;
    const bool copy_alpha = source_alpha && target_alpha;
    const uint8_t* ramp = s.Gamma;
    const uint8_t* identity = IdentityRamp();
    Streams st = Open(s, job, source_alpha ? 4 : 3, sbytes);
    Walk(job, (target_alpha ? 4 : 3) * tbytes, st, [&](const Streams& in, uint8_t* t) {
      for (int k = 0; k < 3; ++k) Depth<SB, TB, Swap>(in.at(Reverse ? 2 - k : k), t + k * tbytes, ramp);
      if (copy_alpha) Depth<SB, TB, Swap>(in.at(3), t + 3 * tbytes, identity);
    });
  }
};

// The first sample of each pixel (an alpha sample is stepped over) to one target sample.
template <int SB, int TB, bool Swap, bool>
struct GreyRow {
  static void Run(const RowSettings& s, const RowJob& job) {
    Streams st = Open(s, job, 1, SB / 8);
    const uint8_t* ramp = s.Gamma;
    Walk(job, TB / 8, st, [&](const Streams& in, uint8_t* t) { Depth<SB, TB, Swap>(in.at(0), t, ramp); });
  }
};

// 16-bit indices: 16 to 16 copied (swapped with the option), 16 to 8 and 8 to 16 scaled.
template <int SB, int TB, bool Swap, bool>
struct Indexed16Row {
  static void Run(const RowSettings&, const RowJob& job) {
    const uint8_t* src = job.Source[0];
    uint8_t selector = 0x80;
    size_t si = 0;
    for (int i = 0; i < job.Count; ++i) {
      if (job.Mask & selector) {
        const unsigned v = Read<SB, Swap>(src + si * (SB / 8));
        ++si;
        uint8_t* t = job.Target + size_t(i) * (TB / 8);
        if constexpr (SB == 16 && TB == 8)
          t[0] = uint8_t(To8(v));
        else if constexpr (SB == 8 && TB == 16)
          Write16(t, To16(v));
        else
          WriteSample<TB>(t, v);
      }
      selector = uint8_t((selector >> 1) | (selector << 7));
    }
  }
};

// The Bits-bit value at bit position Pos of P, most significant bits first (Bits <= 8).
inline unsigned GetBits(const uint8_t* p, size_t pos, int bits) {
  const size_t byte = pos >> 3;
  const int shift = int(pos & 7);
  unsigned window = unsigned(p[byte]) << 8;
  if (shift + bits > 8) window |= p[byte + 1];
  return (window >> (16 - shift - bits)) & ((1u << bits) - 1);
}

inline void PutBits(uint8_t* p, size_t pos, int bits, unsigned value) {
  const size_t byte = pos >> 3;
  const int shift = int(pos & 7);
  const int spill = shift + bits - 8;  // bits that land in the next byte
  const unsigned mask = (1u << bits) - 1;
  if (spill <= 0) {
    const int down = -spill;
    p[byte] = uint8_t((p[byte] & ~(mask << down)) | ((value & mask) << down));
  } else {
    p[byte] = uint8_t((p[byte] & ~(mask >> spill)) | ((value & mask) >> spill));
    const int up = 8 - spill;
    p[byte + 1] = uint8_t((p[byte + 1] & ~((mask << up) & 0xFF)) | ((value << up) & 0xFF));
  }
}

void PackedRow(const RowSettings& s, const RowJob& job) {
  const int sb = s.SourceBits, tb = s.TargetBits;
  const uint8_t* src = job.Source[0];
  if (job.Count <= 0) return;
  if (sb == tb && job.Mask == 255) {
    std::memcpy(job.Target, src, (size_t(job.Count) * sb + 7) / 8);
    return;
  }
  const unsigned smax = (1u << sb) - 1, tmax = (1u << tb) - 1;
  uint8_t selector = 0x80;
  size_t spos = 0;
  for (int i = 0; i < job.Count; ++i) {
    if (job.Mask & selector) {
      const unsigned v = GetBits(src, spos, sb);
      spos += size_t(sb);
      PutBits(job.Target, size_t(i) * tb, tb, v * tmax / smax);
    }
    selector = uint8_t((selector >> 1) | (selector << 7));
  }
}

}  // namespace

RowConverter RgbFamilyConverter(bool reverse, int source_bits, int target_bits, bool byte_swap) {
  return PickDepths<RgbRow>(reverse, source_bits, target_bits, byte_swap);
}

RowConverter GreyConverter(int source_bits, int target_bits, bool byte_swap) {
  return PickDepths<GreyRow>(false, source_bits, target_bits, byte_swap);
}

RowConverter Indexed16Converter(int source_bits, int target_bits, bool byte_swap) {
  if (source_bits != 16 && target_bits != 16) return nullptr;
  return PickDepths<Indexed16Row>(false, source_bits, target_bits, byte_swap);
}

RowConverter PackedConverter(int source_bits, int target_bits) {
  if (source_bits < 1 || source_bits > 8 || target_bits < 1 || target_bits > 8) return nullptr;
  return &PackedRow;
}

}  // namespace vexlo
