/*
 * Builds and parses text chunks. MakeData lays out the keyword, a zero byte and a payload; for
 * tEXt the payload is Text as is, for zTXt a zero method byte followed by Text deflated. Loading
 * splits the data at the first zero byte through ReadKeyword. zTXt runs the tEXt parse first, then
 * replaces Text with the inflated payload, charged to the owner's inflate budget.
 */
#include "formats/png/chunk_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "formats/png/zlib_buffer.h"

namespace vexlo {

void TChunktEXt::CopyFrom(const TChunk& source) {
  if (const auto* src = dynamic_cast<const TChunktEXt*>(&source)) {
    Keyword = src->Keyword;
    Text = src->Text;
  }
}

void TChunktEXt::MakeData(const std::string& extra) {
  // The size is summed in 64 bits, so Keyword plus extra cannot wrap before it is compared with
  // kMaxChunkLength.
  const uint64_t size = uint64_t{Keyword.size()} + 1 + extra.size();
  if (size > kMaxChunkLength) RaisePngError<EPNGOutMemory>(kPngOutOfMemory);
  SetDataSize(static_cast<uint32_t>(size));
  uint8_t* d = Data();
  std::memcpy(d, Keyword.data(), Keyword.size());
  d[Keyword.size()] = 0;
  if (!extra.empty()) std::memcpy(d + Keyword.size() + 1, extra.data(), extra.size());
}

bool TChunktEXt::SaveChunk(Stream& stream) {
  MakeData(Text);
  return WriteChunk(stream);
}

size_t TChunktEXt::ReadKeyword() {
  const char* d = reinterpret_cast<const char*>(Data());
  // strnlen stops at DataSize, so data with no zero byte is not read past its end.
  const size_t length = strnlen(d, DataSize());
  Keyword.assign(d, length);
  return length;
}

bool TChunktEXt::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunk::LoadChunk(stream, type, size);
  if (DataSize() <= 2) return true;
  const size_t keyword = ReadKeyword();
  // The min keeps the text start inside the data when the keyword has no terminator. For 5
  // non-zero bytes, keyword is 5, after is 5, and Text is empty.
  const size_t after = std::min<size_t>(keyword + 1, DataSize());
  Text.assign(reinterpret_cast<const char*>(Data()) + after, DataSize() - after);
  return true;
}

bool TChunkzTXt::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunktEXt::LoadChunk(stream, type, size);
  if (DataSize() <= 3) return true;
  const size_t keyword = ReadKeyword();
  Text.clear();
  // The first test ensures room for the method byte. With a keyword of 4 and DataSize 5, 6 > 5
  // returns. The method byte must be 0.
  if (keyword + 2 > DataSize() || Data()[keyword + 1] != 0) return true;
  std::vector<uint8_t> text;
  std::string error;
  TPNGObject* owner = Owner();
  // A chunk without an owner inflates up to the fixed kMaxInflatedText.
  const size_t budget = owner ? owner->TextInflateBudget() : kMaxInflatedText;
  size_t inflated = 0;
  if (InflateBuffer(Data() + keyword + 2, DataSize() - keyword - 2, text, error, budget, &inflated))
    Text.assign(reinterpret_cast<const char*>(text.data()), text.size());
  // Whatever was inflated is charged even when inflation failed and Text stays empty.
  if (owner) owner->SpendTextInflate(inflated);
  return true;
}

bool TChunkzTXt::SaveChunk(Stream& stream) {
  if (Text.empty()) Text.assign(1, ' ');
  std::vector<uint8_t> packed;
  if (!DeflateBuffer(reinterpret_cast<const uint8_t*>(Text.data()), Text.size(), Owner()->DeflateLevel, packed))
    return false;
  // The payload starts with compression method byte 0.
  std::string extra(1, '\0');
  extra.append(reinterpret_cast<const char*>(packed.data()), packed.size());
  MakeData(extra);
  return WriteChunk(stream);
}

}  // namespace vexlo
