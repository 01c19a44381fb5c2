/*
 * Reads the merged image of a PSD or PDD file into a bitmap. CanLoadStream peeks at the header and
 * restores the position. LoadFromStream runs ReadImageInfo to fill ImageProperties, version_,
 * mode_ and compression_word_, then checks them. It returns to the start and lets ReadPixels parse
 * the header again, load the palette, skip to the pixel data and convert each row through
 * ColorManager. PsdChannelReader supplies the channel rows, ProgressStageScope reports each stage,
 * and a failure clears the bitmap before rethrowing.
 */
#include "formats/psd/psd_graphic.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/psd/psd_channel_reader.h"
#include "platform/byte_swap.h"
#include "platform/exceptions.h"
#include "platform/mul_div.h"
#include "platform/picture_registry.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

constexpr int kHeaderSize = 26;

// Raises EInvalidGraphic with Format, its %s replaced by Arg.
[[noreturn]] void RaiseFormatError(const std::string& format, const std::string& arg) {
  std::string text = format;
  const size_t at = text.find("%s");
  // Only the first %s is replaced; without one, the format is the message as it stands.
  if (at != std::string::npos) text.replace(at, 2, arg);
  throw EInvalidGraphic(text);
}

[[noreturn]] void RaisePSDFormatError() {
  RaiseFormatError("Cannot load image. Invalid or unexpected %s image format.", "PSD or PDD");
}

uint16_t BigEndian16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  SwapWords(&v, 1);
  return v;
}

uint32_t BigEndian32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return SwapLong(v);
}

uint32_t ReadBigEndian32(Stream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return BigEndian32(b);
}

// PixelScheme of a colour mode (RGB and multichannel by their channel count).
PixelScheme SchemeOfMode(int mode, int channels) {
  switch (mode) {
    case 0:
    case 1:
    case 8: return PixelScheme::Grey;
    case 2: return PixelScheme::Indexed;
    case 3:
    // Any channel count other than three gives RGBA, so a fourth channel of RGB or multichannel is
    // read as alpha.
    case 7: return channels == 3 ? PixelScheme::RGB : PixelScheme::RGBA;
    case 4: return PixelScheme::CMYK;
    case 9: return PixelScheme::CIELab;
    default: return PixelScheme::Unknown;
  }
}

// Progress of one stage: Starting at once, Running per row, Ending when done (100) or
// when an error leaves the stage (0).
class ProgressStageScope {
 public:
  ProgressStageScope(Graphic& graphic, const char* text, const Rect& rect)
      : graphic_(graphic), text_(text), rect_(rect) {
    graphic_.Progress(&graphic_, ProgressStage::Starting, 0, false, rect_, text_);
  }
  ~ProgressStageScope() {
    // A stage left by an exception still gets Ending with 0; Report swallows what Progress throws,
    // since a throw from a destructor during unwinding would terminate the program.
    if (open_) Report(ProgressStage::Ending, 0);
  }
  ProgressStageScope(const ProgressStageScope&) = delete;
  ProgressStageScope& operator=(const ProgressStageScope&) = delete;

  void Running(int percent, const Rect& rect) {
    rect_ = rect;
    graphic_.Progress(&graphic_, ProgressStage::Running, percent, false, rect_, text_);
  }
  void Done() {
    open_ = false;
    graphic_.Progress(&graphic_, ProgressStage::Ending, 100, false, rect_, text_);
  }

 private:
  void Report(ProgressStage stage, int percent) noexcept {
    try {
      graphic_.Progress(&graphic_, stage, percent, false, rect_, text_);
    } catch (...) {
    }
  }
  Graphic& graphic_;
  const char* text_;
  Rect rect_;
  bool open_ = true;
};

}  // namespace

bool TQXPSDGraphic::CanLoadStream(Stream& stream) {
  const int64_t start = stream.Position();
  bool result = false;
  try {
    // Strictly more than 26 bytes must remain, so a file that is only a header is refused.
    if (stream.Size() - start > kHeaderSize) {
      uint8_t h[kHeaderSize];
      stream.ReadBuffer(h, kHeaderSize);
      std::string signature(reinterpret_cast<const char*>(h), 4);
      // The signature is upper-cased, so "8bps" also passes here, though ReadImageInfo wants it
      // exact.
      std::transform(signature.begin(), signature.end(), signature.begin(),
                     [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
      result = signature == "8BPS" && BigEndian16(h + 4) == 1;
    }
  } catch (const EStreamError&) {
    // A stream error while peeking answers false; the position is restored below in that case as
    // on success.
    result = false;
  }
  stream.SetPosition(start);
  return result;
}

bool TQXPSDGraphic::ReadImageInfo(Stream& stream, int) {
  ImageProperties.Reset();
  uint8_t h[kHeaderSize];
  stream.ReadBuffer(h, kHeaderSize);
  // The version is recorded here but checked only by LoadFromStream.
  if (std::memcmp(h, "8BPS", 4) != 0) return false;
  version_ = BigEndian16(h + 4);
  // Header fields: channels at byte 12, rows at 14, columns at 18, depth at 22, colour mode at 24;
  // bytes 6 to 11 are not read.
  const int channels = BigEndian16(h + 12);
  const uint32_t rows = BigEndian32(h + 14), columns = BigEndian32(h + 18);
  const int depth = BigEndian16(h + 22);
  mode_ = BigEndian16(h + 24);

  TImageProperties& p = ImageProperties;
  // Colour mode 0 is marked min-is-white, which ReadPixels passes on to GrayPalette.
  p.Options = BigEndianOption | (mode_ == 0 ? MinIsWhiteOption : 0);
  p.BitsPerSample = depth;
  p.ChannelCount = channels;
  // SamplesPerPixel is capped at 4, while ChannelCount keeps the real number for the size of the
  // channel reader's count table.
  p.SamplesPerPixel = std::min(channels, 4);
  p.BitsPerPixel = p.SamplesPerPixel * depth;
  p.ColorScheme = SchemeOfMode(mode_, channels);
  p.Width = columns;
  p.Height = rows;
  // Each section is a 32-bit length followed by that many bytes, skipped from the current
  // position.
  for (int section = 0; section < 3; ++section) {  // colour mode data, image resources, layers
    const uint32_t length = ReadBigEndian32(stream);
    stream.Seek(length, SeekOrigin::Current);
  }
  uint8_t word[2];
  stream.ReadBuffer(word, 2);
  compression_word_ = BigEndian16(word);
  // Only word 1 maps to PackBits (3); every other word, such as 2, maps to 1, which is why
  // LoadFromStream checks compression_word_ itself.
  p.Compression = compression_word_ == 1 ? 3 : 1;
  return true;
}

void TQXPSDGraphic::LoadFromStream(Stream& stream) {
  Clear();
  ProgressRect = Rect{};
  try {
    BasePosition = stream.Position();
    if (!ReadImageInfo(stream, 0)) RaisePSDFormatError();
    // ReadImageInfo left the stream at the pixel data; ReadPixels expects it back at the header.
    stream.SetPosition(BasePosition);
    const TImageProperties& p = ImageProperties;
    const int bits = p.BitsPerSample;
    const PixelScheme scheme = p.ColorScheme;
    const bool grey = scheme == PixelScheme::Grey;
    const bool known = scheme != PixelScheme::Unknown;
    const int needed = known ? SchemeSampleCount(scheme) : 1;
    // A known scheme needs at least its sample count in channels; an unknown mode needs one.
    if (version_ != 1 || compression_word_ > 1 || p.ChannelCount < needed) RaisePSDFormatError();
    if (bits != 1 && bits != 8 && bits != 16) RaisePSDFormatError();
    if (bits == 1 && known && !grey) RaisePSDFormatError();
    if (scheme == PixelScheme::Indexed && bits != 8) RaisePSDFormatError();
    CheckPixelCap(p.Width, p.Height);
    ReadPixels(stream);
  } catch (...) {
    Clear();
    throw;
  }
}

void TQXPSDGraphic::ReadPixels(Stream& stream) {
  const TImageProperties& p = ImageProperties;
  const int width = int(p.Width), height = int(p.Height);
  const int bits = p.BitsPerSample;
  const PixelScheme scheme = p.ColorScheme;
  ProgressRect = Bounds(0, 0, width, 1);
  ProgressStageScope preparing(*this, "Preparing...", ProgressRect);
  // Skips the 26 header bytes that ReadImageInfo already parsed; the stream then stands at the
  // colour mode data length.
  stream.Seek(kHeaderSize, SeekOrigin::Current);

  // Grey and indexed pictures read their first channel; colour pictures one channel per
  // sample of their scheme. Further channels are not read.
  uint8_t source_options = ByteSwapOption;
  PixelScheme target = scheme;
  int used = 1;
  int source_samples = 1;
  switch (scheme) {
    case PixelScheme::Grey:
    case PixelScheme::Indexed: break;
    // Colour schemes read one plane per sample; RGB becomes BGR, RGBA becomes BGRA, and CMYK and
    // Lab both end as BGR.
    case PixelScheme::RGB: target = PixelScheme::BGR, used = source_samples = 3; break;
    case PixelScheme::RGBA: target = PixelScheme::BGRA, used = source_samples = 4; break;
    case PixelScheme::CMYK: target = PixelScheme::BGR, used = source_samples = 4; break;
    case PixelScheme::CIELab:
      target = PixelScheme::BGR, used = source_samples = 3;
      source_options |= LabByteRangeOption | LabChromaOffsetOption;
      break;
    // Unknown modes keep their scheme and up to four samples, but only to choose a pixel format;
    // no rows are read for them.
    default: target = scheme, source_samples = p.SamplesPerPixel; break;
  }
  TQXColorManager& cm = ColorManager;
  cm.SetInputOptions(source_options);
  cm.SetInputSampleBits(bits);
  // 16-bit samples come out as 8 bits; 1- and 8-bit samples keep their depth.
  cm.SetOutputSampleBits(bits == 16 ? 8 : bits);
  cm.SetInputSampleCount(source_samples);
  cm.SetOutputSampleCount(scheme == PixelScheme::Unknown ? p.SamplesPerPixel : SchemeSampleCount(target));
  cm.SetInputScheme(scheme);
  cm.SetOutputScheme(target);
  const PixelFormat pf = cm.PixelFormatFor(true);
  // A combination the colour manager has no pixel format for is refused as a bad file.
  if (pf == PixelFormat::pfCustom) RaisePSDFormatError();

  // The section's bytes start after its 4-byte length, so the seek below lands on the image
  // resources however much of the section was read.
  const int64_t colour_data_start = stream.Position() + 4;
  const uint32_t colour_data = ReadBigEndian32(stream);
  std::vector<RGBQuad> palette;
  if (scheme == PixelScheme::Indexed) {
    // 256 reds, 256 greens, 256 blues; anything past 768 bytes is skipped.
    std::vector<uint8_t> planes(std::min<uint32_t>(colour_data, 768));
    stream.ReadBuffer(planes.data(), int64_t(planes.size()));
    // A short section gives a smaller palette: 300 bytes make three planes of 100 entries.
    const size_t count = planes.size() / 3;
    const uint8_t* data[] = {planes.data(), planes.data() + count, planes.data() + 2 * count};
    palette = cm.PaletteFromPlanes(data, 2, int(count), false);
  } else if (scheme == PixelScheme::Grey) {
    // Grey, bitmap and duotone pictures get a grey palette built with bitmap mode's min-is-white
    // option.
    palette = cm.GrayPalette(p.Options & MinIsWhiteOption);
  }
  stream.SetPosition(colour_data_start + colour_data);
  stream.Seek(ReadBigEndian32(stream), SeekOrigin::Current);                // image resources
  stream.Seek(int64_t{ReadBigEndian32(stream)} + 2, SeekOrigin::Current);  // layers and masks, compression
  std::unique_ptr<PsdChannelReader> reader;
  // An empty picture gets no reader, so neither the count table nor the data is checked for it.
  if (width > 0 && height > 0)
    reader = std::make_unique<PsdChannelReader>(stream, p.Compression == 3, width, height, bits, p.ChannelCount, used);
  // Allocated only once the data is known to be there.
  SetPixelFormat(pf);
  SetSize(width, height);
  if (!palette.empty()) SetPalette(palette);
  preparing.Done();
  // Empty pictures and unknown modes end here with a bitmap of the right size but no rows read.
  if (!reader || scheme == PixelScheme::Unknown) return;

  ProgressStageScope transfer(*this, "Transfering...", ProgressRect);
  const int64_t row_bytes = reader->RowBytes();
  // One row buffer per used channel; planes points at them in channel order for the conversion.
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(used), std::vector<uint8_t>(static_cast<size_t>(row_bytes)));
  const uint8_t* planes[4] = {};
  for (int c = 0; c < used; ++c) planes[c] = rows[size_t(c)].data();
  const bool palette_like = scheme == PixelScheme::Grey || scheme == PixelScheme::Indexed;
  for (int y = 0; y < height; ++y) {
    // 1- and 8-bit grey or indexed rows go straight into the bitmap, with the palette giving their
    // colours; 16-bit grey goes through the converter down to 8 bits.
    if (palette_like && bits != 16) {
      reader->ReadRow(0, ScanLine(y));
    } else {
      for (int c = 0; c < used; ++c) reader->ReadRow(c, rows[size_t(c)].data());
      // CMYK bytes are inverted before conversion, each byte of a 16-bit sample too: 0x00 becomes
      // 0xFF, and 0x1234 becomes 0xEDCB.
      if (scheme == PixelScheme::CMYK)
        for (auto& row : rows)
          for (uint8_t& v : row) v = uint8_t(~v);
      cm.ConvertSampleRow(std::span<const uint8_t* const>(planes, size_t(used)), 255, width, ScanLine(y));
    }
    // The percent is reported before the rectangle moves to the next row: row 50 of 200 reports
    // 25.
    transfer.Running(MulDiv(y, 100, height), ProgressRect);
    ProgressRect = Bounds(0, y + 1, width, 1);
  }
  transfer.Done();
}

void RegisterPSDFormat() {
  PictureRegistry& registry = PictureRegistry::Instance();
  // Both extensions register the same class.
  registry.Register<TQXPSDGraphic>("psd", "Photoshop images");
  registry.Register<TQXPSDGraphic>("pdd", "Photoshop images");
}

void UnregisterPSDFormat() { PictureRegistry::Instance().UnregisterClass<TQXPSDGraphic>(); }

}  // namespace vexlo
