// Row converters between colour models: CMYK, CIELab, YCbCr and PhotoYCC to RGB or BGR.
// A target alpha sample is left untouched by all of them.
#include <cmath>
#include <cstdint>

#include "formats/colour/color_row_converters.h"
#include "formats/colour/pixel_scheme.h"
#include "formats/colour/row_walk.h"

namespace vexlo {

using namespace row_walk;

namespace {

// Writes red, green and blue (8-bit values) in the target's order and depth.
template <int TB, bool Bgr>
inline void PutRgb8(uint8_t* t, int red, int green, int blue) {
  // b is the byte size of one target sample. For a 16-bit target each 8-bit value is widened by
  // To16 with truncation, so 255 becomes 65535 and 128 becomes 32896.
  constexpr int b = TB / 8;
  const int first = Bgr ? blue : red, last = Bgr ? red : blue;
  if constexpr (TB == 8) {
    t[0] = uint8_t(first), t[1] = uint8_t(green), t[2] = uint8_t(last);
  } else {
    Write16(t, To16(unsigned(first))), Write16(t + b, To16(unsigned(green))), Write16(t + 2 * b, To16(unsigned(last)));
  }
}

// The values passed in are already on the 16-bit scale and are written unscaled. Bgr only swaps
// which of them goes first.
template <bool Bgr>
inline void PutRgb16(uint8_t* t, unsigned red, unsigned green, unsigned blue) {
  Write16(t, Bgr ? blue : red), Write16(t + 2, green), Write16(t + 4, Bgr ? red : blue);
}

// The size is 3 or 4 samples times the sample bytes; for example, 16-bit with alpha gives 8. The
// alpha slot only advances the target pointer.
inline int TargetPixelBytes(const RowSettings& s) {
  return ((s.TargetOptions & AlphaOption) ? 4 : 3) * (s.TargetBits / 8);
}

// 0 = no ink. Intermediates are 64-bit: c x k of two 16-bit values needs 32 unsigned bits.
template <int SB, int TB, bool Swap, bool Bgr>
struct CmykRow {
  // x - x*k/255 + k is the ink of x laid over black k, and the colour is 255 minus that. For
  // example, c=100 and k=100 give 100 - 39 + 100 = 161, so red is 94; c=255 and k=0 give red 0.
  static int Ink8(int64_t x, int64_t k) { return Clamp255(255 - (x - x * k / 255 + k)); }
  // The combined 16-bit ink is scaled to 0..255 before it is taken from 255.
  static int Ink16To8(int64_t x, int64_t k) { return Clamp255(255 - (x - x * k / 65535 + k) * 255 / 65535); }
  static unsigned Ink16(int64_t x, int64_t k) { return Clamp65535(65535 - (x - x * k / 65535 + k)); }

  static void Run(const RowSettings& s, const RowJob& job) {
    Streams st = Open(s, job, 4, SB / 8);
    Walk(job, TargetPixelBytes(s), st, [&](const Streams& in, uint8_t* t) {
      const int64_t c = Read<SB, Swap>(in.at(0)), m = Read<SB, Swap>(in.at(1));
      const int64_t y = Read<SB, Swap>(in.at(2)), k = Read<SB, Swap>(in.at(3));
      if constexpr (SB == 8)
        PutRgb8<TB, Bgr>(t, Ink8(c, k), Ink8(m, k), Ink8(y, k));
      else if constexpr (TB == 8)
        PutRgb8<8, Bgr>(t, Ink16To8(c, k), Ink16To8(m, k), Ink16To8(y, k));
      else
        PutRgb16<Bgr>(t, Ink16(c, k), Ink16(m, k), Ink16(y, k));
    });
  }
};

// Limiting v to -1..256 before rounding keeps the int64 conversion in range for huge or infinite
// values. A NaN comes out of fmin as 256 and so ends as 255.
inline int RoundClamp255(double v) { return Clamp255(int64_t(std::nearbyint(std::fmax(-1.0, std::fmin(v, 256.0))))); }

// 16-bit samples are taken on the 8-bit scale as real values: L / 257, a and b / 256.
template <int SB, int TB, bool Swap, bool Bgr>
struct LabRow {
  static void Run(const RowSettings& s, const RowJob& job) {
    const bool byte_range = s.SourceOptions & LabByteRangeOption;
    const bool chroma_offset = s.SourceOptions & LabChromaOffsetOption;
    Streams st = Open(s, job, 3, SB / 8);
    Walk(job, TargetPixelBytes(s), st, [&](const Streams& in, uint8_t* t) {
      const unsigned l = Read<SB, Swap>(in.at(0)), a = Read<SB, Swap>(in.at(1)), b = Read<SB, Swap>(in.at(2));
      double L, A, B;
      if constexpr (SB == 8) {
        L = l;
        // Without the offset option, an 8-bit a or b is a signed byte (0x80 is -128). With it, 128
        // stands for zero.
        A = chroma_offset ? double(a) - 128 : double(int8_t(a));
        B = chroma_offset ? double(b) - 128 : double(int8_t(b));
      } else {
        // Dividing L by 257 maps 65535 to 255. A 16-bit a and b become signed 8.8 fixed point.
        L = l / 257.0;
        A = chroma_offset ? a / 256.0 - 128 : int16_t(a) / 256.0;
        B = chroma_offset ? b / 256.0 - 128 : int16_t(b) / 256.0;
      }
      // A byte-range L of 0..255 is brought to 0..100.
      if (byte_range) L /= 2.55;
      const double fy = (L + 16) / 116;
      double X, Y, Z;
      // 7.9996 is 903.3 x 0.008856, the point where the cube law hands over to the linear part.
      // The linear divisors are 500 and 200 times 7.787.
      if (L >= 7.9996) {
        X = std::pow(A / 500 + fy, 3);
        Y = fy * fy * fy;
        Z = std::pow(fy - B / 200, 3);
      } else {
        Y = L / 903.3;
        X = A / 3893.5 + Y;
        Z = Y - B / 1557.4;
      }
      // XYZ goes to RGB on a 0..255 scale, even for a 16-bit target (PutRgb8 widens it). For
      // example, L=100 with a=b=0 gives X=Y=Z=1, so red is 255*0.999, which rounds to 255, and
      // green and blue are 255.
      const int red = RoundClamp255(255 * (2.998 * X - 1.458 * Y - 0.541 * Z));
      const int green = RoundClamp255(255 * (-0.952 * X + 1.893 * Y + 0.059 * Z));
      const int blue = RoundClamp255(255 * (0.099 * X - 0.198 * Y + 1.099 * Z));
      PutRgb8<TB, Bgr>(t, red, green, blue);
    });
  }
};

inline unsigned RoundClamp65535(double v) {
  return Clamp65535(int64_t(std::nearbyint(std::fmax(-1.0, std::fmin(v, 65536.0)))));
}

// Samples Y, Cb, Cr in that order (PhotoYCC: luma, blue difference, red difference).
template <int SB, int TB, bool Swap, bool Bgr>
struct YCbCrRow {
  static void Run(const RowSettings& s, const RowJob& job) {
    // Tables must be set for this converter, since it is dereferenced unconditionally.
    const YCbCrTables& tab = *s.Tables;
    Streams st = Open(s, job, 3, SB / 8);
    Walk(job, TargetPixelBytes(s), st, [&](const Streams& in, uint8_t* t) {
      const unsigned y = Read<SB, Swap>(in.at(0)), cb = Read<SB, Swap>(in.at(1)), cr = Read<SB, Swap>(in.at(2));
      if constexpr (SB == 16 && TB == 16) {
        // Only the 16-to-16 case computes in floating point with these fixed constants. Every
        // other depth pair goes through the 8-bit tables below.
        const double luma = 1.3584 * y, p = double(cb) - 40092, q = double(cr) - 35209;
        PutRgb16<Bgr>(t, RoundClamp65535(luma + 1.8215 * q), RoundClamp65535(luma - 0.9271435 * q - 0.4302726 * p),
                      RoundClamp65535(luma + 2.2179 * p));
      } else {
        // 16-bit samples are truncated to 8 bits so that they index the 256-entry tables.
        const int Y = int(SB == 8 ? y : To8(y));
        const int Cb = int(SB == 8 ? cb : To8(cb)), Cr = int(SB == 8 ? cr : To8(cr));
        PutRgb8<TB, Bgr>(t, Clamp255(Y + tab.RedFromCr[Cr]), Clamp255(Y + tab.GreenFromCb[Cb] + tab.GreenFromCr[Cr]),
                         Clamp255(Y + tab.BlueFromCb[Cb]));
      }
    });
  }
};

}  // namespace

// Each factory returns nullptr unless both depths are 8 or 16.
RowConverter CmykConverter(bool bgr, int source_bits, int target_bits, bool byte_swap) {
  return PickDepths<CmykRow>(bgr, source_bits, target_bits, byte_swap);
}

RowConverter LabConverter(bool bgr, int source_bits, int target_bits, bool byte_swap) {
  return PickDepths<LabRow>(bgr, source_bits, target_bits, byte_swap);
}

RowConverter YCbCrConverter(bool bgr, int source_bits, int target_bits, bool byte_swap) {
  return PickDepths<YCbCrRow>(bgr, source_bits, target_bits, byte_swap);
}

}  // namespace vexlo
