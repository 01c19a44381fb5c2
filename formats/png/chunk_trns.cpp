/*
 * Keeps tRNS data in a 256-byte AlphaValues array, with DataSize giving how much of it is in use.
 * Loading copies the data over a background of 255. SetKey builds the bytes from a key colour and
 * sets the data size. Saving copies the first DataSize bytes back into the chunk data. The
 * header's ColorType decides the layout, and SingleKey records whether one key colour is enough to
 * draw the picture.
 */
#include "formats/png/chunk_trns.h"

#include <algorithm>
#include <cstring>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_errors.h"

namespace vexlo {

void TChunktRNS::CopyFrom(const TChunk& source) {
  if (const auto* src = dynamic_cast<const TChunktRNS*>(&source)) {
    AlphaValues = src->AlphaValues;
    SingleKey = src->SingleKey;
  }
  // Type and data are copied after the fields, so DataSize matches the copied AlphaValues.
  TChunk::CopyFrom(source);
}

bool TChunktRNS::SaveChunk(Stream& stream) {
  // The 256 bound keeps the memcpy within AlphaValues. DataSize comes from SetKey or a load.
  if (DataSize() == 0 || DataSize() > 256) return false;
  std::memcpy(Data(), AlphaValues.data(), DataSize());
  return WriteChunk(stream);
}

bool TChunktRNS::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunk::LoadChunk(stream, type, size);
  if (DataSize() > 256) RaisePngError<EPNGInvalidPalette>(kPngInvalidPalette);
  // Entries beyond the data stay fully opaque.
  AlphaValues.fill(255);
  std::memcpy(AlphaValues.data(), Data(), DataSize());
  switch (Header().ColorType) {
    case 0:
    case 2:
      SingleKey = 1;
      break;
    case 3: {
      // A single partial value (neither 0 nor 255) needs alpha drawing, not a key colour.
      const auto end = AlphaValues.begin() + DataSize();
      const auto below = std::count_if(AlphaValues.begin(), end, [](uint8_t a) { return a != 255; });
      // For alphas {255, 0, 255}, one is below 255 and it is 0, giving 1. For {255, 128}, the
      // partial value gives 0. For {0, 0}, two are below 255, giving 0.
      SingleKey = below == 1 && std::find(AlphaValues.begin(), end, uint8_t{0}) != end ? 1 : 0;
      break;
    }
    default:
      break;
  }
  return true;
}

bool TChunktRNS::SetKey(Color key) {
  // Zeroing first leaves the high byte of each 16-bit sample at 0 and gives the matched palette
  // entry alpha 0.
  AlphaValues.fill(0);
  SingleKey = 1;
  const TChunkIHDR& header = Header();
  switch (header.ColorType) {
    case 0:
      // The grey sample is big-endian, so the key goes into its low byte at index 1.
      AlphaValues[1] = ColorRed(key);
      SetDataSize(2);
      return true;
    case 2:
      AlphaValues[1] = ColorRed(key);
      AlphaValues[3] = ColorGreen(key);
      AlphaValues[5] = ColorBlue(key);
      SetDataSize(6);
      return true;
    case 3:
      for (uint32_t i = 0; i < 256; ++i) {
        const RGBQuad& q = header.Dib.Colors[i];
        if (q.Blue == ColorBlue(key) && q.Green == ColorGreen(key) && q.Red == ColorRed(key)) {
          // With the key at index 3, entries 0 to 2 get 255, entry 3 stays 0, and DataSize is 4.
          std::fill_n(AlphaValues.begin(), i, uint8_t{255});
          SetDataSize(i + 1);
          return true;
        }
      }
      // A data size of 0 makes SaveChunk refuse to write the chunk.
      SetDataSize(0);
      return false;
    default:
      SetDataSize(0);
      return false;
  }
}

}  // namespace vexlo
