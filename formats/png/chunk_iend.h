#pragma once
// The end chunk: no data.

#include "formats/png/png_chunk.h"

namespace vexlo {

class TChunkIEND : public TChunkOf<TChunkIEND> {
 public:
  static constexpr std::string_view kName = "IEND";
  using TChunkOf::TChunkOf;
};

}  // namespace vexlo
