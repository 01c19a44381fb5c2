/*
 * Builds exact reads and writes, copying and little-endian integers on top of the virtual Read,
 * Write and Seek. It also implements those for a growable in-memory byte vector with a position.
 */
#include "platform/stream.h"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"

namespace vexlo {

// Finds the size by seeking to the end and back to the saved position, so the position is
// unchanged afterwards.
int64_t Stream::Size() {
  int64_t pos = Position();
  int64_t end = Seek(0, SeekOrigin::End);
  Seek(pos, SeekOrigin::Begin);
  return end;
}

void Stream::ReadBuffer(void* buffer, int64_t count) {
  if (count < 0) throw EReadError("Stream read error");
  auto* p = static_cast<uint8_t*>(buffer);
  // Read may return fewer bytes than asked, so it loops; a return of 0 or less before count is
  // reached means the data ran out or failed.
  while (count > 0) {
    int64_t n = Read(p, count);
    if (n <= 0) throw EReadError("Stream read error");
    p += n;
    count -= n;
  }
}

void Stream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0) throw EWriteError("Stream write error");
  auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    int64_t n = Write(p, count);
    if (n <= 0) throw EWriteError("Stream write error");
    p += n;
    count -= n;
  }
}

int64_t Stream::CopyFrom(Stream& source, int64_t count) {
  // A count of 0 rewinds the source and copies all of it, so the source's earlier position is
  // lost.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  if (count < 0) throw EReadError("Stream read error");
  // The buffer holds at most 64 KiB, however large count is.
  std::vector<uint8_t> buf(size_t(std::min<int64_t>(count, 1 << 16)));
  int64_t left = count;
  while (left > 0) {
    int64_t n = std::min<int64_t>(left, int64_t(buf.size()));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return count;
}

uint8_t Stream::ReadU8() {
  uint8_t b;
  ReadBuffer(&b, 1);
  return b;
}

uint16_t Stream::ReadU16LE() {
  uint8_t b[2];
  ReadBuffer(b, 2);
  return uint16_t(b[0] | (b[1] << 8));
}

uint32_t Stream::ReadU32LE() {
  uint8_t b[4];
  ReadBuffer(b, 4);
  // Byte 0 is least significant, so bytes 01 02 03 04 give 0x04030201.
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void Stream::WriteU8(uint8_t v) { WriteBuffer(&v, 1); }

void Stream::WriteU16LE(uint16_t v) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  WriteBuffer(b, 2);
}

void Stream::WriteU32LE(uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  WriteBuffer(b, 4);
}

// ---- MemoryStream

int64_t MemoryStream::Read(void* buffer, int64_t count) {
  // A position at or past the end reads nothing.
  if (count <= 0 || pos_ >= int64_t(data_.size())) return 0;
  int64_t n = std::min<int64_t>(count, int64_t(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, size_t(n));
  pos_ += n;
  return n;
}

int64_t MemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = pos_ + count;
  if (end > int64_t(data_.size())) {
    // Doubling the capacity keeps repeated small writes from reallocating each time; resize
    // zero-fills any gap left by a seek past the end.
    if (size_t(end) > data_.capacity()) data_.reserve(std::max(size_t(end), data_.capacity() * 2));
    data_.resize(size_t(end));
  }
  std::memcpy(data_.data() + pos_, buffer, size_t(count));
  pos_ = end;
  return count;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos_ : int64_t(data_.size());
  int64_t np = base + offset;
  if (np < 0) throw EStreamError("Invalid stream position");
  pos_ = np;
  return pos_;
}

void MemoryStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size");
  data_.resize(size_t(size));
  // A position past the new end is moved to it.
  if (pos_ > size) pos_ = size;
}

void MemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void MemoryStream::LoadFromStream(Stream& source) {
  source.SetPosition(0);
  int64_t n = source.Size();
  // Reading into a separate vector first leaves this stream unchanged when the read throws.
  std::vector<uint8_t> d(static_cast<size_t>(n));
  source.ReadBuffer(d.data(), n);
  data_ = std::move(d);
  pos_ = 0;
}

void MemoryStream::LoadFromFile(const std::string& path) {
  FileStream fs(path, FileMode::OpenRead);
  LoadFromStream(fs);
}

void MemoryStream::SaveToStream(Stream& dest) const { dest.WriteBuffer(data_.data(), int64_t(data_.size())); }

void MemoryStream::SaveToFile(const std::string& path) const {
  // The file is replaced only once the write finishes, so a failed write leaves the old file in
  // place.
  WriteFileReplacing(path, [&](Stream& s) { SaveToStream(s); });
}

}  // namespace vexlo
