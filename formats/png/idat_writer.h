#pragma once
// Deflates the image data of a PNG and cuts the zlib stream into IDAT chunks: every chunk but the
// last holds exactly limit data bytes. At most limit compressed bytes are held at a time.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <zlib.h>

namespace vexlo {

class Stream;

class IdatWriter {
 public:
  IdatWriter() = default;
  ~IdatWriter();
  IdatWriter(const IdatWriter&) = delete;
  IdatWriter& operator=(const IdatWriter&) = delete;

  // Starts a zlib stream at level (window 32 KB, memory level 8, default strategy) writing into
  // an output buffer of limit bytes (1 .. 2^31-1). Raises EPNGOutMemory when zlib or the buffer
  // cannot get memory, EPngError for another zlib failure (a level outside 0..9).
  void DeflateBegin(Stream& stream, int level, uint32_t limit);
  // Feeds bytes; emits an IDAT chunk each time the buffer fills.
  void DeflateToIdat(const uint8_t* bytes, size_t count);
  // Finishes the zlib stream and emits what is buffered (no empty chunk).
  void FlushIdat();
  // Ends the zlib stream and frees the buffer; also done by the destructor.
  void DeflateClose();

  // One IDAT chunk: length, "IDAT", the bytes, CRC.
  static void EmitIdatChunk(Stream& stream, const uint8_t* bytes, uint32_t count);

 private:
  void Deflate(int flush);

  Stream* stream_ = nullptr;
  z_stream z_{};
  bool open_ = false;
  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t limit_ = 0;
};

}  // namespace vexlo
