/*
 * Keeps the gamma value in the chunk's 4 data bytes and, on load, builds the owner's LoadCurve and
 * SaveCurve from it.
 */
#include "formats/png/chunk_gama.h"

#include <algorithm>
#include <cmath>

#include "formats/png/png_object.h"

#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"

namespace vexlo {

TChunkgAMA::TChunkgAMA(TPNGObject* owner) : TChunkOf(owner) { SetGammaValue(1); }

void TChunkgAMA::CopyFrom(const TChunk& source) {
  const auto* src = dynamic_cast<const TChunkgAMA*>(&source);
  if (src == nullptr) RaisePngError<EPngError>(kPngIncompatibleChunks);
  SetGammaValue(src->GammaValue());
}

bool TChunkgAMA::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunk::LoadChunk(stream, type, size);
  const uint32_t g = GammaValue();
  if (g == 0) return true;
  TPNGObject& owner = *Owner();
  // For example, g = 45455 gives 0.45455 x 2.2 = 1.00001, an exponent of about 1, so both curves
  // come out near identity.
  const double exponent = 1.0 / (g / 100000.0 * 2.2);
  for (int i = 0; i < 256; ++i) {
    const double v = i == 0 ? 0.0 : std::nearbyint(255.0 * std::pow(i / 255.0, exponent));
    const auto level = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    owner.LoadCurve[static_cast<size_t>(i)] = level;
    // Where several i round to the same level, the largest i wins in SaveCurve. Levels that no i
    // reaches keep their earlier entries.
    owner.SaveCurve[level] = static_cast<uint8_t>(i);
  }
  return true;
}

uint32_t TChunkgAMA::GammaValue() const { return DataSize() == 4 ? LoadU32BE(Data()) : 0; }

void TChunkgAMA::SetGammaValue(uint32_t value) {
  SetDataSize(4);
  StoreU32BE(Data(), value);
}

}  // namespace vexlo
