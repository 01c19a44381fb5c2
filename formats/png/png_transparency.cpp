// Transparency of a PNG picture: its kind and key colour, from the header and the first tRNS chunk.
#include <algorithm>
#include <optional>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_plte.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_io.h"
#include "formats/png/png_object.h"

namespace vexlo {

namespace {

// The colour a pixel of a grey or RGB picture shows when its samples equal the tRNS samples;
// nothing when no pixel can hold them (a sample beyond the bit depth, or too short a chunk).
std::optional<Color> SampleKey(const TChunkIHDR& header, const TChunktRNS& trns, const ToneCurve& curve) {
  const unsigned depth = header.BitDepth;
  const uint8_t* a = trns.AlphaValues.data();
  // The level a sample shows: 16-bit samples by their high byte, 8-bit ones as they are.
  auto level = [&](const uint8_t* sample) -> std::optional<uint8_t> {
    const unsigned v = LoadU16BE(sample);
    if (depth == 16) return static_cast<uint8_t>(v >> 8);
    if (v >= (1u << depth)) return std::nullopt;
    return static_cast<uint8_t>(v);
  };
  if (header.ColorType == 0) {
    if (trns.DataSize() < 2) return std::nullopt;
    const std::optional<uint8_t> v = level(a);
    if (!v) return std::nullopt;
    // Grey pixels show the grey ramp's entry of their DIB index.
    const unsigned index = depth == 2 ? *v * 5u : *v;
    const RGBQuad& q = header.Dib.Colors[index];
    return MakeColor(q.Red, q.Green, q.Blue);
  }
  if (trns.DataSize() < 6) return std::nullopt;
  const std::optional<uint8_t> r = level(a), g = level(a + 2), b = level(a + 4);
  if (!r || !g || !b) return std::nullopt;
  return MakeColor(curve[*r], curve[*g], curve[*b]);
}

}  // namespace

int TPNGObject::AlphaKind() const {
  if (!HasHeader()) return 0;
  const TChunkIHDR& header = HeaderChunk();
  const auto* trns = Chunks.FirstOfClass<TChunktRNS>();
  switch (header.ColorType) {
    case 0:
    case 2: return trns && SampleKey(header, *trns, LoadCurve) ? 1 : 0;
    case 3: return trns ? (trns->SingleKey == 1 ? 1 : 2) : 0;
    case 4:
    case 6: return 2;
    default: return 0;
  }
}

Color TPNGObject::KeyColor() const {
  const auto* trns = Chunks.FirstOfClass<TChunktRNS>();
  if (trns == nullptr || !HasHeader()) return 0;
  const TChunkIHDR& header = HeaderChunk();
  switch (header.ColorType) {
    case 0:
    case 2: return SampleKey(header, *trns, LoadCurve).value_or(0);
    case 3: {
      const auto* plte = Chunks.FirstOfClass<TChunkPLTE>();
      if (plte == nullptr) return 0;
      const uint32_t n = std::min({trns->DataSize(), plte->EntryCount, 256u});
      for (uint32_t i = 0; i < n; ++i) {
        if (trns->AlphaValues[i] == 0) {
          const RGBQuad& q = header.Dib.Colors[i];
          return MakeColor(q.Red, q.Green, q.Blue);
        }
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace vexlo
