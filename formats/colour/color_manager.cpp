/*
 * Converts rows of pixel samples between schemes and depths. The setters range-check and store the
 * source and target depth, sample count, scheme and options, and ConvertSampleRow reselects a row
 * converter whenever SettingsChanged_ is set before running it. SelectConverter picks a
 * RowConverter function from the scheme pair and depths and records how many samples per pixel it
 * reads. Settings then hands that converter the depths, the options, the gamma ramp or an identity
 * ramp, and the YCbCr tables. PaletteFromPlanes and GrayPalette build RGBQuad palettes through the
 * same ramp, which the constructor builds for file gamma 1.0 and screen gamma 2.2.
 */
#include "formats/colour/color_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/colour/color_conversion_error.h"
#include "formats/colour/row_walk.h"

namespace vexlo {

namespace {

// GreyAlpha counts as palette-like only as a source, so Grey to GreyAlpha fails the check in
// SelectConverter while GreyAlpha to Grey passes.
bool PaletteLikeSource(PixelScheme s) {
  return s == PixelScheme::Indexed || s == PixelScheme::Grey || s == PixelScheme::GreyAlpha;
}
bool PaletteLikeTarget(PixelScheme s) { return s == PixelScheme::Indexed || s == PixelScheme::Grey; }
bool RgbFirst(PixelScheme s) { return s == PixelScheme::RGB || s == PixelScheme::RGBA; }
bool BgrFirst(PixelScheme s) { return s == PixelScheme::BGR || s == PixelScheme::BGRA; }

}  // namespace

TQXColorManager::TQXColorManager() { BuildGammaTable(1.0f, 2.2f); }

void TQXColorManager::SetInputSampleBits(int bits) {
  // Accepts 1 to 16; a rejected depth throws before Store runs, keeping the old one.
  if (bits <= 0 || bits > 16) RaiseColorConversionError(kColorMessageBadDepth);
  Store(SourceBits_, bits);
}

void TQXColorManager::SetOutputSampleBits(int bits) {
  if (bits <= 0 || bits > 16) RaiseColorConversionError(kColorMessageBadDepth);
  Store(TargetBits_, bits);
}

void TQXColorManager::SetInputSampleCount(int count) {
  // Accepts 1 to 4; a rejected count throws before Store runs.
  if (count <= 0 || count > 4) RaiseColorConversionError(kColorMessageBadSampleCount);
  Store(SourceSamples_, count);
}

void TQXColorManager::SetOutputSampleCount(int count) {
  if (count <= 0 || count > 4) RaiseColorConversionError(kColorMessageBadSampleCount);
  Store(TargetSamples_, count);
}

void TQXColorManager::SetInputScheme(PixelScheme scheme) { Store(SourceScheme_, scheme); }
void TQXColorManager::SetOutputScheme(PixelScheme scheme) { Store(TargetScheme_, scheme); }
void TQXColorManager::SetInputOptions(uint8_t options) { Store(SourceOptions_, options); }
void TQXColorManager::SetOutputOptions(uint8_t options) { Store(TargetOptions_, options); }

void TQXColorManager::SelectConverter() {
  // Cleared first, so a throw below leaves no converter and SettingsChanged_ still set; the next
  // ConvertSampleRow then reselects and throws again.
  RowConverter_ = nullptr;
  if (PaletteLikeSource(SourceScheme_) != PaletteLikeTarget(TargetScheme_))
    RaiseColorConversionError(kColorMessageIndexedMismatch);
  // The alpha bit of each options byte is forced to follow its scheme, whatever the caller set.
  SourceOptions_ = uint8_t((SourceOptions_ & ~AlphaOption) | (SchemeHasAlpha(SourceScheme_) ? AlphaOption : 0));
  TargetOptions_ = uint8_t((TargetOptions_ & ~AlphaOption) | (SchemeHasAlpha(TargetScheme_) ? AlphaOption : 0));

  const int sb = SourceBits_, tb = TargetBits_;
  const bool swap = SourceOptions_ & ByteSwapOption;
  const bool to_rgb = RgbFirst(TargetScheme_), to_bgr = BgrFirst(TargetScheme_);
  RowConverter chosen = nullptr;
  int reads = 1;
  switch (SourceScheme_) {
    case PixelScheme::Indexed:
      // A 16-bit side on an indexed or grey source takes the converters that are given the
      // byte-swap flag; GreyAlpha always takes GreyConverter.
      chosen = (sb == 16 || tb == 16) ? Indexed16Converter(sb, tb, swap) : PackedConverter(sb, tb);
      break;
    case PixelScheme::Grey:
      chosen = (sb != 16 && tb != 16) ? PackedConverter(sb, tb) : GreyConverter(sb, tb, swap);
      break;
    case PixelScheme::GreyAlpha:
      chosen = GreyConverter(sb, tb, swap);
      break;
    case PixelScheme::RGB:
    case PixelScheme::RGBA:
    case PixelScheme::BGR:
    case PixelScheme::BGRA:
      reads = SchemeSampleCount(SourceScheme_);
      // The first argument is true when the channel orders differ: RGB to BGRA gives true !=
      // false, which is true, while BGR to BGR gives false.
      if (to_rgb || to_bgr) chosen = RgbFamilyConverter(RgbFirst(SourceScheme_) != to_rgb, sb, tb, swap);
      break;
    case PixelScheme::CMYK:
      reads = 4;
      if (to_rgb || to_bgr) chosen = CmykConverter(to_bgr, sb, tb, swap);
      break;
    case PixelScheme::CIELab:
      reads = 3;
      if (to_rgb || to_bgr) chosen = LabConverter(to_bgr, sb, tb, swap);
      break;
    case PixelScheme::YCbCr:
    case PixelScheme::PhotoYCC:
      // Rebuilt here because the chroma offsets depend on whether the source is PhotoYCC.
      BuildYCbCrTables();
      reads = 3;
      if (to_rgb || to_bgr) chosen = YCbCrConverter(to_bgr, sb, tb, swap);
      break;
    // Other sources, or a colour source whose target is outside the RGB and BGR families, leave
    // chosen null, and ConvertSampleRow then throws kColorMessageNoMethod.
    default:
      break;
  }
  // An interleaved pixel narrower than the samples the converter reads would make it read
  // into the next pixel and past the end of the row.
  if (chosen && SourceSamples_ < reads) RaiseColorConversionError(kColorMessageBadSampleCount);
  RowConverter_ = chosen;
  ReadSamples_ = reads;
  SettingsChanged_ = false;
}

RowSettings TQXColorManager::Settings() const {
  RowSettings s;
  s.SourceBits = SourceBits_;
  s.TargetBits = TargetBits_;
  s.SourceSamples = SourceSamples_;
  s.SourceOptions = SourceOptions_;
  s.TargetOptions = TargetOptions_;
  s.Gamma = (TargetOptions_ & GammaOption) ? GammaRamp_.data() : row_walk::IdentityRamp();
  s.Tables = &Tables_;
  return s;
}

void TQXColorManager::ConvertSampleRow(std::span<const uint8_t* const> source, uint8_t mask, int count,
                                       uint8_t* target) {
  if (SettingsChanged_) SelectConverter();
  if (!RowConverter_) RaiseColorConversionError(kColorMessageNoMethod);
  // One pointer means interleaved samples; more means one plane per sample, and then at least
  // ReadSamples_ planes are needed, for example three for YCbCr.
  if (source.empty() || (source.size() > 1 && int(source.size()) < ReadSamples_))
    RaiseColorConversionError(kColorMessageBadSampleCount);
  // This check comes after selection and the other checks, so even an empty row throws on an
  // unusable setup.
  if (count <= 0) return;
  RowJob job;
  job.Source = source.data();
  job.Planes = int(source.size());
  job.Mask = mask;
  job.Count = count;
  job.Target = target;
  RowConverter_(Settings(), job);
}

// For example, 3 samples of 5 bits give pf15bit and of 8 bits give pf24bit, while 1 sample of 5 to
// 7 bits or 4 samples below 8 bits give pfCustom.
PixelFormat TQXColorManager::PixelFormatFor(bool use_target) const {
  const int b = use_target ? TargetBits_ : SourceBits_;
  const int s = use_target ? TargetSamples_ : SourceSamples_;
  switch (s) {
    case 1:
      if (b == 1) return PixelFormat::pf1bit;
      if (b >= 2 && b <= 4) return PixelFormat::pf4bit;
      if (b >= 8 && b <= 16) return PixelFormat::pf8bit;
      return PixelFormat::pfCustom;
    case 2:
      if (b == 1) return PixelFormat::pf1bit;
      if (b >= 2 && b <= 4) return PixelFormat::pf4bit;
      return PixelFormat::pf8bit;
    case 3: return (b >= 1 && b <= 5) ? PixelFormat::pf15bit : PixelFormat::pf24bit;
    case 4: return b >= 8 ? PixelFormat::pf32bit : PixelFormat::pfCustom;
    default: return PixelFormat::pfCustom;
  }
}

uint8_t TQXColorManager::Ramped(unsigned v) const {
  return (TargetOptions_ & GammaOption) ? GammaRamp_[v & 0xFF] : uint8_t(v);
}

// For format, 4 and up read 16-bit samples, byte-swapped under ByteSwapOption, and reduce them to
// 8 bits. Formats 1 and 5 interleave four samples per entry and ignore the fourth; 2, 3, 6 and 7
// take three planes; 0 and 4 interleave three.
std::vector<RGBQuad> TQXColorManager::PaletteFromPlanes(std::span<const uint8_t* const> data, int format,
                                                        int color_count, bool blue_first) const {
  if (format < 0 || format > 7) RaiseColorConversionError(kColorMessageNoMethod);
  const bool planar = format == 2 || format == 3 || format == 6 || format == 7;
  const bool wide = format >= 4;
  const int per_entry = (format == 1 || format == 5) ? 4 : 3;
  if (data.size() < (planar ? 3u : 1u) || std::any_of(data.begin(), data.end(), [](auto p) { return !p; }))
    RaiseColorConversionError(kColorMessageNoMethod);
  // Counts are clamped to 0 to 256, and a zero count gives an empty palette.
  const int entries = std::clamp(color_count, 0, 256);
  const int bytes = wide ? 2 : 1;
  const bool swap = SourceOptions_ & ByteSwapOption;
  auto sample = [&](const uint8_t* p) -> uint8_t {
    if (!wide) return Ramped(p[0]);
    return Ramped(row_walk::To8(swap ? row_walk::Read<16, true>(p) : row_walk::Read<16, false>(p)));
  };

  std::vector<RGBQuad> palette(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    uint8_t r, g, b;
    if (planar) {
      r = sample(data[0] + i * bytes), g = sample(data[1] + i * bytes), b = sample(data[2] + i * bytes);
    } else {
      const uint8_t* p = data[0] + size_t(i) * per_entry * bytes;
      const uint8_t first = sample(p), second = sample(p + bytes), third = sample(p + 2 * bytes);
      r = blue_first ? third : first, g = second, b = blue_first ? first : third;
    }
    palette[size_t(i)] = MakeQuad(r, g, b);
  }

  // For targets of 8 bits or fewer with a different source depth, the palette is stretched to
  // 2^TargetBits entries. With a 2-bit source (max 3) and a 4-bit target (n = 15), entry 5 takes
  // source entry 5 x 3 / 15 = 1 and entry 15 takes 3; any index past the given entries clamps to
  // the last one.
  if (TargetBits_ <= 8 && entries > 0) {
    const int64_t source_max = (int64_t{1} << SourceBits_) - 1;
    const int64_t n = (int64_t{1} << TargetBits_) - 1;
    if (source_max != n) {
      std::vector<RGBQuad> reindexed(static_cast<size_t>(n + 1));
      for (int64_t i = 0; i <= n; ++i)
        reindexed[size_t(i)] = palette[size_t(std::min<int64_t>(i * source_max / n, entries - 1))];
      palette = std::move(reindexed);
    }
  }
  return palette;
}

std::vector<RGBQuad> TQXColorManager::GrayPalette(bool min_is_white) const {
  // A 4-bit total gives 16 entries at step 17, that is 0, 17, ... up to 255, and min_is_white puts
  // white at index 0.
  const int bits = std::min(TargetBits_ * TargetSamples_, 8);
  const int n = 1 << bits;
  const int step = 255 / (n - 1);
  std::vector<RGBQuad> palette(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const uint8_t g = Ramped(unsigned(i * step));
    palette[size_t(min_is_white ? n - 1 - i : i)] = MakeQuad(g, g, g);
  }
  return palette;
}

// Non-positive gammas fall back to 1.0 and 2.2. Entry i is round(m x (i / n)^(1 / (file x
// screen))); with n = m = 255, file 1.0 and screen 2.2, entry 128 is about 255 x 0.731, which
// rounds to 186.
void TQXColorManager::BuildGammaTable(float file_gamma, float screen_gamma) {
  FileGamma_ = file_gamma > 0 ? file_gamma : 1.0f;
  ScreenGamma_ = screen_gamma > 0 ? screen_gamma : 2.2f;
  // The table has 256 entries whatever the depths.
  const int n = SourceBits_ >= 8 ? 255 : std::min((1 << TargetBits_) - 1, 255);
  const int m = TargetBits_ >= 8 ? 255 : (1 << TargetBits_) - 1;
  const double exponent = 1.0 / double(FileGamma_ * ScreenGamma_);
  for (int i = 0; i <= n; ++i)
    GammaRamp_[size_t(i)] = uint8_t(std::nearbyint(m * std::pow(double(i) / n, exponent)));
}

void TQXColorManager::BuildYCbCrTables() {
  const double wr = LumaWeights_[0], wg = LumaWeights_[1], wb = LumaWeights_[2];
  const double kr = 2 - 2 * wr, kb = 2 - 2 * wb;
  const double gr = wr * kr / wg, gb = wb * kb / wg;
  const bool photo = SourceScheme_ == PixelScheme::PhotoYCC;
  const int o1 = photo ? 137 : 128;  // red difference
  const int o2 = photo ? 156 : 128;  // blue difference
  for (int i = 0; i < 256; ++i) {
    Tables_.RedFromCr[size_t(i)] = int(std::nearbyint(kr * (i - o1)));
    Tables_.BlueFromCb[size_t(i)] = int(std::nearbyint(kb * (i - o2)));
    Tables_.GreenFromCr[size_t(i)] = -int(std::nearbyint(gr * (i - o1)));
    Tables_.GreenFromCb[size_t(i)] = -int(std::nearbyint(gb * (i - o2)));
  }
}

}  // namespace vexlo
