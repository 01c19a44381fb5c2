#pragma once
// Packs bytes into GIF data sub-blocks: a length byte and up to 255 bytes.
#include <array>
#include <cstdint>

namespace vexlo {

class Stream;

class TGIFWriter {
 public:
  explicit TGIFWriter(Stream& stream) : Stream_(stream) {}
  // Flushes a pending sub-block; errors at this point are dropped (call
  // Finish on the normal path to have them reported).
  ~TGIFWriter();
  TGIFWriter(const TGIFWriter&) = delete;
  TGIFWriter& operator=(const TGIFWriter&) = delete;

  int64_t SubBlockWrite(const void* data, int64_t count);
  void SubBlockPutByte(uint8_t value) {
    Dirty_ = true;
    BlockBuffer_[Fill_++] = value;
    if (Fill_ == 256) FlushSubBlock();
  }
  void FlushSubBlock();
  // Writes the last partial sub-block.
  void Finish() {
    if (Dirty_) FlushSubBlock();
  }

 private:
  Stream& Stream_;
  std::array<uint8_t, 256> BlockBuffer_{};
  int Fill_ = 1;  // bytes used including the length byte
  bool Dirty_ = false;
};

}  // namespace vexlo
