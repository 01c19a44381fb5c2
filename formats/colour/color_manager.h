#pragma once
// TQXColorManager: converts rows of pixel samples from the scheme and depth of a picture
// file into the scheme and depth of a bitmap scan line, and makes the palettes of palette
// and grey pictures. Errors raise EColorConversionError; a refused value is not stored.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/colour/color_row_converters.h"
#include "formats/colour/pixel_scheme.h"
#include "platform/pixel_format.h"

namespace vexlo {

class TQXColorManager {
 public:
  // Source RGB 8 bits x 3, target BGR 8 bits x 3, no options, gamma 1.0 and 2.2.
  TQXColorManager();

  // Bits 1 to 16 (else message 64954). The converters handle 1 to 8 for packed palette and
  // grey values and 8 or 16 for every scheme; other pairs are refused by ConvertSampleRow.
  void SetInputSampleBits(int bits);
  void SetOutputSampleBits(int bits);
  // Count 1 to 4 (else message 64955).
  void SetInputSampleCount(int count);
  void SetOutputSampleCount(int count);
  void SetInputScheme(PixelScheme scheme);
  void SetOutputScheme(PixelScheme scheme);
  // Option bits (ConversionOption); AlphaOption is set by the converter choice.
  void SetInputOptions(uint8_t options);
  void SetOutputOptions(uint8_t options);

  // Converts Count target pixels (see color_row_converters.h for the walk and Mask).
  // Source: one pointer to interleaved samples, SourceSamples per selected pixel; or one
  // pointer per sample of the source scheme, each to a plane of selected samples. Reads
  // only the selected pixels' samples of the scheme (in each interleaved pixel the first
  // SchemeSampleCount samples); packed values of 1 to 8 bits take ceil(selected x bits / 8)
  // bytes. Writes Count target pixels: one sample for grey and indexed targets, 3 for RGB
  // and BGR, 4 with alpha (RGBA, BGRA), of TargetBits / 8 bytes each (packed targets:
  // ceil(Count x bits / 8) bytes, other bits of the bytes kept).
  // Errors: 64952 indexed to colour or back; 64953 no converter for the schemes and
  // depths; 64955 fewer source samples (SourceSamples or planes) than the scheme has.
  void ConvertSampleRow(std::span<const uint8_t* const> source, uint8_t mask, int count, uint8_t* target);

  // The bitmap pixel format for the target (true) or source depth and samples.
  PixelFormat PixelFormatFor(bool use_target) const;

  // A palette of min(ColorCount, 256) entries from Data, laid out by Format: 0 or 1: one
  // pointer, 8-bit samples, 3 per entry (1: a fourth skipped); 2 or 3: three 8-bit planes;
  // 4 or 5: one pointer, 16-bit samples (5: a fourth skipped); 6 or 7: three 16-bit
  // planes. With TargetBits up to 8 and a different number of values than the source
  // depth, entries are re-indexed to 2^TargetBits; entries past the data repeat its last.
  // Message 64953 for an unknown format or too few pointers.
  std::vector<RGBQuad> PaletteFromPlanes(std::span<const uint8_t* const> data, int format, int color_count,
                                         bool blue_first) const;
  // 2^min(TargetBits x TargetSamples, 8) greys from black to white (reversed with MinIsWhite).
  std::vector<RGBQuad> GrayPalette(bool min_is_white) const;

  void BuildGammaTable(float file_gamma, float screen_gamma);
  // The YCbCr tables of the source scheme's offsets (PhotoYCC: 137 and 156, else 128).
  void BuildYCbCrTables();

  int SourceBits() const { return SourceBits_; }
  int TargetBits() const { return TargetBits_; }
  int SourceSamples() const { return SourceSamples_; }
  int TargetSamples() const { return TargetSamples_; }
  PixelScheme SourceScheme() const { return SourceScheme_; }
  PixelScheme TargetScheme() const { return TargetScheme_; }
  uint8_t SourceOptions() const { return SourceOptions_; }
  uint8_t TargetOptions() const { return TargetOptions_; }
  bool SettingsChanged() const { return SettingsChanged_; }
  const std::array<uint8_t, 256>& GammaRamp() const { return GammaRamp_; }
  const YCbCrTables& Tables() const { return Tables_; }
  float FileGamma() const { return FileGamma_; }
  float ScreenGamma() const { return ScreenGamma_; }

 private:
  template <typename T>
  void Store(T& field, T value) {
    if (field != value) SettingsChanged_ = true;
    field = value;
  }
  void SelectConverter();
  RowSettings Settings() const;
  uint8_t Ramped(unsigned v) const;

  bool SettingsChanged_ = true;
  int SourceBits_ = 8, TargetBits_ = 8;
  int SourceSamples_ = 3, TargetSamples_ = 3;
  float FileGamma_ = 1.0f, ScreenGamma_ = 2.2f;
  std::array<uint8_t, 256> GammaRamp_{};
  std::array<float, 3> LumaWeights_{0.299f, 0.587f, 0.114f};
  YCbCrTables Tables_;
  PixelScheme SourceScheme_ = PixelScheme::RGB, TargetScheme_ = PixelScheme::BGR;
  RowConverter RowConverter_ = nullptr;
  int ReadSamples_ = 0;  // source samples the chosen converter reads per pixel
  uint8_t SourceOptions_ = 0, TargetOptions_ = 0;
};

}  // namespace vexlo
