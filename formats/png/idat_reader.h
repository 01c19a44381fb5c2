#pragma once
// Inflates the image data of a PNG straight from the file: the zlib stream runs across any
// number of consecutive IDAT chunks (empty ones too), each checked against its CRC. Input is read
// in blocks of at most 65535 bytes, never beyond the current chunk; nothing else is buffered.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/png/png_chunk.h"

namespace vexlo {

class Stream;

class IdatReader {
 public:
  // The stream stands at the data of the first IDAT chunk, of length bytes, whose length and
  // type were read. Raises EPNGOutMemory when zlib cannot start.
  IdatReader(Stream& stream, const ChunkType& type, uint32_t length);
  ~IdatReader();
  IdatReader(const IdatReader&) = delete;
  IdatReader& operator=(const IdatReader&) = delete;

  // Fills count bytes with inflated data; answers the bytes delivered, fewer only at the end of
  // the zlib stream or of the file. A used-up chunk is checked (EPngInvalidCRC) and followed into
  // the next one, which must be an IDAT chunk (else EPNGMissingMultipleIDAT); corrupt zlib data
  // raises EPNGZLIBError with zlib's description.
  size_t ReadImageBytes(uint8_t* buffer, size_t count);

  // Reads what is left of the current chunk and its CRC, and checks the CRC over the whole chunk
  // data. A file that ends first raises EPngUnexpectedEnd. The stream then stands at the next chunk.
  void FinishChunk();

 private:
  void CheckCrc();
  void NextChunk();

  Stream& stream_;
  z_stream z_{};
  std::unique_ptr<uint8_t[]> input_;
  uint32_t crc_ = 0;      // running CRC of the current chunk, type and data read so far
  uint64_t left_ = 0;     // data bytes of the current chunk not read yet
  bool ended_ = false;    // the zlib stream is complete
  bool fileEnded_ = false;
};

}  // namespace vexlo
