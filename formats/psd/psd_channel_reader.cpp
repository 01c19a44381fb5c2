/*
 * Serves rows of the merged image's channels from a stream. The constructor checks sizes and works
 * out where each used channel's data starts. Fetch keeps a read-ahead chunk per channel, and
 * ReadRow copies or PackBits-decodes one row. It then advances that channel's offset and row
 * counter. Each channel keeps its own position and chunk and Fetch seeks before every read, so
 * calls may alternate between channels in any order.
 */
#include "formats/psd/psd_channel_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/byte_swap.h"
#include "platform/exceptions.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

// Bytes a channel reads ahead.
constexpr int64_t kChunkBytes = int64_t{1} << 18;

[[noreturn]] void ShortData() { throw EReadError("Stream read error"); }

// A size product that overflows comes back empty and is turned into EReadError, like data that is
// too short.
int64_t Checked(std::optional<int64_t> v) {
  if (!v) ShortData();
  return *v;
}

}  // namespace

PsdChannelReader::PsdChannelReader(Stream& stream, bool packbits, int64_t width, int64_t height, int bits,
                                   int channel_count, int used_channels)
    : stream_(stream), packbits_(packbits), height_(height) {
  row_bytes_ = Checked(AlignedRowBytes(width, bits, 8));
  const int64_t start = stream.Position();
  size_ = stream.Size();
  const int64_t left = size_ - start;
  next_row_.assign(size_t(used_channels), 0);
  next_offset_.resize(size_t(used_channels));
  chunks_.resize(size_t(used_channels));
  if (!packbits) {
    // Raw planes lie back to back, each rows × row bytes, so channel c starts c planes after the
    // start.
    const int64_t plane = Checked(CheckedMul(row_bytes_, height));
    if (Checked(CheckedMul(plane, used_channels)) > left) ShortData();
    for (int c = 0; c < used_channels; ++c) next_offset_[size_t(c)] = start + c * plane;
    return;
  }
  // The count table covers every channel in the file, two bytes a row, even when fewer channels
  // are read; the data begins only after all of it.
  const int64_t table = Checked(CheckedMul(Checked(CheckedMul(height, channel_count)), 2));
  if (table > left) ShortData();
  const int64_t used_entries = height * used_channels;
  counts_.resize(size_t(used_entries));
  stream.ReadBuffer(counts_.data(), used_entries * 2);
  SwapWords(counts_.data(), int(used_entries));
  int64_t offset = start + table;
  for (int c = 0; c < used_channels; ++c) {
    next_offset_[size_t(c)] = offset;
    // Entries are channel-major, so channel c's packed data starts after the summed counts of
    // every earlier channel's rows.
    for (int64_t y = 0; y < height; ++y) offset += counts_[size_t(c * height + y)];
  }
  if (offset - start > left) ShortData();
  // A packed row needs at least 2 bytes for every 128 bytes it gives; less data than that
  // cannot fill the picture, whose size would then be out of all proportion to the file.
  const int64_t least_per_row = 2 * ((row_bytes_ + 127) / 128);
  // Example: 300-byte rows need 2 × 3 = 6 bytes each, so 1000 rows of 3 channels need at least
  // 18000 packed bytes.
  if (offset - start - table < Checked(CheckedMul(least_per_row, used_entries))) ShortData();
  stream.SetPosition(start + table);
}

const uint8_t* PsdChannelReader::Fetch(int channel, int64_t offset, int64_t count) {
  Chunk& chunk = chunks_[size_t(channel)];
  if (offset < chunk.start || offset + count > chunk.start + chunk.length) {
    // A miss reads at least 256 KiB from Offset, clipped to the stream's end; when fewer than
    // Count bytes are left, EReadError. The buffer only grows.
    const int64_t length = std::min(std::max(count, kChunkBytes), size_ - offset);
    if (length < count) ShortData();
    if (int64_t(chunk.data.size()) < length) chunk.data.resize(size_t(length));
    stream_.SetPosition(offset);
    stream_.ReadBuffer(chunk.data.data(), length);
    chunk.start = offset;
    chunk.length = length;
  }
  return chunk.data.data() + (offset - chunk.start);
}

void PsdChannelReader::ReadRow(int channel, uint8_t* dest) {
  const size_t c = size_t(channel);
  const int64_t y = next_row_[c]++;
  // Asking a channel for more than Height rows throws; its counter has already advanced.
  if (y >= height_) ShortData();
  if (!packbits_) {
    std::memcpy(dest, Fetch(channel, next_offset_[c], row_bytes_), size_t(row_bytes_));
    next_offset_[c] += row_bytes_;
    return;
  }
  const uint16_t count = counts_[size_t(int64_t(channel) * height_ + y)];
  const uint8_t* packed = Fetch(channel, next_offset_[c], count);
  next_offset_[c] += count;
  const int64_t written = decoder_.Decode(packed, dest, count, row_bytes_);
  std::memset(dest + written, 0, size_t(row_bytes_ - written));
}

}  // namespace vexlo
