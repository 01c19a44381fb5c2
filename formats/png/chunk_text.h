#pragma once
// The text chunks: tEXt holds Keyword, a zero byte and Text; zTXt holds Keyword, a zero byte,
// compression method 0 and the zlib data of Text.

#include <string>

#include "formats/png/png_chunk.h"

namespace vexlo {

class TChunktEXt : public TChunkOf<TChunktEXt> {
 public:
  static constexpr std::string_view kName = "tEXt";
  using TChunkOf::TChunkOf;

  // Keyword and Text (any source class; a text chunk's fields, else nothing).
  void CopyFrom(const TChunk& source) override;
  bool SaveChunk(Stream& stream) override;
  // With more than 2 data bytes: Keyword := the bytes before the first zero byte, Text := the
  // bytes after it (data without a zero byte: all of it is the keyword, Text empty).
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;

  std::string Keyword;
  std::string Text;

 protected:
  // Data := Keyword, zero byte, extra.
  void MakeData(const std::string& extra);
  // Keyword from the data; answers the keyword's length (DataSize when there is no zero byte).
  size_t ReadKeyword();
};

class TChunkzTXt : public TChunkOf<TChunkzTXt, TChunktEXt> {
 public:
  static constexpr std::string_view kName = "zTXt";
  using TChunkOf::TChunkOf;

  // An empty Text becomes a single space; the text is deflated at the owner's DeflateLevel. A
  // failed deflate writes nothing and answers false.
  bool SaveChunk(Stream& stream) override;
  // With more than 3 data bytes: Keyword as for tEXt; Text := the zlib data after the keyword's
  // zero byte and the compression method 0, inflated within what is left of the owner's
  // TextInflateBudget (every byte inflated counts against it, kept or not). Another method, bad
  // data or a longer text leave Text empty.
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;
};

}  // namespace vexlo
