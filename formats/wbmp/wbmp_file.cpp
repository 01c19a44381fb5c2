/*
 * Reads a WBMP header and its packed rows into memory and writes them back. ReadWBMPFile reads the
 * header, then at most the rows plus kMaxTrailingBytes in 64 KiB chunks, and refuses files whose
 * data hold too few of the pixels their header names.
 */
#include "formats/wbmp/wbmp_file.h"

#include <algorithm>

#include "formats/wbmp/multi_byte_int.h"
#include "platform/exceptions.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

void TWBMPFile::ReadWBMPHeader(Stream& stream) {
  const uint32_t type = ReadMultiByteInt(stream);
  const uint32_t fix = ReadMultiByteInt(stream);
  const uint32_t width = ReadMultiByteInt(stream);
  const uint32_t height = ReadMultiByteInt(stream);
  // Checked before any field is set, so a refused size leaves the header fields as they were.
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
  // Within the pixel cap: at most 2^27 / 8 + Height bytes of rows.
  const int64_t rows = RowBytes() * int64_t(Height);
  const int64_t wanted = rows + kMaxTrailingBytes;
  std::vector<uint8_t> data;
  const int64_t remaining = stream.Remaining();
  // The reservation is bounded by what the stream has, so a large claimed size alone reserves no
  // more.
  if (remaining > 0) data.reserve(size_t(std::min(wanted, remaining)));
  uint8_t chunk[1 << 16];
  while (int64_t(data.size()) < wanted) {
    const int64_t n = stream.Read(chunk, std::min<int64_t>(sizeof chunk, wanted - int64_t(data.size())));
    if (n <= 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  // Pixels of the rows read, the last one perhaps in part.
  const int64_t bytes = std::min<int64_t>(int64_t(data.size()), rows);
  // Width 0 gives RowBytes 0; the floor of 1 keeps the division defined.
  const int64_t row_bytes = std::max<int64_t>(RowBytes(), 1);
  // Width 10 (2 bytes a row) with 5 bytes read: 2 rows x 10 + min(1 x 8, 10) = 28 pixels held.
  const int64_t held = bytes / row_bytes * Width + std::min<int64_t>(bytes % row_bytes * 8, Width);
  if (int64_t(Width) * int64_t(Height) > 65536 + 2 * held)
    throw EInvalidGraphic("Invalid WBMP image: the file holds too few of its rows");
  // Only Data_ waits for the check; the header fields were already set by ReadWBMPHeader.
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
