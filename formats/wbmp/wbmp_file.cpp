#include "formats/wbmp/wbmp_file.h"

#include "formats/wbmp/multi_byte_int.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

void TWBMPFile::ReadWBMPHeader(Stream& stream) {
  const uint32_t type = ReadMultiByteInt(stream);
  const uint32_t fix = ReadMultiByteInt(stream);
  const uint32_t width = ReadMultiByteInt(stream);
  const uint32_t height = ReadMultiByteInt(stream);
  CheckPixelCap(width, height);
  TypeField = uint16_t(type);
  FixHeader = uint16_t(fix);
  Width = width;
  Height = height;
}

void TWBMPFile::WriteWBMPHeader(Stream& stream) const {
  WriteMultiByteInt(stream, 0);
  WriteMultiByteInt(stream, 0);
  WriteMultiByteInt(stream, Width);
  WriteMultiByteInt(stream, Height);
}

int64_t TWBMPFile::ReadWBMPFile(Stream& stream) {
  ReadWBMPHeader(stream);
  std::vector<uint8_t> data;
  uint8_t chunk[1 << 16];
  for (;;) {
    const int64_t n = stream.Read(chunk, sizeof chunk);
    if (n <= 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  Data_ = std::move(data);
  return int64_t(Data_.size());
}

void TWBMPFile::WriteWBMPFile(Stream& stream) const {
  WriteWBMPHeader(stream);
  stream.WriteBuffer(Data_.data(), int64_t(Data_.size()));
}

void TWBMPFile::Assign(const TWBMPFile& source) {
  Height = source.Height;
  Width = source.Width;
  Data_ = source.Data_;
}

}  // namespace vexlo
