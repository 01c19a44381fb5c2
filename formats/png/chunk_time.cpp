/*
 * Converts the tIME fields to and from seven bytes: the year as a big-endian pair, the rest one
 * byte each; loading any other length keeps the earlier field values.
 */
#include "formats/png/chunk_time.h"

#include "formats/png/png_io.h"

namespace vexlo {

bool TChunktIME::SaveChunk(Stream& stream) {
  SetDataSize(7);
  uint8_t* d = Data();
  StoreU16BE(d, Year);
  d[2] = Month;
  d[3] = Day;
  d[4] = Hour;
  d[5] = Minute;
  d[6] = Second;
  return WriteChunk(stream);
}

bool TChunktIME::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunk::LoadChunk(stream, type, size);
  // The data is still kept by TChunk::LoadChunk; only the fields are left as they were.
  if (DataSize() != 7) return true;
  const uint8_t* d = Data();
  Year = LoadU16BE(d);
  Month = d[2];
  Day = d[3];
  Hour = d[4];
  Minute = d[5];
  Second = d[6];
  return true;
}

}  // namespace vexlo
