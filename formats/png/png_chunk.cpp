/*
 * Implements the base chunk: its type, its owner and a data buffer kept one byte longer than its
 * length, with a zero in that byte. LoadChunk runs after the caller has read the length and type.
 * It fills the data and checks the stored CRC over type and data. WriteChunk emits length, type,
 * data and a CRC computed from the current bytes, so saving needs no stored CRC.
 */
#include "formats/png/png_chunk.h"

#include <algorithm>
#include <cstring>

#include "formats/png/png_crc.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"
#include "formats/png/png_object.h"
#include "platform/stream.h"

namespace vexlo {

ChunkType ChunkTypeOf(std::string_view name) {
  ChunkType t{};
  // Shorter names leave the remaining bytes zero; longer ones are cut at four.
  for (size_t i = 0; i < 4 && i < name.size(); ++i) t[i] = static_cast<uint8_t>(name[i]);
  return t;
}

std::string_view ChunkTypeText(const ChunkType& type) {
  return std::string_view(reinterpret_cast<const char*>(type.data()), type.size());
}

TChunk::TChunk(TPNGObject* owner) : owner_(owner), data_(1, 0) {}

void TChunk::InitType() {
  const std::string_view name = ChunkName();
  if (name.size() == 4) type_ = ChunkTypeOf(name);
}

std::unique_ptr<TChunk> TChunk::NewOfSameClass(TPNGObject* owner) const { return std::make_unique<TChunk>(owner); }

void TChunk::CopyFrom(const TChunk& source) {
  type_ = source.type_;
  data_ = source.data_;
  dataSize_ = source.dataSize_;
}

void TChunk::SetDataSize(uint32_t n) {
  data_.resize(size_t{n} + 1);
  data_[n] = 0;
  dataSize_ = n;
}

bool TChunk::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  // The 4 is the CRC that follows the data: a length of 10 needs 14 bytes left in the stream.
  if (size > kMaxChunkLength || int64_t{size} + 4 > stream.Remaining())
    RaisePngError<EPngUnexpectedEnd>(kPngUnexpectedEnd);
  SetDataSize(size);
  if (size > 0) stream.ReadBuffer(Data(), size);
  const uint32_t stored = ReadU32BE(stream);
  if (stored != ChunkCrc(type.data(), Data(), size)) RaisePngError<EPngInvalidCRC>(kPngInvalidCrc);
  return true;
}

bool TChunk::SaveChunk(Stream& stream) { return WriteChunk(stream); }

bool TChunk::WriteChunk(Stream& stream) {
  WriteU32BE(stream, dataSize_);
  stream.WriteBuffer(type_.data(), 4);
  if (dataSize_ != 0) stream.WriteBuffer(Data(), dataSize_);
  WriteU32BE(stream, ChunkCrc(type_.data(), Data(), dataSize_));
  return true;
}

TChunkIHDR& TChunk::Header() const { return owner_->HeaderChunk(); }

}  // namespace vexlo
