/*
 * Compresses image data into one zlib stream whose output fills a buffer of limit bytes. Each time
 * the buffer fills, its contents leave as one IDAT chunk. FlushIdat finishes the stream and writes
 * the partly filled rest. Calls go DeflateBegin, any number of DeflateToIdat, FlushIdat, then
 * DeflateClose or the destructor. open_ records whether zlib state exists, so DeflateClose may run
 * twice or before any DeflateBegin.
 */
#include "formats/png/idat_writer.h"

#include <limits>
#include <new>

#include "formats/png/png_crc.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

[[noreturn]] void RaiseDeflateError(int code) {
  // A memory failure maps to EPNGOutMemory; any other code raises EPngError with zlib's
  // description.
  if (code == Z_MEM_ERROR) RaisePngError<EPNGOutMemory>(kPngOutOfMemory);
  RaisePngError<EPngError>(kPngDeflateError, ZlibErrorDescription(code));
}

}  // namespace

IdatWriter::~IdatWriter() { DeflateClose(); }

void IdatWriter::DeflateBegin(Stream& stream, int level, uint32_t limit) {
  // Any earlier stream is ended and its buffer freed before the new one starts.
  DeflateClose();
  // A limit of 0 leaves no output room; the upper bound is 2^31-1.
  if (limit == 0 || limit > 0x7FFFFFFFu) RaisePngError<EPngError>(kPngDeflateError, ZlibErrorDescription(Z_BUF_ERROR));
  buffer_.reset(new (std::nothrow) uint8_t[limit]);
  if (!buffer_) RaisePngError<EPNGOutMemory>(kPngOutOfMemory);
  // The reset leaves the allocator fields null, so zlib uses its defaults.
  z_ = z_stream{};
  const int rc = deflateInit2(&z_, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) {
    // The buffer is freed before raising. open_ is still false, so DeflateClose will not call
    // deflateEnd on a failed init.
    buffer_.reset();
    RaiseDeflateError(rc);
  }
  open_ = true;
  stream_ = &stream;
  limit_ = limit;
  z_.next_out = buffer_.get();
  z_.avail_out = limit_;
}

void IdatWriter::Deflate(int flush) {
  for (;;) {
    const int rc = deflate(&z_, flush);
    if (rc == Z_STREAM_END) return;
    // Z_BUF_ERROR only says no progress was possible: no input left with Z_NO_FLUSH.
    if (rc != Z_OK && rc != Z_BUF_ERROR) RaiseDeflateError(rc);
    // A full buffer leaves as a chunk of exactly limit bytes, and output restarts at the buffer's
    // start.
    if (z_.avail_out == 0) {
      EmitIdatChunk(*stream_, buffer_.get(), limit_);
      z_.next_out = buffer_.get();
      z_.avail_out = limit_;
      continue;
    }
    // With Z_NO_FLUSH the work ends once the input is used up. With Z_FINISH the loop runs until
    // Z_STREAM_END.
    if (flush == Z_NO_FLUSH && z_.avail_in == 0) return;
    if (rc == Z_BUF_ERROR) RaiseDeflateError(rc);  // output space left yet no progress
  }
}

void IdatWriter::DeflateToIdat(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    // avail_in is a uInt, so a larger count is fed in pieces of at most its maximum.
    const uInt piece = count > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max()
                                                                 : static_cast<uInt>(count);
    z_.next_in = const_cast<Bytef*>(bytes);
    z_.avail_in = piece;
    Deflate(Z_NO_FLUSH);
    bytes += piece;
    count -= piece;
  }
}

void IdatWriter::FlushIdat() {
  z_.next_in = nullptr;
  z_.avail_in = 0;
  Deflate(Z_FINISH);
  // With limit 8192 and 300 bytes written, a 300-byte chunk follows. If Deflate has just emitted a
  // full buffer, used is 0 and no empty chunk is written.
  const uint32_t used = limit_ - z_.avail_out;
  if (used != 0) EmitIdatChunk(*stream_, buffer_.get(), used);
  z_.next_out = buffer_.get();
  z_.avail_out = limit_;
}

void IdatWriter::DeflateClose() {
  if (open_) deflateEnd(&z_);
  open_ = false;
  buffer_.reset();
  stream_ = nullptr;
}

void IdatWriter::EmitIdatChunk(Stream& stream, const uint8_t* bytes, uint32_t count) {
  static const uint8_t kType[4] = {'I', 'D', 'A', 'T'};
  WriteU32BE(stream, count);
  stream.WriteBuffer(kType, 4);
  if (count != 0) stream.WriteBuffer(bytes, count);
  // The CRC covers the type and the data bytes, not the length.
  WriteU32BE(stream, ChunkCrc(kType, bytes, count));
}

}  // namespace vexlo
