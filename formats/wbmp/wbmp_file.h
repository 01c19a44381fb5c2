#pragma once
// TWBMPFile: a wireless bitmap file as held in memory: the four header values and the
// packed rows exactly as read (with at most kMaxTrailingBytes after the last row).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlo {

class Stream;

class TWBMPFile {
 public:
  uint32_t Height = 0;
  uint32_t Width = 0;
  uint16_t TypeField = 0;  // written as 0
  uint16_t FixHeader = 0;  // written as 0

  // Type, fixed header, width and height (type and fixed header kept in 16 bits, not
  // checked). A size above kMaxImagePixels throws EInvalidGraphic.
  void ReadWBMPHeader(Stream& stream);
  void WriteWBMPHeader(Stream& stream) const;
  // Bytes after the last row kept in Data (and written back); those beyond are not read.
  static constexpr int64_t kMaxTrailingBytes = int64_t{1} << 16;

  // The header, then the rows and at most kMaxTrailingBytes after them into Data; returns the
  // bytes read. Rows missing at the end of the stream read as black, as long as the picture
  // names at most 64 Ki pixels more than twice those its data hold; a file shorter than that
  // throws EInvalidGraphic (memory follows the data: a few bytes cannot claim a large picture).
  int64_t ReadWBMPFile(Stream& stream);
  void WriteWBMPFile(Stream& stream) const;

  void SetData(const uint8_t* bytes, size_t count) { Data_.assign(bytes, bytes + count); }
  void SetData(std::vector<uint8_t> data) { Data_ = std::move(data); }
  std::vector<uint8_t> GetData() const { return Data_; }
  const std::vector<uint8_t>& Data() const { return Data_; }
  size_t DataSize() const { return Data_.size(); }

  // Copies height, width and data.
  void Assign(const TWBMPFile& source);

  // Bytes per row: ceil(Width / 8).
  int64_t RowBytes() const { return (int64_t(Width) + 7) / 8; }

 private:
  std::vector<uint8_t> Data_;
};

}  // namespace vexlo
