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

}  // namespace vexlo
