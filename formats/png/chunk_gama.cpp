#include "formats/png/chunk_gama.h"

#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"

namespace vexlo {

TChunkgAMA::TChunkgAMA(TPNGObject* owner) : TChunkOf(owner) { SetGammaValue(1); }

void TChunkgAMA::CopyFrom(const TChunk& source) {
  const auto* src = dynamic_cast<const TChunkgAMA*>(&source);
  if (src == nullptr) RaisePngError<EPngError>(kPngIncompatibleChunks);
  SetGammaValue(src->GammaValue());
}

uint32_t TChunkgAMA::GammaValue() const { return DataSize() == 4 ? LoadU32BE(Data()) : 0; }

void TChunkgAMA::SetGammaValue(uint32_t value) {
  SetDataSize(4);
  StoreU32BE(Data(), value);
}

}  // namespace vexlo
