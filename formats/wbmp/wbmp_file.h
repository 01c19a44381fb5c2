#pragma once
// TWBMPFile: a wireless bitmap file as held in memory: the four header values and the
// packed rows exactly as read (bytes after the last row included).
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
  // The header, then every byte left in the stream into Data; returns the bytes read.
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
