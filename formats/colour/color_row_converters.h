#pragma once
// The colour manager's row converters: one function per scheme family and depth pair,
// chosen once per settings change (TQXColorManager) and called per row.
//
// Common walk: Count target pixels; a selector bit starts at 128 and rotates right after
// each pixel, and a pixel is converted only when Mask has that bit. The target moves on
// for every pixel (skipped pixels stay untouched); the source moves on only for converted
// pixels. With one source pointer the samples are interleaved (SourceSamples per pixel),
// with more each pointer is one sample plane. 16-bit samples are two bytes in the
// machine's order, or high byte first in the source when ByteSwapOption is set.
#include <array>
#include <cstdint>

namespace vexlo {

struct YCbCrTables {
  std::array<int, 256> RedFromCr{}, BlueFromCb{}, GreenFromCr{}, GreenFromCb{};
};

// The settings a converter reads, taken at the call.
struct RowSettings {
  int SourceBits = 8, TargetBits = 8;
  int SourceSamples = 3;  // step of an interleaved source, in samples
  uint8_t SourceOptions = 0, TargetOptions = 0;
  const uint8_t* Gamma = nullptr;  // 256 entries: the gamma ramp, or the identity
  const YCbCrTables* Tables = nullptr;
};

struct RowJob {
  const uint8_t* const* Source = nullptr;
  int Planes = 0;  // 1: interleaved; more: planar
  uint8_t Mask = 255;
  int Count = 0;
  uint8_t* Target = nullptr;
};

using RowConverter = void (*)(const RowSettings&, const RowJob&);

// Each returns nullptr when it has no function for the depths (8 and 16 for the colour
// schemes, 1 to 8 for packed values). Reverse: the source and target orders differ
// (RGB to BGR, BGR to RGB). Bgr: the target is blue first.
RowConverter RgbFamilyConverter(bool reverse, int source_bits, int target_bits, bool byte_swap);
RowConverter CmykConverter(bool bgr, int source_bits, int target_bits, bool byte_swap);
RowConverter LabConverter(bool bgr, int source_bits, int target_bits, bool byte_swap);
// YCbCr and PhotoYCC: the tables tell them apart.
RowConverter YCbCrConverter(bool bgr, int source_bits, int target_bits, bool byte_swap);
RowConverter GreyConverter(int source_bits, int target_bits, bool byte_swap);
RowConverter PackedConverter(int source_bits, int target_bits);
RowConverter Indexed16Converter(int source_bits, int target_bits, bool byte_swap);

}  // namespace vexlo
