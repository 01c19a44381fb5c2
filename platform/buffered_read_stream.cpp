/*
 * Serves reads of a source stream from a single buffer window. position_ is the logical position,
 * buffer_start_ and buffer_length_ mark which source bytes the buffer holds, and source_position_
 * mirrors where the source stands so MoveSource seeks only when needed. Seek moves only position_;
 * Read copies from the window, refills it on a miss, and passes large reads straight to the
 * source.
 */
#include "platform/buffered_read_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"

namespace vexlo {

BufferedReadStream::BufferedReadStream(Stream& source, int64_t buffer_size)
    : source_(source),
      buffer_(static_cast<size_t>(std::max<int64_t>(buffer_size, 1))),
      buffer_start_(source.Position()),
      position_(buffer_start_),
      source_position_(buffer_start_),
      size_(source.Size()) {}

void BufferedReadStream::MoveSource(int64_t pos) {
  if (source_position_ != pos) source_position_ = source_.Seek(pos, SeekOrigin::Begin);
}

int64_t BufferedReadStream::Read(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  const auto capacity = static_cast<int64_t>(buffer_.size());
  int64_t done = 0;
  while (done < count) {
    const int64_t offset = position_ - buffer_start_;
    // Hit: copy what the window holds from position_ on.
    if (offset >= 0 && offset < buffer_length_) {
      const int64_t n = std::min(count - done, buffer_length_ - offset);
      std::memcpy(out + done, buffer_.data() + offset, static_cast<size_t>(n));
      done += n;
      position_ += n;
      continue;
    }
    MoveSource(position_);
    // A remainder of at least a whole buffer skips the buffer, and the old window stays valid for
    // its range.
    if (count - done >= capacity) {
      // A large read goes straight to the caller's memory.
      const int64_t n = source_.Read(out + done, count - done);
      source_position_ += n;
      position_ += n;
      done += n;
      if (n == 0) break;
      continue;
    }
    // Refill at position_: a 10-byte read at 100 with the default size loads up to 65536 bytes
    // from 100, then the next pass copies the 10.
    const int64_t n = source_.Read(buffer_.data(), capacity);
    if (n == 0) break;  // the end: the buffer keeps what it held
    source_position_ += n;
    buffer_start_ = position_;
    buffer_length_ = n;
  }
  return done;
}

int64_t BufferedReadStream::Write(const void*, int64_t) { return 0; }

int64_t BufferedReadStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : size_;
  int64_t target = 0;
  // A sum that overflows or falls below 0 throws; the source is not touched here.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) throw EStreamError("Invalid stream position");
  position_ = target;
  return position_;
}

void BufferedReadStream::SetSize(int64_t) { throw EWriteError("Cannot change the size of a read-only stream"); }

}  // namespace vexlo
