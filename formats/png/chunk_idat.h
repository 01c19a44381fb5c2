#pragma once
// The image data chunk. Saving it encodes the header's pixels: rows from the top, each filtered
// (a filter byte, then the row), deflated as one zlib stream and written as IDAT chunks of
// IdatLimit data bytes and a last shorter one. The object writes no chunk of its own.

#include "formats/png/png_chunk.h"

namespace vexlo {

class RowFilterChooser;
class IdatWriter;

class TChunkIDAT : public TChunkOf<TChunkIDAT> {
 public:
  static constexpr std::string_view kName = "IDAT";
  using TChunkOf::TChunkOf;

  bool SaveChunk(Stream& stream) override { return EncodeImageData(stream); }

  // Raises EPngInvalidIHDR when the header has no pixels, a format without a row fetcher or
  // buffers that do not match it; EPNGOutMemory or EPngError when deflate fails.
  bool EncodeImageData(Stream& stream);

 private:
  void EncodeRowsPlain(RowFilterChooser& filters, IdatWriter& out, uint64_t lineSize);
  void EncodeRowsAdam7(RowFilterChooser& filters, IdatWriter& out);
};

}  // namespace vexlo
