#pragma once
// GIF frame data encoders: the minimum code size byte, the codes packed least
// significant bit first into data sub-blocks, and the block terminator.
// TLZWEncoder builds the usual string table; TRLEEncoder sends only codes the
// decoder's table already holds for runs of one pixel value (never a string
// table of its own), so every LZW decoder reads its output.
#include <cstdint>
#include <memory>

#include "formats/gif/hash_table.h"
#include "formats/gif/sub_block_writer.h"
#include "platform/graphic.h"

namespace vexlo {

class Stream;

class TGIFEncoder {
 public:
  virtual ~TGIFEncoder() = default;
  TGIFEncoder() = default;
  TGIFEncoder(const TGIFEncoder&) = delete;
  TGIFEncoder& operator=(const TGIFEncoder&) = delete;

  // Writes one frame's data. Pixels holds Width x Height indices, rows top to
  // bottom; each must be below ColorCount ("Color not in color table"
  // otherwise, with the partial data written). Interlaced frames are sent in
  // the four-pass row order. No pixels (null, or a size of 0) sends only the
  // end code.
  void EncodeFrameData(Stream& stream, int bitsPerPixel, int width, int height, bool interlaced,
                       const uint8_t* pixels, int colorCount);

  WarningHandler OnWarning;

 protected:
  virtual void PutCode(int code);
  virtual void EmitClear();
  virtual void EncodePixels() = 0;

  // The pixel at the cursor, checked against ColorCount; moves the cursor on.
  uint8_t TakePixel();
  // Moves the walk on by one pixel; false after the last one.
  bool NextPixelPosition();
  static int CodeMask(int width) { return (1 << width) - 1; }

  int MinCodeSize_ = 0;
  int StartWidth_ = 0;
  int CodeWidth_ = 0;
  int WidthLimit_ = 0;
  int ClearCode_ = 0;
  int EndCode_ = 0;
  int FirstFreeCode_ = 0;
  bool ClearPending_ = false;
  int BitsPerPixel_ = 0;

 private:
  Stream* Stream_ = nullptr;
  TGIFWriter* Writer_ = nullptr;
  int ColorCount_ = 0;
  const uint8_t* Pixels_ = nullptr;
  int Width_ = 0, Height_ = 0;
  bool Interlaced_ = false;
  const uint8_t* Cursor_ = nullptr;
  int64_t RowLeft_ = 0;
  int Row_ = 0, Pass_ = 0;
  uint32_t BitBucket_ = 0;
  int BitCount_ = 0;
};

class TLZWEncoder : public TGIFEncoder {
 protected:
  void PutCode(int code) override;
  void EmitClear() override;
  void EncodePixels() override;

 private:
  int NextCode_ = 0;
  std::unique_ptr<THashTable> Table_;
};

class TRLEEncoder : public TGIFEncoder {
 protected:
  void EmitClear() override;
  void EncodePixels() override;

 private:
  void PutTracked(int code, int first, int runPixel, int runLength);
  void PutRun(int pixel, int64_t length);

  // The decoder's table since the last clear, as far as it concerns runs:
  // RunCode_[p][k] is the code of p repeated k + 1 times (0 when unknown).
  std::unique_ptr<int16_t[]> RunCode_;
  int RunLimit_[256] = {};  // longest known run per pixel
  int NextFree_ = 0;
  int CodesSinceClear_ = 0;
  int PrevRunPixel_ = -1;  // the previous code's string is PrevRunPixel_ x PrevRunLength_
  int PrevRunLength_ = 0;
};

// The encoder for a FrameEncoding: 1 run-length style, anything else LZW.
std::unique_ptr<TGIFEncoder> MakeGIFEncoder(int frameEncoding);

}  // namespace vexlo
