#include "formats/gif/gif_decoder.h"

#include <array>
#include <vector>

#include "formats/gif/gif_exception.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

// Codes from data sub-blocks, least significant bit first. Sub-blocks are read
// whole, as many as a code needs (a legal sub-block may hold a single byte).
class CodeReader {
 public:
  CodeReader(Stream& stream, const WarningHandler& warn) : stream_(stream), warn_(warn) {}

  // The next code of the given width, or -1 when the data has ended.
  int Next(int width) {
    while (count_ < width) {
      if (pos_ >= len_ && !LoadBlock()) {
        if (count_ == 0) Warn("Decoder bit buffer under-run");
        return -1;
      }
      bits_ |= static_cast<uint32_t>(block_[pos_++]) << count_;
      count_ += 8;
    }
    const int code = static_cast<int>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    count_ -= width;
    return code;
  }

  // Skips what is left of the data up to and including the terminator.
  void SkipRest() {
    pos_ = len_;
    while (!ended_) LoadBlock();
  }

 private:
  bool LoadBlock() {
    if (ended_) return false;
    uint8_t length = 0;
    if (!StreamTryGetByte(stream_, length) || length == 0) {
      ended_ = true;
      return false;
    }
    int64_t n = length;
    const int64_t left = stream_.Size() - stream_.Position();
    if (n > left) {
      Warn("Premature end of data");
      n = left > 0 ? left : 0;
      ended_ = true;  // nothing follows this block
    }
    if (n == 0) return false;
    ReadExact(stream_, block_.data(), n);
    len_ = static_cast<int>(n);
    pos_ = 0;
    return true;
  }
  void Warn(const char* message) {
    if (warn_) warn_(nullptr, 1, message);
  }

  Stream& stream_;
  const WarningHandler& warn_;
  std::array<uint8_t, 255> block_{};
  int len_ = 0, pos_ = 0;
  uint32_t bits_ = 0;
  int count_ = 0;
  bool ended_ = false;

 public:
  bool Ended() const { return ended_; }
};

class LzwDecoder {
 public:
  LzwDecoder(CodeReader& reader, int minCodeSize)
      : reader_(reader), min_(minCodeSize), clear_(1 << minCodeSize), end_(clear_ + 1) {
    Reset();
  }

  // The next pixel index, or a negative value when the data has ended.
  int NextIndex() {
    if (sp_ > 0) return stack_[--sp_];
    return DecodeNextCode();
  }

 private:
  void Reset() {
    for (int i = 0; i < 4096; ++i) {
      prefix_[i] = 0;
      suffix_[i] = static_cast<uint8_t>(i < clear_ ? i : 0);
    }
    width_ = min_ + 1;
    limit_ = 2 * clear_;
    nextFree_ = clear_ + 2;
    sp_ = 0;
  }

  int DecodeNextCode() {
    int code = starting_ ? clear_ : reader_.Next(width_);
    starting_ = false;
    if (code < 0) return code;
    if (code == clear_) {
      Reset();
      do code = reader_.Next(width_);
      while (code == clear_);
      // An end code right after a clear ends the data; a string code cannot
      // follow a clear in sound data.
      if (code < 0 || code == end_) return -2;
      if (code > clear_) return -3;
      first_ = code;
      prev_ = code;
      return code;
    }
    if (code == end_) return -2;
    const int incoming = code;
    if (code >= nextFree_) {
      stack_[sp_++] = static_cast<uint8_t>(first_);
      code = prev_;
    }
    for (int steps = 0; code >= clear_; ++steps) {
      if (steps >= 4096 || prefix_[code] == code) RaiseGIFError("Circular decoder table entry");
      stack_[sp_++] = suffix_[code];
      code = prefix_[code];
    }
    first_ = suffix_[code];
    stack_[sp_++] = static_cast<uint8_t>(first_);
    if (nextFree_ <= 4095) {
      prefix_[nextFree_] = static_cast<uint16_t>(prev_);
      suffix_[nextFree_] = static_cast<uint8_t>(first_);
      ++nextFree_;
      if (nextFree_ >= limit_ && limit_ <= 4095) {
        limit_ *= 2;
        ++width_;
      }
    }
    prev_ = incoming;
    return stack_[--sp_];
  }

  CodeReader& reader_;
  int min_, clear_, end_;
  int width_ = 0, limit_ = 0, nextFree_ = 0;
  int first_ = 0, prev_ = 0;
  bool starting_ = true;
  std::array<uint16_t, 4096> prefix_{};
  std::array<uint8_t, 4096> suffix_{};
  std::array<uint8_t, 8192> stack_{};
  int sp_ = 0;
};

}  // namespace

void DecodeFrameData(Stream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                     const WarningHandler& warn) {
  uint8_t minCodeSize = 0;
  if (!StreamTryGetByte(stream, minCodeSize)) return;
  // 12-bit codes hold at most an 11-bit alphabet plus clear and end codes.
  if (minCodeSize > 11) RaiseGIFError("Invalid GIF data");
  CodeReader reader(stream, warn);
  LzwDecoder decoder(reader, minCodeSize);
  if (pixels != nullptr && width > 0 && height > 0) {
    bool done = false;
    auto decodeRow = [&](int64_t row) {
      uint8_t* out = pixels + row * width;
      for (int x = 0; x < width; ++x) {
        const int v = decoder.NextIndex();
        if (v < 0) {
          done = true;
          return;
        }
        out[x] = static_cast<uint8_t>(v);
      }
    };
    if (interlaced) {
      static constexpr int kStart[4] = {0, 4, 2, 1};
      static constexpr int kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4 && !done; ++pass)
        for (int64_t row = kStart[pass]; row < height && !done; row += kStep[pass]) decodeRow(row);
    } else {
      for (int64_t row = 0; row < height && !done; ++row) decodeRow(row);
    }
  }
  reader.SkipRest();
}

}  // namespace vexlo
