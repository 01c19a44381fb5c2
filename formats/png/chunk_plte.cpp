/*
 * Moves a palette between the PLTE chunk's data bytes and the header's colour table. Saving maps
 * each entry's red, green and blue through the owner's SaveCurve into byte triples. Loading maps
 * each triple through LoadCurve back into the table. The chunk keeps only EntryCount, so SaveChunk
 * and PaletteEntry read whatever the header table holds when they run.
 */
#include "formats/png/chunk_plte.h"

#include <algorithm>

#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"

namespace vexlo {

void TChunkPLTE::CopyFrom(const TChunk& source) {
  const auto* src = dynamic_cast<const TChunkPLTE*>(&source);
  if (src == nullptr) RaisePngError<EPngError>(kPngIncompatibleChunks);
  EntryCount = src->EntryCount;
}

bool TChunkPLTE::SaveChunk(Stream& stream) {
  const TChunkIHDR& header = Header();
  const auto& curve = Owner()->SaveCurve;
  // The colour table has 256 entries; a larger count cannot come from a bitmap or a valid file.
  const uint32_t count = std::min<uint32_t>(EntryCount, 256);
  // Three bytes per entry; a count of 16 gives 48 data bytes.
  SetDataSize(count * 3);
  uint8_t* d = Data();
  for (uint32_t i = 0; i < count; ++i) {
    const RGBQuad& q = header.Dib.Colors[i];
    d[i * 3] = curve[q.Red];
    d[i * 3 + 1] = curve[q.Green];
    d[i * 3 + 2] = curve[q.Blue];
  }
  return WriteChunk(stream);
}

bool TChunkPLTE::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunk::LoadChunk(stream, type, size);
  // This check runs before the colour table is touched, so the loop below writes at most 256
  // entries. 769 bytes is not a multiple of 3, and 771 bytes would be 257 entries; both raise.
  if (DataSize() % 3 != 0 || DataSize() / 3 > 256) RaisePngError<EPNGInvalidPalette>(kPngInvalidPalette);
  TChunkIHDR& header = Header();
  const auto& curve = Owner()->LoadCurve;
  EntryCount = DataSize() / 3;
  const uint8_t* d = Data();
  for (uint32_t i = 0; i < EntryCount; ++i, d += 3) header.Dib.Colors[i] = MakeQuad(curve[d[0]], curve[d[1]], curve[d[2]]);
  return true;
}

RGBQuad TChunkPLTE::PaletteEntry(uint32_t index) const {
  // The second test keeps index inside the 256-entry table even when EntryCount, a public field,
  // holds more.
  if (index >= EntryCount || index >= 256) RaisePngError<EPngError>(kPngNoSuchPaletteEntry);
  return Header().Dib.Colors[index];
}

}  // namespace vexlo
