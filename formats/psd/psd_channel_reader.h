#pragma once
// Reads rows of the merged image's channels, raw or PackBits, one channel row at a time.
// Channels are stored one after another, each from the top row down; with PackBits a table
// of 16-bit big-endian byte counts (every row of every channel) comes first. Each channel
// reads ahead in chunks of its own, so rows taken channel by channel cost few reads.
#include <cstdint>
#include <vector>

#include "formats/psd/packbits_decoder.h"

namespace vexlo {

class Stream;

class PsdChannelReader {
 public:
  // The stream stands at the start of the merged image data (after the compression word).
  // Reads the row counts of the first UsedChannels channels and checks that the table and
  // the data of those channels lie within the stream, and that packed data holds at least
  // the 2 bytes per 128 of each row that PackBits needs: otherwise EReadError, before
  // anything is allocated for the rows.
  PsdChannelReader(Stream& stream, bool packbits, int64_t width, int64_t height, int bits, int channel_count,
                   int used_channels);

  int64_t RowBytes() const { return row_bytes_; }
  // Reads the next row of Channel (< UsedChannels) into Dest (RowBytes bytes); bytes a short
  // packed row does not give are 0.
  void ReadRow(int channel, uint8_t* dest);

 private:
  Stream& stream_;
  bool packbits_;
  int64_t height_;
  int64_t row_bytes_;
  std::vector<uint16_t> counts_;     // used channels x height
  std::vector<int64_t> next_offset_;  // per used channel
  std::vector<int64_t> next_row_;     // per used channel
  struct Chunk {
    std::vector<uint8_t> data;
    int64_t start = 0, length = 0;  // stream bytes [start, start + length) in data
  };
  std::vector<Chunk> chunks_;  // per used channel
  int64_t size_;               // of the stream
  TPackbitsRLEDecoder decoder_;

  // Stream bytes [Offset, Offset + Count) through Channel's chunk.
  const uint8_t* Fetch(int channel, int64_t offset, int64_t count);
};

}  // namespace vexlo
