#pragma once
// The walk shared by the row converters (see color_row_converters.h): sample streams that
// advance together, the selector mask, and 8- and 16-bit sample access.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/colour/color_row_converters.h"

namespace vexlo::row_walk {

// Up to four source sample streams read at a common byte offset.
struct Streams {
  const uint8_t* base[4] = {};
  size_t offset = 0;
  size_t step = 0;  // bytes per converted pixel
  const uint8_t* at(int k) const { return base[k] + offset; }
};

// Streams of Samples samples of SampleBytes bytes each over the job's source.
inline Streams Open(const RowSettings& s, const RowJob& job, int samples, int sample_bytes) {
  Streams st;
  for (int k = 0; k < samples && k < 4; ++k)
    st.base[k] = job.Planes == 1 ? job.Source[0] + k * sample_bytes : job.Source[k];
  st.step = size_t(job.Planes == 1 ? s.SourceSamples * sample_bytes : sample_bytes);
  return st;
}

// Calls convert(streams, target pixel) for every selected pixel.
template <typename Convert>
void Walk(const RowJob& job, int target_pixel_bytes, Streams& st, Convert&& convert) {
  uint8_t selector = 0x80;
  uint8_t* t = job.Target;
  for (int i = 0; i < job.Count; ++i, t += target_pixel_bytes) {
    if (job.Mask & selector) {
      convert(static_cast<const Streams&>(st), t);
      st.offset += st.step;
    }
    selector = uint8_t((selector >> 1) | (selector << 7));
  }
}

template <int Bits, bool Swap>
inline unsigned Read(const uint8_t* p) {
  if constexpr (Bits == 8) {
    return p[0];
  } else {
    uint16_t v;
    std::memcpy(&v, p, 2);
    if constexpr (Swap) v = __builtin_bswap16(v);
    return v;
  }
}

inline void Write16(uint8_t* p, unsigned v) {
  const uint16_t w = uint16_t(v);
  std::memcpy(p, &w, 2);
}

template <int Bits>
inline void WriteSample(uint8_t* p, unsigned v) {
  if constexpr (Bits == 8)
    p[0] = uint8_t(v);
  else
    Write16(p, v);
}

inline int Clamp255(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); }
inline unsigned Clamp65535(int64_t v) { return v < 0 ? 0u : v > 65535 ? 65535u : unsigned(v); }

// 16 to 8 and 8 to 16 bits, truncating.
inline unsigned To8(unsigned v16) { return v16 * 255 / 65535; }
inline unsigned To16(unsigned v8) { return v8 * 65535 / 255; }

}  // namespace vexlo::row_walk

namespace vexlo::row_walk {

// The gamma ramp of a target without GammaOption.
inline const uint8_t* IdentityRamp() {
  static const auto table = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
    return t;
  }();
  return table.data();
}

// The instance of Conv<SourceBits, TargetBits, ByteSwap, Flag>::Run for run-time values;
// nullptr unless both depths are 8 or 16.
template <template <int, int, bool, bool> class Conv>
RowConverter PickDepths(bool flag, int source_bits, int target_bits, bool byte_swap) {
  if ((source_bits != 8 && source_bits != 16) || (target_bits != 8 && target_bits != 16)) return nullptr;
  auto pick = [&]<int SB, int TB>() -> RowConverter {
    if (byte_swap) return flag ? &Conv<SB, TB, true, true>::Run : &Conv<SB, TB, true, false>::Run;
    return flag ? &Conv<SB, TB, false, true>::Run : &Conv<SB, TB, false, false>::Run;
  };
  if (source_bits == 8) return target_bits == 8 ? pick.template operator()<8, 8>() : pick.template operator()<8, 16>();
  return target_bits == 8 ? pick.template operator()<16, 8>() : pick.template operator()<16, 16>();
}

}  // namespace vexlo::row_walk
