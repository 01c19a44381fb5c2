// The colour manager: setters and their refusals, the converter choice, and exact rows of
// every converter, each worked by hand from the conversion arithmetic.
#include "formats/colour/color_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/colour/color_conversion_error.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// The field order lets case tables give a prefix: source, target, source bits, target bits, source
// samples, then options. Fields left out keep these defaults.
struct RowSetup {
  PixelScheme source = PixelScheme::RGB, target = PixelScheme::BGR;
  int source_bits = 8, target_bits = 8;
  int source_samples = 3;
  uint8_t source_options = 0, target_options = 0;
};

// The output sample count is not set here, so it stays at the manager's own value.
void Apply(TQXColorManager& cm, const RowSetup& s) {
  cm.SetInputScheme(s.source);
  cm.SetOutputScheme(s.target);
  cm.SetInputSampleBits(s.source_bits);
  cm.SetOutputSampleBits(s.target_bits);
  cm.SetInputSampleCount(s.source_samples);
  cm.SetInputOptions(s.source_options);
  cm.SetOutputOptions(s.target_options);
}

// Converts one interleaved row into a target of TargetBytes bytes pre-filled with Fill.
Bytes Convert(const RowSetup& s, const Bytes& source, int count, size_t target_bytes, uint8_t mask = 255,
              uint8_t fill = 0xEE) {
  // A fresh manager for each call keeps settings and the chosen converter from carrying over
  // between cases.
  TQXColorManager cm;
  Apply(cm, s);
  Bytes target(target_bytes, fill);
  // With a single plane, the source is read interleaved.
  const uint8_t* planes[] = {source.data()};
  cm.ConvertSampleRow(planes, mask, count, target.data());
  return target;
}

// Only EColorConversionError is caught. An empty result means f returned normally; any other
// exception passes through.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EColorConversionError& e) {
    return e.what();
  }
  return "";
}

// The tests compare whole messages, so these strings must match the manager's text exactly.
const std::string kIndexedMismatch = "Conversion between indexed and non-indexed pixel formats is not supported.";
const std::string kNoMethod = "Color conversion failed. Could not find a proper method.";
const std::string kBadDepth = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
const std::string kBadCount = "Sample count per pixel does not correspond to the given color scheme.";

TEST(ColorManagerSetters, RefusedValuesRaiseAndAreNotStored) {
  TQXColorManager cm;
  cm.SetInputSampleBits(3);
  // The setter accepts 3 even though a conversion at 3 bits may be refused later.
  EXPECT_EQ(cm.SourceBits(), 3);
  // A refused value raises and leaves the old one in place: target bits stay at the default 8 and
  // source bits at 3.
  EXPECT_EQ(ErrorOf([&] { cm.SetOutputSampleBits(17); }), kBadDepth);
  EXPECT_EQ(ErrorOf([&] { cm.SetInputSampleBits(0); }), kBadDepth);
  EXPECT_EQ(cm.TargetBits(), 8);
  EXPECT_EQ(cm.SourceBits(), 3);
  // Counts of 5 and 0 are refused on either side, leaving both at 3.
  EXPECT_EQ(ErrorOf([&] { cm.SetInputSampleCount(5); }), kBadCount);
  EXPECT_EQ(ErrorOf([&] { cm.SetOutputSampleCount(0); }), kBadCount);
  EXPECT_EQ(cm.SourceSamples(), 3);
  EXPECT_EQ(cm.TargetSamples(), 3);
}

TEST(ColorManagerSetters, OnlyAChangedValueAsksForANewConverter) {
  TQXColorManager cm;
  // A new manager reports a change, so the first row makes it choose a converter, and that row
  // then clears the flag.
  EXPECT_TRUE(cm.SettingsChanged());
  const Bytes px = {1, 2, 3};
  Bytes out(3);
  const uint8_t* planes[] = {px.data()};
  cm.ConvertSampleRow(planes, 255, 1, out.data());
  EXPECT_FALSE(cm.SettingsChanged());
  // Writing values equal to those already held (8 source bits and BGR, which the earlier row ran
  // with) leaves the flag clear.
  cm.SetInputSampleBits(8);
  cm.SetOutputScheme(PixelScheme::BGR);
  EXPECT_FALSE(cm.SettingsChanged());
  cm.SetInputOptions(ByteSwapOption);
  EXPECT_TRUE(cm.SettingsChanged());
}

TEST(ColorManagerChoice, RefusalsOnTheFirstRow) {
  struct Case {
    const char* name;
    RowSetup setup;
    std::string error;
  };
  // Most of these refusals come from the converter choice on the first row, not from the setters.
  // A count of 3 is valid on its own but does not fit RGBA or CMYK. Depths of 4 and 12 are
  // accepted but have no converter for these schemes. grey_to_indexed expects no error.
  const Case cases[] = {
      {"rgb_to_grey", {PixelScheme::RGB, PixelScheme::Grey}, kIndexedMismatch},
      {"indexed_to_bgr", {PixelScheme::Indexed, PixelScheme::BGR, 8, 8, 1}, kIndexedMismatch},
      {"grey_to_indexed", {PixelScheme::Grey, PixelScheme::Indexed, 8, 8, 1}, ""},
      {"reserved_scheme_9", {PixelScheme(9), PixelScheme::BGR}, kNoMethod},
      {"rgb_to_cmyk", {PixelScheme::RGB, PixelScheme::CMYK}, kNoMethod},
      {"rgb_4_bits", {PixelScheme::RGB, PixelScheme::BGR, 4, 8}, kNoMethod},
      {"cmyk_12_bits", {PixelScheme::CMYK, PixelScheme::BGR, 12, 8, 4}, kNoMethod},
      {"grey_12_to_8", {PixelScheme::Grey, PixelScheme::Grey, 12, 8, 1}, kNoMethod},
      {"grey_16_to_4", {PixelScheme::Grey, PixelScheme::Grey, 16, 4, 1}, kNoMethod},
      {"indexed_16_to_4", {PixelScheme::Indexed, PixelScheme::Indexed, 16, 4, 1}, kNoMethod},
      {"indexed_2_to_16", {PixelScheme::Indexed, PixelScheme::Indexed, 2, 16, 1}, kNoMethod},
      {"rgba_in_3_samples", {PixelScheme::RGBA, PixelScheme::BGRA, 8, 8, 3}, kBadCount},
      {"cmyk_in_3_samples", {PixelScheme::CMYK, PixelScheme::BGR, 8, 8, 3}, kBadCount},
  };
  for (const Case& c : cases) {
    TQXColorManager cm;
    Apply(cm, c.setup);
    // Sixteen bytes on each side leave room for any single pixel, so only the refusal decides the
    // result.
    Bytes source(16, 0), target(16, 0);
    const uint8_t* planes[] = {source.data()};
    EXPECT_EQ(ErrorOf([&] { cm.ConvertSampleRow(planes, 255, 1, target.data()); }), c.error) << c.name;
  }
}

TEST(ColorManagerChoice, TooFewPlanesForTheScheme) {
  TQXColorManager cm;
  const Bytes r = {1}, g = {2};
  Bytes out(3);
  // With the default scheme, two planes and an empty plane list are both refused with the sample
  // count message, while a single interleaved plane converts, as the setters test shows.
  const uint8_t* planes[] = {r.data(), g.data()};
  EXPECT_EQ(ErrorOf([&] { cm.ConvertSampleRow(planes, 255, 1, out.data()); }), kBadCount);
  EXPECT_EQ(ErrorOf([&] { cm.ConvertSampleRow({}, 255, 1, out.data()); }), kBadCount);
}

struct RowCase {
  const char* name;
  RowSetup setup;
  Bytes source;
  int count;
  Bytes expected;  // the whole target; its length is the target's size
  uint8_t mask = 255;
};

// The target's size comes from the expected row and its fill is 0xEE, so bytes that a converter
// must not write appear as 0xEE in the expected row.
void RunRows(const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases)
    EXPECT_EQ(Convert(c.setup, c.source, c.count, c.expected.size(), c.mask), c.expected) << c.name;
}

constexpr uint8_t kSwap = ByteSwapOption;
// With both options, L is read on 0..255 and a, b are offset by 128. With neither, L is taken as
// stored and a, b as signed values, as the CieLab cases work out.
constexpr uint8_t kLab = LabByteRangeOption | LabChromaOffsetOption;

TEST(ColorManagerRows, RgbFamily) {
  const auto RGB = PixelScheme::RGB, BGR = PixelScheme::BGR, RGBA = PixelScheme::RGBA, BGRA = PixelScheme::BGRA;
  // Depth changes truncate: in rgba16_to_bgra8, swapped 8000h gives 32768 x 255 div 65535 = 127,
  // and alpha 4000h gives 63. A target alpha with no source alpha keeps the 0xEE fill; a source
  // alpha with no target alpha is dropped.
  RunRows({
      {"rgb_to_bgr", {RGB, BGR}, {10, 20, 30, 40, 50, 60}, 2, {30, 20, 10, 60, 50, 40}},
      {"bgr_to_rgb", {BGR, RGB}, {10, 20, 30}, 1, {30, 20, 10}},
      {"rgb_to_rgb", {RGB, RGB}, {10, 20, 30}, 1, {10, 20, 30}},
      {"bgr_to_bgr", {BGR, BGR}, {10, 20, 30}, 1, {10, 20, 30}},
      {"rgba_to_bgra", {RGBA, BGRA, 8, 8, 4}, {1, 2, 3, 4}, 1, {3, 2, 1, 4}},
      {"rgba_to_bgr_drops_alpha", {RGBA, BGR, 8, 8, 4}, {1, 2, 3, 4, 5, 6, 7, 8}, 2, {3, 2, 1, 7, 6, 5}},
      {"rgb_to_bgra_keeps_target_alpha", {RGB, BGRA}, {1, 2, 3}, 1, {3, 2, 1, 0xEE}},
      // Red 12 34 high byte first is 4660; 4660 x 255 div 65535 = 18. Blue 00 FF is 255 -> 0.
      {"rgb16_swapped_to_bgr8", {RGB, BGR, 16, 8, 3, kSwap}, {0x12, 0x34, 0xFF, 0xFF, 0x00, 0xFF}, 1, {0, 255, 18}},
      // The same bytes in machine order: red 0x3412 = 13330 -> 51, blue 0xFF00 = 65280 -> 254.
      {"rgb16_to_bgr8", {RGB, BGR, 16, 8}, {0x12, 0x34, 0xFF, 0xFF, 0x00, 0xFF}, 1, {254, 255, 51}},
      {"rgb16_swapped_to_rgb16", {RGB, RGB, 16, 16, 3, kSwap}, {0x12, 0x34, 0, 1, 0xAB, 0xCD}, 1,
       {0x34, 0x12, 1, 0, 0xCD, 0xAB}},
      // 8 to 16: v x 65535 div 255 = 257 v.
      {"rgb8_to_bgr16", {RGB, BGR, 8, 16}, {1, 0x12, 255}, 1, {255, 255, 0x12, 0x12, 1, 1}},
      {"rgba16_to_bgra8", {RGBA, BGRA, 16, 8, 4, kSwap}, {0, 0, 0x80, 0, 0xFF, 0xFF, 0x40, 0}, 1, {255, 127, 0, 63}},
  });
}

TEST(ColorManagerRows, MaskSelectsTargetPixelsFromConsecutiveSourcePixels) {
  // 170 = bits 7, 5, 3, 1: target pixels 0, 2, 4, 6 from source pixels 0, 1, 2, 3.
  const Bytes source = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  // Unselected target pixels keep the 0xEE fill.
  Bytes expected(24, 0xEE);
  // Selected target pixel 2k holds source pixel k, starting at byte 6k.
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < 3; ++s) expected[size_t(6 * k + s)] = uint8_t(k + 1);
  EXPECT_EQ(Convert({}, source, 8, 24, 170), expected);
  // The selector rotates: 128 selects pixels 0 and 8 of a row of 10.
  Bytes expected2(30, 0xEE);
  // Target pixel 8 starts at byte 24, and the second selection takes the second source pixel.
  for (int s = 0; s < 3; ++s) expected2[size_t(s)] = 1, expected2[size_t(24 + s)] = 2;
  EXPECT_EQ(Convert({}, {1, 1, 1, 2, 2, 2}, 10, 30, 128), expected2);
}

// The default RGB to BGR converter reads three 16-bit planes, advancing each one sample per pixel.
// Pixel 0 is R FFFFh, G 8000h, B 1234h, giving 255, 127, 18, written B, G, R. Pixel 1 is 0, 0,
// FFFFh.
TEST(ColorManagerRows, PlanarSourcesStepOneSamplePerPlane) {
  TQXColorManager cm;
  cm.SetInputSampleBits(16);
  cm.SetInputOptions(ByteSwapOption);
  const Bytes r = {0xFF, 0xFF, 0, 0}, g = {0x80, 0, 0, 0}, b = {0x12, 0x34, 0xFF, 0xFF};
  Bytes out(6);
  const uint8_t* planes[] = {r.data(), g.data(), b.data()};
  cm.ConvertSampleRow(planes, 255, 2, out.data());
  EXPECT_EQ(out, (Bytes{18, 127, 255, 255, 0, 0}));
}

// The ramp is applied after the depth change: in rgb16_to_8_gamma, 4040h gives 16448 x 255 div
// 65535 = 64, which ramps to 136. Blue 1 in rgba_alpha_plain ramps to 21.
TEST(ColorManagerRows, GammaRampOnEightBitResults) {
  // Default ramp: round(255 x (v / 255)^(1 / 2.2)): 64 -> 136, 128 -> 186; alpha is not ramped.
  RunRows({
      {"rgb_gamma", {PixelScheme::RGB, PixelScheme::BGR, 8, 8, 3, 0, GammaOption}, {64, 128, 255}, 1, {255, 186, 136}},
      {"rgba_alpha_plain", {PixelScheme::RGBA, PixelScheme::BGRA, 8, 8, 4, 0, GammaOption}, {0, 0, 1, 64}, 1,
       {21, 0, 0, 64}},
      {"rgb16_to_8_gamma", {PixelScheme::RGB, PixelScheme::RGB, 16, 8, 3, kSwap, GammaOption},
       {0x40, 0x40, 0x80, 0x80, 0, 0}, 1, {136, 186, 0}},
  });
}

TEST(ColorManagerRows, Cmyk) {
  const auto CMYK = PixelScheme::CMYK, BGR = PixelScheme::BGR, RGB = PixelScheme::RGB;
  // Each channel is 255 - (c - c x k div 255 + k), truncated, so full cyan gives red 0 with green
  // and blue 255, written B, G, R. At 16 bits, 65535 - 40960 = 24575 = 5FFFh appears as FF 5F and
  // 49151 = BFFFh as FF BF. From 8 to 16 bits the value scales by 257, so 205 becomes CDCDh.
  RunRows({
      {"k_full_is_black", {CMYK, BGR, 8, 8, 4}, {0, 0, 0, 255}, 1, {0, 0, 0}},
      {"no_ink_is_white", {CMYK, BGR, 8, 8, 4}, {0, 0, 0, 0}, 1, {255, 255, 255}},
      {"full_cyan", {CMYK, BGR, 8, 8, 4}, {255, 0, 0, 0}, 1, {255, 255, 0}},
      // 255 - (100 - 100 x 50 div 255 + 50) = 255 - 131 = 124.
      {"cyan_100_k_50", {CMYK, RGB, 8, 8, 4}, {100, 0, 0, 50}, 1, {124, 205, 205}},
      // c = 8000h, k = 4000h: 32768 - 536870912 div 65535 + 16384 = 40960; x 255 div 65535 = 159;
      // 255 - 159 = 96. m = y = 0: 16384 x 255 div 65535 = 63 -> 192.
      {"cmyk16_swapped_to_8", {CMYK, RGB, 16, 8, 4, kSwap}, {0x80, 0, 0, 0, 0, 0, 0x40, 0}, 1, {96, 192, 192}},
      {"cmyk16_to_16", {CMYK, RGB, 16, 16, 4, kSwap}, {0x80, 0, 0, 0, 0, 0, 0x40, 0}, 1,
       {0xFF, 0x5F, 0xFF, 0xBF, 0xFF, 0xBF}},
      {"cmyk16_full", {CMYK, RGB, 16, 8, 4, kSwap}, {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}, 1, {0, 0, 0}},
      // 124 x 65535 div 255 = 31868 = 7C7Ch.
      {"cmyk8_to_16", {CMYK, RGB, 8, 16, 4}, {100, 0, 0, 50}, 1, {0x7C, 0x7C, 0xCD, 0xCD, 0xCD, 0xCD}},
      {"bgra_target_alpha_kept", {CMYK, PixelScheme::BGRA, 8, 8, 4}, {0, 0, 0, 0}, 1, {255, 255, 255, 0xEE}},
  });
}

TEST(ColorManagerRows, CieLab) {
  const auto LAB = PixelScheme::CIELab, BGR = PixelScheme::BGR, RGB = PixelScheme::RGB;
  // Lab results are rounded, not truncated: 140.57 gives 141 and 47.387 gives 47.
  RunRows({
      // L = 100, a = b = 0: X = Y = Z = 1; 255 x 0.999 rounds to 255.
      {"white", {LAB, BGR, 8, 8, 3, kLab}, {255, 128, 128}, 1, {255, 255, 255}},
      {"black", {LAB, BGR, 8, 8, 3, kLab}, {0, 128, 128}, 1, {0, 0, 0}},
      // L = 128 / 2.55 = 50.196, fy = 0.570655, X = Y = Z = 0.185835: 47.340, 47.387, 47.387.
      {"mid_grey", {LAB, RGB, 8, 8, 3, kLab}, {128, 128, 128}, 1, {47, 47, 47}},
      // L = 10 / 2.55 = 3.92 is below 7.9996: Y = L / 903.3 = 0.0043414 = X = Z: 1.106, 1.107, 1.107.
      {"dark_linear_branch", {LAB, RGB, 8, 8, 3, kLab}, {10, 128, 128}, 1, {1, 1, 1}},
      // No options: L as stored, a and b signed: L 60, a 20, b -30 -> 80.26, 62.05, 140.57.
      {"signed_chroma", {LAB, RGB}, {60, 20, 0xE2}, 1, {80, 62, 141}},
      {"signed_chroma_dark", {LAB, BGR}, {5, 20, 0xE2}, 1, {7, 0, 3}},
      // 16 bits, high byte first: L 7F00h / 257 / 2.55 = 49.61, a = b = 0: 46.09, 46.14, 46.14.
      {"lab16_swapped", {LAB, RGB, 16, 8, 3, kLab | kSwap}, {0x7F, 0, 0x80, 0, 0x80, 0}, 1, {46, 46, 46}},
      {"lab16_white_to_16", {LAB, RGB, 16, 16, 3, kLab | kSwap}, {0xFF, 0xFF, 0x80, 0, 0x80, 0}, 1,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      // Signed 16-bit chroma: L 3000h / 257 = 47.81, a 1400h / 256 = 20, b E200h = -30.
      {"lab16_signed", {LAB, RGB, 16, 8, 3, kSwap}, {0x30, 0, 0x14, 0, 0xE2, 0}, 1, {48, 36, 93}},
  });
}

TEST(ColorManagerRows, YCbCrAndPhotoYcc) {
  const auto YCC = PixelScheme::YCbCr, BGR = PixelScheme::BGR, RGB = PixelScheme::RGB;
  // Sums are clamped to 0..255, so the strong red case's red of 278 becomes 255. With Cb at 128
  // the blue difference is 0, so blue stays at Y = 100.
  RunRows({
      {"grey_stays", {YCC, BGR}, {128, 128, 128}, 1, {128, 128, 128}},
      // Cr 255: red + round(1.402 x 127) = 178 -> 278 clamps; green - round(0.714136 x 127) = -91.
      {"strong_red", {YCC, RGB}, {100, 128, 255}, 1, {255, 9, 100}},
      // 8000h high byte first is 32768 -> 127 on 8 bits; Cb = Cr = 127: red 127 - 1, green
      // 127 + 0 + 1, blue 127 - 2.
      {"ycc16_swapped_to_8", {YCC, RGB, 16, 8, 3, kSwap}, {0x80, 0, 0x80, 0, 0x80, 0}, 1, {126, 128, 125}},
      // Both 16: 1.3584 x 32768 = 44511.9 with p = q = 0.
      {"ycc16_float_form", {YCC, RGB, 16, 16, 3, kSwap}, {0x80, 0, 0x9C, 0x9C, 0x89, 0x89}, 1,
       {0xE0, 0xAD, 0xE0, 0xAD, 0xE0, 0xAD}},
      // Y 0, p 1000: blue 2217.9 -> 2218, green -430.3 clamps to 0, red 0.
      {"ycc16_float_clamps", {YCC, RGB, 16, 16, 3, kSwap}, {0, 0, 0xA0, 0x84, 0x89, 0x89}, 1,
       {0, 0, 0, 0, 0xAA, 0x08}},
      // PhotoYCC: offsets 137 (red difference) and 156 (blue difference) are neutral.
      {"photo_ycc_neutral", {PixelScheme::PhotoYCC, RGB}, {90, 156, 137}, 1, {90, 90, 90}},
  });
}

// Each table entry is the signed offset i - 128 times its weight, rounded to nearest: 1.402 x -128
// = -179.456 gives -179, and 1.772 x -128 = -226.816 gives -227. Green entries hold the negated
// product, so they are added.
TEST(ColorManagerTables, YCbCrTablesFromTheLumaWeights) {
  TQXColorManager cm;
  cm.SetInputScheme(PixelScheme::YCbCr);
  // The tables depend on the input scheme, so they are built after the scheme is set and rebuilt
  // after it changes.
  cm.BuildYCbCrTables();
  const YCbCrTables& t = cm.Tables();
  // kr = 1.402, kb = 1.772, gr = 0.299 x 1.402 / 0.587 = 0.714136, gb = 0.114 x 1.772 / 0.587 = 0.344136.
  EXPECT_EQ(t.RedFromCr[0], -179);    // -179.456
  EXPECT_EQ(t.RedFromCr[255], 178);   // 178.054
  EXPECT_EQ(t.BlueFromCb[0], -227);   // -226.816
  EXPECT_EQ(t.BlueFromCb[255], 225);  // 225.044
  EXPECT_EQ(t.GreenFromCr[0], 91);    // -(-91.409)
  EXPECT_EQ(t.GreenFromCb[255], -44);  // -(43.705)
  EXPECT_EQ(t.RedFromCr[128], 0);
  // PhotoYCC centres the differences at 137 and 156 instead of 128, with the same weights: 1.772 x
  // -156 = -276.432 gives -276.
  cm.SetInputScheme(PixelScheme::PhotoYCC);
  cm.BuildYCbCrTables();
  EXPECT_EQ(cm.Tables().RedFromCr[137], 0);
  EXPECT_EQ(cm.Tables().BlueFromCb[156], 0);
  EXPECT_EQ(cm.Tables().BlueFromCb[0], -276);  // -276.432
}

// Indices are rescaled like sample values: swapped FFFFh becomes 255 and 8000h becomes 127. Going
// from 8 to 16 bits repeats the byte, so 5 becomes 0505h. grey_to_indexed_gamma reduces 8080h to
// 128 and ramps it to 186.
TEST(ColorManagerRows, GreyAndIndexed16) {
  const auto GREY = PixelScheme::Grey, IDX = PixelScheme::Indexed;
  RunRows({
      {"grey16_swapped_to_8", {GREY, GREY, 16, 8, 1, kSwap}, {0x12, 0x34, 0xFF, 0xFF}, 2, {18, 255}},
      {"grey8_to_16", {GREY, GREY, 8, 16, 1}, {5}, 1, {5, 5}},
      {"grey_alpha_drops_alpha", {PixelScheme::GreyAlpha, GREY, 8, 8, 2}, {10, 200, 20, 201}, 2, {10, 20}},
      {"grey_to_indexed_gamma", {GREY, IDX, 16, 8, 1, kSwap, GammaOption}, {0x80, 0x80}, 1, {186}},
      {"indexed16_swapped_to_16", {IDX, IDX, 16, 16, 1, kSwap}, {0x12, 0x34}, 1, {0x34, 0x12}},
      {"indexed16_to_8", {IDX, IDX, 16, 8, 1, kSwap}, {0xFF, 0xFF, 0x80, 0}, 2, {255, 127}},
      {"indexed8_to_16", {IDX, IDX, 8, 16, 1}, {1}, 1, {1, 1}},
  });
}

TEST(ColorManagerRows, PackedValues) {
  const auto GREY = PixelScheme::Grey, IDX = PixelScheme::Indexed;
  // Packed pixels are read from the high bits of each byte first. At one bit, 0xB0 is 1, 0, 1, 1;
  // at four bits, 0x0F and 0x71 are 0, 15, 7, 1. In indexed2_to_4, 0xD0 gives 3 and 1, scaled to
  // 15 and 5 and packed as F5h.
  RunRows({
      {"grey1_to_8", {GREY, GREY, 1, 8, 1}, {0xB0}, 4, {255, 0, 255, 255}},
      // v x 255 div 15 = 17 v.
      {"indexed4_to_8", {IDX, IDX, 4, 8, 1}, {0x0F, 0x71}, 4, {0, 255, 119, 17}},
      // v x 15 div 3: 3 -> 15, 1 -> 5; the other nibble bits of the target are written.
      {"indexed2_to_4", {IDX, IDX, 2, 4, 1}, {0xD0}, 2, {0xF5, 0xEE}},
      // Values 0..7 in 3 bits span byte borders: v x 255 div 7.
      {"grey3_to_8", {GREY, GREY, 3, 8, 1}, {0x05, 0x39, 0x77}, 8, {0, 36, 72, 109, 145, 182, 218, 255}},
      // v x 7 div 255.
      {"grey8_to_3", {GREY, GREY, 8, 3, 1}, {0, 37, 73, 110, 146, 183, 219, 255}, 8, {0x05, 0x39, 0x77, 0xEE}},
      // Same depth, every pixel: (Count x bits + 7) div 8 bytes are copied, no more.
      {"copy_4_bits", {IDX, IDX, 4, 4, 1}, {0x12, 0x34, 0x56}, 3, {0x12, 0x34, 0xEE}},
      // Mask 170 on one bit: target bits 7, 5, 3, 1 from source bits 7, 6, 5, 4 (1, 0, 1, 1);
      // bits 6, 4, 2, 0 of the target byte keep 0xEE's.
      {"mask_on_bits", {GREY, GREY, 1, 1, 1}, {0xB0}, 8, {(0xEE & 0x55) | 0x80 | 0x08 | 0x02}, 170},
  });
}

// 16 bits map to the same formats as 8, depths 2 and 3 move up to the 4-bit format, and five bits
// over three samples give the 15-bit format. Each case is checked for the target (true) while
// source bits differ from the case's, then for the source (false) once source bits and count match
// it.
TEST(ColorManagerFormats, PixelFormatForDepthAndSamples) {
  struct Case {
    int bits, samples;
    PixelFormat expected;
  };
  const Case cases[] = {
      {1, 1, PixelFormat::pf1bit},  {4, 1, PixelFormat::pf4bit},  {2, 1, PixelFormat::pf4bit},
      {8, 1, PixelFormat::pf8bit},  {16, 1, PixelFormat::pf8bit}, {5, 1, PixelFormat::pfCustom},
      {1, 2, PixelFormat::pf1bit},  {3, 2, PixelFormat::pf4bit},  {8, 2, PixelFormat::pf8bit},
      {5, 3, PixelFormat::pf15bit}, {8, 3, PixelFormat::pf24bit}, {16, 3, PixelFormat::pf24bit},
      {8, 4, PixelFormat::pf32bit}, {16, 4, PixelFormat::pf32bit}, {4, 4, PixelFormat::pfCustom},
  };
  for (const Case& c : cases) {
    TQXColorManager cm;
    cm.SetOutputSampleBits(c.bits);
    cm.SetOutputSampleCount(c.samples);
    cm.SetInputSampleBits(c.bits == 8 ? 16 : 8);
    EXPECT_EQ(cm.PixelFormatFor(true), c.expected) << c.bits << " bits x " << c.samples;
    cm.SetInputSampleBits(c.bits);
    cm.SetInputSampleCount(c.samples);
    EXPECT_EQ(cm.PixelFormatFor(false), c.expected) << c.bits << " bits x " << c.samples;
  }
}

// Passing true reverses the ramp, so at 1 bit white comes first. At 4 bits entries step by 255 div
// 15 = 17. With 2 samples at 8 bits the palette still has 256 entries, and GammaOption ramps entry
// 128 to 186.
TEST(ColorManagerPalettes, GrayPalette) {
  TQXColorManager cm;
  cm.SetOutputSampleBits(1);
  cm.SetOutputSampleCount(1);
  EXPECT_EQ(cm.GrayPalette(true), (std::vector<RGBQuad>{MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)}));
  EXPECT_EQ(cm.GrayPalette(false), (std::vector<RGBQuad>{MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)}));
  cm.SetOutputSampleBits(4);
  auto p = cm.GrayPalette(false);
  ASSERT_EQ(p.size(), 16u);
  EXPECT_EQ(p[1], MakeQuad(17, 17, 17));
  EXPECT_EQ(p[15], MakeQuad(255, 255, 255));
  cm.SetOutputSampleBits(8);
  cm.SetOutputSampleCount(2);
  EXPECT_EQ(cm.GrayPalette(false).size(), 256u);
  cm.SetOutputOptions(GammaOption);
  EXPECT_EQ(cm.GrayPalette(false)[128], MakeQuad(186, 186, 186));
}

TEST(ColorManagerPalettes, FromPlanesAndInterleavedEntries) {
  Bytes planes(768);
  for (int i = 0; i < 256; ++i) planes[size_t(i)] = uint8_t(i), planes[size_t(256 + i)] = uint8_t(255 - i),
                                planes[size_t(512 + i)] = uint8_t(i ^ 0x55);
  TQXColorManager cm;
  const uint8_t* three[] = {planes.data(), planes.data() + 256, planes.data() + 512};
  auto p = cm.PaletteFromPlanes(three, 2, 256, false);
  ASSERT_EQ(p.size(), 256u);
  EXPECT_EQ(p[3], MakeQuad(3, 252, 3 ^ 0x55));

  // With one plane, second argument 0 reads packed triples, 1 skips a fourth byte per entry, and 4
  // reads 16-bit triples. A last argument of true swaps the first and third channels. One target
  // bit yields two entries.
  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  const uint8_t* one[] = {rgb.data()};
  cm.SetOutputSampleBits(1);
  cm.SetInputSampleBits(1);
  EXPECT_EQ(cm.PaletteFromPlanes(one, 0, 2, false), (std::vector<RGBQuad>{MakeQuad(1, 2, 3), MakeQuad(4, 5, 6)}));
  EXPECT_EQ(cm.PaletteFromPlanes(one, 0, 2, true), (std::vector<RGBQuad>{MakeQuad(3, 2, 1), MakeQuad(6, 5, 4)}));
  const Bytes rgbx = {1, 2, 3, 99, 4, 5, 6, 99};
  const uint8_t* one_x[] = {rgbx.data()};
  EXPECT_EQ(cm.PaletteFromPlanes(one_x, 1, 2, false), (std::vector<RGBQuad>{MakeQuad(1, 2, 3), MakeQuad(4, 5, 6)}));
  // 16-bit entries high byte first, 8000h -> 127.
  cm.SetInputOptions(ByteSwapOption);
  const Bytes wide = {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00};
  const uint8_t* one_wide[] = {wide.data()};
  EXPECT_EQ(cm.PaletteFromPlanes(one_wide, 4, 1, false)[0], MakeQuad(255, 127, 0));
  // With one plane and these settings, second arguments 2 and 8 raise the no-method error.
  EXPECT_EQ(ErrorOf([&] { cm.PaletteFromPlanes(one, 2, 2, false); }), kNoMethod);
  EXPECT_EQ(ErrorOf([&] { cm.PaletteFromPlanes(one, 8, 2, false); }), kNoMethod);
}

TEST(ColorManagerPalettes, ReindexingStaysWithinTheData) {
  // 8-bit indices onto 4 bits: entry i takes entry i x 255 div 15 = 17 i.
  Bytes planes(768);
  for (int i = 0; i < 256; ++i) planes[size_t(i)] = uint8_t(i);
  TQXColorManager cm;
  cm.SetOutputSampleBits(4);
  const uint8_t* three[] = {planes.data(), planes.data() + 256, planes.data() + 512};
  // Green and blue are zero, so each entry's red shows which source entry it took: entry 2 takes
  // entry 17 x 2 = 34.
  auto p = cm.PaletteFromPlanes(three, 2, 256, false);
  ASSERT_EQ(p.size(), 16u);
  EXPECT_EQ(p[2], MakeQuad(34, 0, 0));
  // Four entries only (exact-size planes): entries past the data repeat the last one.
  const Bytes small = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};
  const uint8_t* small_planes[] = {small.data(), small.data() + 4, small.data() + 8};
  // Entry i still aims at source entry 17 i, clamped to the last of the 4, so entry 0 is source
  // entry 0 and entries 1 to 15 are all source entry 3.
  p = cm.PaletteFromPlanes(small_planes, 2, 4, false);
  ASSERT_EQ(p.size(), 16u);
  EXPECT_EQ(p[0], MakeQuad(10, 20, 30));
  EXPECT_EQ(p[1], MakeQuad(13, 23, 33));
  EXPECT_EQ(p[15], MakeQuad(13, 23, 33));
  // 1-bit source onto 8 bits: entries 0..254 take entry 0, entry 255 entry 1.
  cm.SetInputSampleBits(1);
  cm.SetOutputSampleBits(8);
  // i x 1 div 255 is 0 for every i below 255.
  p = cm.PaletteFromPlanes(small_planes, 2, 2, false);
  ASSERT_EQ(p.size(), 256u);
  EXPECT_EQ(p[254], MakeQuad(10, 20, 30));
  EXPECT_EQ(p[255], MakeQuad(11, 21, 31));
}

// BuildGammaTable(a, b) fills entries with round(max x (i / max)^(a / b)). So (1, 1) is the
// identity, and (1, 2) on a 2-bit target gives 3 x 0.577 = 1.73, rounded to 2.
TEST(ColorManagerGamma, RampOfTheDefaultsAndOfOtherDepths) {
  TQXColorManager cm;
  const auto& ramp = cm.GammaRamp();
  // round(255 x (i / 255)^(1 / 2.2)).
  const std::pair<int, int> points[] = {{0, 0}, {1, 21}, {2, 28}, {64, 136}, {128, 186}, {200, 228}, {254, 255}, {255, 255}};
  for (auto [i, v] : points) EXPECT_EQ(ramp[size_t(i)], v) << i;
  cm.BuildGammaTable(0, -1);  // defaults 1.0 and 2.2
  EXPECT_EQ(cm.GammaRamp()[64], 136);
  EXPECT_FLOAT_EQ(cm.ScreenGamma(), 2.2f);
  cm.BuildGammaTable(1, 1);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(cm.GammaRamp()[size_t(i)], i);
  // Below 8 source bits the table has 2^TargetBits entries: with 2 target bits, 0..3.
  cm.SetInputSampleBits(4);
  cm.SetOutputSampleBits(2);
  // Only entries 0..3 are rebuilt; entry 4 keeps the 4 left by the identity build above.
  cm.BuildGammaTable(1, 2);
  EXPECT_EQ(cm.GammaRamp()[0], 0);
  EXPECT_EQ(cm.GammaRamp()[1], 2);  // 3 x (1/3)^0.5 = 1.732
  EXPECT_EQ(cm.GammaRamp()[3], 3);
  EXPECT_EQ(cm.GammaRamp()[4], 4);  // beyond the table: unchanged
  // A 16-bit target still fills only the 256 entries.
  cm.SetOutputSampleBits(16);
  cm.BuildGammaTable(1, 1);
  EXPECT_EQ(cm.GammaRamp()[255], 255);
}

}  // namespace
}  // namespace vexlo
