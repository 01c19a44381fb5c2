/*
 * Buffers bytes into a 256-byte block whose byte 0 is kept for the length, and writes the block
 * out as soon as it holds 255 data bytes, or on Finish.
 */
#include "formats/gif/sub_block_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/stream.h"

namespace vexlo {

TGIFWriter::~TGIFWriter() {
  try {
    Finish();
  } catch (...) {
  }
}

int64_t TGIFWriter::SubBlockWrite(const void* data, int64_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  int64_t left = count;
  while (left > 0) {
    const int64_t n = std::min<int64_t>(left, 256 - Fill_);
    std::memcpy(BlockBuffer_.data() + Fill_, p, static_cast<size_t>(n));
    Fill_ += static_cast<int>(n);
    Dirty_ = true;
    p += n;
    left -= n;
    if (Fill_ == 256) FlushSubBlock();
  }
  return count;
}

void TGIFWriter::FlushSubBlock() {
  // Fill_ counts the length byte, so a full block of 256 bytes gets a length of 255.
  BlockBuffer_[0] = static_cast<uint8_t>(Fill_ - 1);
  const int fill = Fill_;
  Fill_ = 1;
  Dirty_ = false;
  Target_.WriteBuffer(BlockBuffer_.data(), fill);
}

}  // namespace vexlo
