#pragma once
// The image data chunk. Saving it encodes the header's pixels: rows from the top, each filtered
// (a filter byte, then the row), deflated as one zlib stream and written as IDAT chunks of
// IdatLimit data bytes and a last shorter one. The object writes no chunk of its own. Loading it
// reads the image data of every IDAT chunk in a row into the header's pixels.

#include "formats/png/png_chunk.h"

namespace vexlo {

class RowFilterChooser;
class IdatWriter;
class IdatReader;

class TChunkIDAT : public TChunkOf<TChunkIDAT> {
 public:
  static constexpr std::string_view kName = "IDAT";
  using TChunkOf::TChunkOf;

  bool SaveChunk(Stream& stream) override { return EncodeImageData(stream); }

  // Called at the data of the first IDAT chunk: inflates the rows across the following IDAT
  // chunks, undoes their filters and stores them (plain or Adam7 by the owner's InterlaceKind).
  // The reading ends after the last row, or early at the end of the zlib stream (the rows not
  // read stay zero); the stream then stands after the CRC of the chunk where it ended, checked
  // over the whole chunk. Grey pictures get their grey ramp first. Errors: see IdatReader.
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;

  // Raises EPngInvalidIHDR when the header has no pixels, a format without a row fetcher or
  // buffers that do not match it; EPNGOutMemory or EPngError when deflate fails.
  bool EncodeImageData(Stream& stream);

 private:
  void EncodeRowsPlain(RowFilterChooser& filters, IdatWriter& out, uint64_t lineSize);
  void EncodeRowsAdam7(RowFilterChooser& filters, IdatWriter& out);
  void ReadRowsPlain(IdatReader& in, uint8_t* current, uint8_t* previous);
  void ReadRowsAdam7(IdatReader& in, uint8_t* current, uint8_t* previous);
};

}  // namespace vexlo
