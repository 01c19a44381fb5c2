#pragma once
// Packs bytes into GIF data sub-blocks: a length byte and up to 255 bytes.
// Write (SubBlockWrite) is its one stream operation; reading and seeking stay
// invalid as in TGIFStream.
#include <array>
#include <cstdint>

#include "formats/gif/gif_stream.h"

namespace vexlo {

class TGIFWriter : public TGIFStream {
 public:
  explicit TGIFWriter(Stream& stream, WarningHandler warning = {}) : TGIFStream(stream, std::move(warning)) {}
  // Flushes a pending sub-block; errors at this point are dropped (call
  // Finish on the normal path to have them reported).
  ~TGIFWriter() override;

  int64_t Write(const void* data, int64_t count) override { return SubBlockWrite(data, count); }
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
  std::array<uint8_t, 256> BlockBuffer_{};
  int Fill_ = 1;  // bytes used including the length byte
  bool Dirty_ = false;
};

}  // namespace vexlo
