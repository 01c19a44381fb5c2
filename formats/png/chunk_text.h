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

  std::string Keyword;
  std::string Text;

 protected:
  // Data := Keyword, zero byte, extra.
  void MakeData(const std::string& extra);
};

class TChunkzTXt : public TChunkOf<TChunkzTXt, TChunktEXt> {
 public:
  static constexpr std::string_view kName = "zTXt";
  using TChunkOf::TChunkOf;

  // An empty Text becomes a single space; the text is deflated at the owner's DeflateLevel. A
  // failed deflate writes nothing and answers false.
  bool SaveChunk(Stream& stream) override;
};

}  // namespace vexlo
