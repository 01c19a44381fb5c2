#pragma once
// A read-only view of another stream through a buffer: many small reads and
// seeks cost one read of the source per buffer, not one each.
#include <cstdint>
#include <vector>

#include "platform/stream.h"

namespace vexlo {

class BufferedReadStream : public Stream {
 public:
  static constexpr int64_t kDefaultBufferSize = 65536;

  // Starts at the source's current position. The source must outlive this
  // stream, and is not to be read or moved by anyone else meanwhile; its size
  // is taken once, here.
  explicit BufferedReadStream(Stream& source, int64_t buffer_size = kDefaultBufferSize);

  int64_t Read(void* buffer, int64_t count) override;
  // Read only: nothing is written (0).
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return size_; }
  // EWriteError.
  void SetSize(int64_t size) override;

 private:
  // Moves the source to pos unless it stands there.
  void MoveSource(int64_t pos);

  Stream& source_;
  std::vector<uint8_t> buffer_;
  int64_t buffer_start_;   // source position of buffer_[0]
  int64_t buffer_length_ = 0;
  int64_t position_;
  int64_t source_position_;
  int64_t size_;
};

}  // namespace vexlo
