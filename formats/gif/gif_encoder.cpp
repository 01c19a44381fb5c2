/*
 * Writes one frame's image data as GIF LZW codes. EncodeFrameData sets up the code sizes and the
 * pixel walk, writes the minimum code size, then lets the subclass's EncodePixels pull pixels
 * through TakePixel and NextPixelPosition and send codes through PutCode, which packs them into
 * sub-blocks through a writer that lives only for this call. TLZWEncoder keeps a hash table of
 * strings, while TRLEEncoder only tracks which run codes the decoder's table holds. The end code,
 * the writer's flush and the terminator byte follow.
 */
#include "formats/gif/gif_encoder.h"

#include <algorithm>
#include <cstring>

#include "formats/gif/gif_exception.h"
#include "platform/stream.h"

namespace vexlo {

void TGIFEncoder::EncodeFrameData(Stream& stream, int bitsPerPixel, int width, int height,
                                  bool interlaced, const uint8_t* pixels, int colorCount) {
  Stream_ = &stream;
  BitsPerPixel_ = bitsPerPixel;
  Width_ = width;
  Height_ = height;
  Interlaced_ = interlaced;
  Pixels_ = pixels;
  ColorCount_ = colorCount;
  // GIF needs a minimum code size of at least 2, so 1-bit images use 2; e.g. bitsPerPixel 1 gives
  // clear code 4, end code 5, first free code 6 and a start width of 3.
  MinCodeSize_ = std::clamp(bitsPerPixel, 2, 8);
  StreamPutByte(stream, static_cast<uint8_t>(MinCodeSize_));

  StartWidth_ = MinCodeSize_ + 1;
  CodeWidth_ = StartWidth_;
  WidthLimit_ = CodeMask(CodeWidth_);
  ClearCode_ = 1 << MinCodeSize_;
  EndCode_ = ClearCode_ + 1;
  FirstFreeCode_ = ClearCode_ + 2;
  ClearPending_ = false;
  BitBucket_ = 0;
  BitCount_ = 0;
  // A non-interlaced frame is walked as one run of Width x Height pixels; an interlaced one counts
  // down per row so NextPixelPosition can jump to the next row of the pass.
  RowLeft_ = interlaced ? int64_t{width} : int64_t{width} * height;
  Row_ = 0;
  Pass_ = 0;
  Cursor_ = pixels;

  TGIFWriter writer(stream, OnWarning);
  Writer_ = &writer;
  // Clears Writer_ on every way out, exceptions included, so it never points at the local writer
  // after this call.
  struct Detach {
    TGIFEncoder* e;
    ~Detach() { e->Writer_ = nullptr; }
  } detach{this};
  if (pixels != nullptr && width > 0 && height > 0) {
    EncodePixels();
    PutCode(EndCode_);
  } else {
    PutCode(EndCode_);
  }
  writer.Finish();
  StreamPutByte(stream, 0);
}

void TGIFEncoder::PutCode(int code) {
  if (BitCount_ > 0)
    BitBucket_ = (static_cast<uint32_t>(code) << BitCount_) | (BitBucket_ & ((1u << BitCount_) - 1));
  else
    BitBucket_ = static_cast<uint32_t>(code);
  BitCount_ += CodeWidth_;
  while (BitCount_ >= 8) {
    Writer_->SubBlockPutByte(static_cast<uint8_t>(BitBucket_));
    BitBucket_ >>= 8;
    BitCount_ -= 8;
  }
  // The end code flushes the last partial byte; the loop can leave BitCount_ negative, hence the
  // reset, e.g. 3 bits left give one byte and a count of -5.
  if (code == EndCode_) {
    while (BitCount_ > 0) {
      Writer_->SubBlockPutByte(static_cast<uint8_t>(BitBucket_));
      BitBucket_ >>= 8;
      BitCount_ -= 8;
    }
    BitCount_ = 0;
  }
}

void TGIFEncoder::EmitClear() {
  // Set before sending so that the width reset in TLZWEncoder::PutCode happens only after the
  // clear code went out at the old width.
  ClearPending_ = true;
  PutCode(ClearCode_);
}

uint8_t TGIFEncoder::TakePixel() {
  const uint8_t p = *Cursor_++;
  if (p >= ColorCount_) RaiseGIFError("Color not in color table");
  return p;
}

bool TGIFEncoder::NextPixelPosition() {
  if (--RowLeft_ >= 1) return true;
  if (!Interlaced_) return false;
  static constexpr int kStep[4] = {8, 8, 4, 2};
  static constexpr int kStart[4] = {0, 4, 2, 1};
  RowLeft_ = Width_;
  Row_ += kStep[Pass_];
  // A loop because a pass's start row may lie below the image: for Height 3 the rows come as 0, 2,
  // 1, with pass 1 (start row 4) skipped.
  while (Row_ >= Height_) {
    if (++Pass_ > 3) return false;
    Row_ = kStart[Pass_];
  }
  Cursor_ = Pixels_ + static_cast<int64_t>(Row_) * Width_;
  return true;
}

void TLZWEncoder::PutCode(int code) {
  TGIFEncoder::PutCode(code);
  // Checked after each code is sent: once NextCode_ passes 2^width - 1 the width grows by one; a
  // pending clear drops it back to the start width instead.
  if (NextCode_ > WidthLimit_ || ClearPending_) {
    if (ClearPending_) {
      CodeWidth_ = StartWidth_;
      WidthLimit_ = CodeMask(CodeWidth_);
      ClearPending_ = false;
    } else {
      ++CodeWidth_;
      // The width never grows past 12.
      WidthLimit_ = CodeWidth_ == 12 ? 4096 : CodeMask(CodeWidth_);
    }
  }
}

void TLZWEncoder::EmitClear() {
  TGIFEncoder::EmitClear();
  // After a clear the decoder forgets all strings, so the hash table and the next code start over.
  Table_->HashReset();
  NextCode_ = ClearCode_ + 2;
}

void TLZWEncoder::EncodePixels() {
  Table_ = std::make_unique<THashTable>();
  struct Release {
    std::unique_ptr<THashTable>& t;
    ~Release() { t.reset(); }
  } release{Table_};
  NextCode_ = FirstFreeCode_;
  EmitClear();
  int current = TakePixel();
  while (NextPixelPosition()) {
    const int p = TakePixel();
    const uint32_t key = (static_cast<uint32_t>(current) << 8) | static_cast<uint32_t>(p);
    // The key joins the current string's code and the next pixel; a hit extends the string and
    // sends nothing.
    const int code = Table_->HashFind(key);
    if (code >= 0) {
      current = code;
      continue;
    }
    PutCode(current);
    current = p;
    // Codes are assigned up to 4094; reaching 4095 sends a clear instead.
    if (NextCode_ < 4095) {
      Table_->HashStore(key, NextCode_);
      ++NextCode_;
    } else {
      EmitClear();
    }
  }
  PutCode(current);
}

// The decoder adds one table entry for every code after the first since a
// clear: the previous string plus the first pixel of the current one. When
// the previous string is a run of p and the current starts with p, that entry
// is a run one longer, whose code the encoder may send later. The width grows
// when the decoder's next free code reaches 2^width (below 4096).

void TRLEEncoder::EmitClear() {
  TGIFEncoder::EmitClear();
  CodeWidth_ = StartWidth_;
  ClearPending_ = false;
  NextFree_ = FirstFreeCode_;
  CodesSinceClear_ = 0;
  PrevRunPixel_ = -1;
  PrevRunLength_ = 0;
  for (int p = 0; p < 256; ++p) {
    // An entry for p is only ever added at index RunLimit_[p], so the first RunLimit_[p] entries
    // are the only ones that can be set and clearing them empties the row.
    std::fill_n(RunCode_.get() + p * 4096, RunLimit_[p], int16_t{0});
    RunLimit_[p] = 1;
  }
}

void TRLEEncoder::PutTracked(int code, int first, int runPixel, int runLength) {
  TGIFEncoder::PutCode(code);
  // The first code after a clear adds no entry; after that each code adds entry NextFree_, as the
  // decoder does, while the table is not full.
  if (CodesSinceClear_++ > 0 && NextFree_ <= 4095) {
    // Entry NextFree_ = previous string + first pixel of this one.
    if (PrevRunPixel_ == first && PrevRunLength_ + 1 < 4096 && PrevRunLength_ == RunLimit_[first]) {
      // Only the longest known run is extended, so the known codes for p cover runs 2 to
      // RunLimit_[p] with no gap.
      RunCode_[first * 4096 + PrevRunLength_] = static_cast<int16_t>(NextFree_);
      RunLimit_[first] = PrevRunLength_ + 1;
    }
    ++NextFree_;
    if (NextFree_ >= (1 << CodeWidth_) && CodeWidth_ < 12) ++CodeWidth_;
  }
  PrevRunPixel_ = runPixel;
  PrevRunLength_ = runLength;
  if (NextFree_ > 4095) EmitClear();  // keep the table from filling up
}

void TRLEEncoder::PutRun(int pixel, int64_t length) {
  while (length > 0) {
    // Example: RunLimit_[5] is 3 and seven 5s follow another pixel: this sends the 3-run code,
    // then the 3-run code again (which teaches the decoder the 4-run), then a single 5.
    int k = static_cast<int>(std::min<int64_t>(length, RunLimit_[pixel]));
    while (k > 1 && RunCode_[pixel * 4096 + k - 1] == 0) --k;
    PutTracked(k == 1 ? pixel : RunCode_[pixel * 4096 + k - 1], pixel, pixel, k);
    length -= k;
  }
}

void TRLEEncoder::EncodePixels() {
  RunCode_.reset(new int16_t[256 * 4096]());
  std::fill_n(RunLimit_, 256, 1);
  struct Release {
    std::unique_ptr<int16_t[]>& t;
    ~Release() { t.reset(); }
  } release{RunCode_};
  EmitClear();
  int pixel = TakePixel();
  int64_t run = 1;
  while (NextPixelPosition()) {
    const int p = TakePixel();
    if (p == pixel) {
      ++run;
      continue;
    }
    PutRun(pixel, run);
    pixel = p;
    run = 1;
  }
  PutRun(pixel, run);
}

std::unique_ptr<TGIFEncoder> MakeGIFEncoder(int frameEncoding) {
  if (frameEncoding == 1) return std::make_unique<TRLEEncoder>();
  return std::make_unique<TLZWEncoder>();
}

}  // namespace vexlo
