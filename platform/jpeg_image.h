#pragma once
// A JPEG picture over libjpeg (6b interface). It holds the compressed data
// and/or the decoded 24-bit bitmap (pixels in B, G, R order); each is made
// from the other when needed.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphic.h"

namespace vexlo {

class JpegImage : public Graphic {
 public:
  JpegImage();
  ~JpegImage() override;

  const char* ClassName() const override { return "JpegImage"; }
  std::unique_ptr<Graphic> NewInstance() const override;

  int Width() const override;
  int Height() const override;
  bool Empty() const override;

  // 1..100 (values outside are clamped); used by the next Compress. Default 90.
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);
  // Block smoothing when decoding progressive files. It does not change how
  // data are compressed (libjpeg's input smoothing, which blurs, stays off).
  // Default true.
  bool Smoothing() const { return smoothing_; }
  void SetSmoothing(bool value);
  // Compress to one grey channel. Default false.
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool value);
  bool ProgressiveEncoding() const { return progressive_; }
  void SetProgressiveEncoding(bool value);

  // Makes the compressed data from the bitmap; an empty picture throws
  // EInvalidGraphic (libjpeg's "Empty JPEG image").
  void Compress();
  // Makes the bitmap from the compressed data when there is none.
  void DIBNeeded();
  // The decoded picture (24 bits); empty when the image is empty.
  const Bitmap& GetBitmap();
  const std::vector<uint8_t>& Data() const { return data_; }

  // Reads all bytes from the stream position to its end and decodes them.
  // Corrupt data throws EInvalidGraphic with libjpeg's message; recoverable
  // problems (such as a truncated scan) are reported through Warning and the
  // picture keeps what was decoded. Pictures above kMaxImagePixels, and
  // progressive files of more than 100 scans, throw.
  void LoadFromStream(Stream& stream) override;
  // Writes the compressed data, compressing first when there are none (so an
  // empty picture throws rather than writing an empty file).
  void SaveToStream(Stream& stream) override;

  // JpegImage copies; Bitmap is taken as the new picture (converted to 24
  // bits, compressed data dropped). Others: EConvertError.
  void Assign(const Graphic& source) override;
  // To a Bitmap: the decoded picture.
  void AssignTo(Graphic& dest) const override;

  void Draw(Bitmap& target, const Rect& dest) override;

 private:
  void Decode(const std::vector<uint8_t>& data, Bitmap& out);

  std::vector<uint8_t> data_;
  std::unique_ptr<Bitmap> bitmap_;
  int data_width_ = 0, data_height_ = 0;
  int quality_ = 90;
  bool smoothing_ = true;
  bool grayscale_ = false;
  bool progressive_ = false;
};

// Registers "jpg" and "jpeg" ("JPEG Image File") with PictureRegistry.
void RegisterJpegFormat();
void UnregisterJpegFormat();

}  // namespace vexlo
