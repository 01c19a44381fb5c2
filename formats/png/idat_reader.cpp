/*
 * Pulls compressed image data from a run of IDAT chunks and inflates it on demand. ReadImageBytes
 * refills zlib's input from the current chunk. When a chunk is used up, NextChunk checks its CRC,
 * reads the next header and tests its type. The running CRC restarts at each chunk's type bytes
 * and takes in every data byte read. After the last read, FinishChunk drains the rest of the
 * current chunk and checks its CRC. The inflate state is released by the destructor.
 */
#include "formats/png/idat_reader.h"

#include <algorithm>
#include <cstring>

#include "formats/png/chunk_framing.h"
#include "formats/png/png_crc.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

constexpr uint32_t kInputSize = 65535;
constexpr uint8_t kIdatType[4] = {'I', 'D', 'A', 'T'};

}  // namespace

IdatReader::IdatReader(Stream& stream, const ChunkType& type, uint32_t length)
    : stream_(stream), input_(std::make_unique<uint8_t[]>(kInputSize)) {
  // An oversized first length is rejected before zlib is started.
  if (length > kMaxChunkLength) RaisePngError<EPngUnexpectedEnd>(kPngUnexpectedEnd);
  const int rc = inflateInit(&z_);
  if (rc != Z_OK) RaisePngError<EPNGOutMemory>(kPngOutOfMemory);
  // The CRC covers the type and the data; it starts from all ones and is inverted when compared.
  crc_ = ChunkCrcUpdate(0xFFFFFFFFu, type.data(), 4);
  left_ = length;
}

IdatReader::~IdatReader() { inflateEnd(&z_); }

void IdatReader::CheckCrc() {
  uint8_t stored[4];
  if (stream_.Read(stored, 4) != 4) RaisePngError<EPngUnexpectedEnd>(kPngUnexpectedEnd);
  if (LoadU32BE(stored) != ~crc_) RaisePngError<EPngInvalidCRC>(kPngInvalidCrc);
}

void IdatReader::NextChunk() {
  CheckCrc();
  uint32_t length;
  ChunkType type;
  ReadChunkHeader(stream_, length, type);
  if (std::memcmp(type.data(), kIdatType, 4) != 0)
    RaisePngError<EPNGMissingMultipleIDAT>(kPngMissingMultipleIdat);
  if (length > kMaxChunkLength) RaisePngError<EPngUnexpectedEnd>(kPngUnexpectedEnd);
  crc_ = ChunkCrcUpdate(0xFFFFFFFFu, type.data(), 4);
  left_ = length;
}

size_t IdatReader::ReadImageBytes(uint8_t* buffer, size_t count) {
  size_t delivered = 0;
  while (delivered < count && !ended_) {
    if (z_.avail_in == 0) {
      // Once the file has run out, no more input is tried.
      if (fileEnded_) break;
      while (left_ == 0) NextChunk();  // each step reads 12 bytes or raises
      // Reads stop at the chunk's end and at the buffer size, so the next chunk's header is never
      // swallowed as data.
      const int64_t n = stream_.Read(input_.get(), static_cast<int64_t>(std::min<uint64_t>(left_, kInputSize)));
      if (n <= 0) {
        fileEnded_ = true;
        break;
      }
      crc_ = ChunkCrcUpdate(crc_, input_.get(), static_cast<size_t>(n));
      left_ -= static_cast<uint64_t>(n);
      z_.next_in = input_.get();
      z_.avail_in = static_cast<uInt>(n);
    }
    // The cap keeps avail_out within uInt and bounds each inflate call.
    const size_t room = std::min<size_t>(count - delivered, kInputSize);
    z_.next_out = buffer + delivered;
    z_.avail_out = static_cast<uInt>(room);
    const uInt inBefore = z_.avail_in;
    const int rc = inflate(&z_, Z_NO_FLUSH);
    const size_t produced = room - z_.avail_out;
    delivered += produced;
    // Here there was room for output and input was present, yet zlib used none of it and produced
    // nothing; looping on would never end.
    const bool stuck = rc == Z_BUF_ERROR && produced == 0 && z_.avail_in == inBefore;
    // After the end of the zlib stream, later calls deliver nothing, and any input still left in
    // z_ is ignored.
    if (rc == Z_STREAM_END) {
      ended_ = true;
    } else if (rc == Z_NEED_DICT || stuck || (rc < 0 && rc != Z_BUF_ERROR)) {
      // A preset dictionary has no place in a PNG; zlib would wait for it forever.
      RaisePngError<EPNGZLIBError>(kPngZlibError, ZlibErrorDescription(rc));
    }
  }
  // The count is short only when the zlib stream or the file ended.
  return delivered;
}

void IdatReader::FinishChunk() {
  // The rest of the chunk is read even if the zlib stream ended early, so the CRC covers all of
  // the chunk's data.
  while (left_ > 0) {
    const int64_t n = stream_.Read(input_.get(), static_cast<int64_t>(std::min<uint64_t>(left_, kInputSize)));
    if (n <= 0) RaisePngError<EPngUnexpectedEnd>(kPngUnexpectedEnd);
    crc_ = ChunkCrcUpdate(crc_, input_.get(), static_cast<size_t>(n));
    left_ -= static_cast<uint64_t>(n);
  }
  CheckCrc();
}

}  // namespace vexlo
