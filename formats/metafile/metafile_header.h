#pragma once
// The headers of Windows metafiles: WMF (with or without the 22-byte placeable header) and
// EMF. They give the picture's size in pixels at 96 per inch and where the records start.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlo {

enum class MetafileKind { Wmf, Emf };

struct RectL {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct MetafileHeader {
  MetafileKind Kind = MetafileKind::Wmf;
  int Width = 0;   // pixels at 96 per inch
  int Height = 0;
  size_t RecordsStart = 0;  // byte offset of the first record after the header
  // WMF: the logical rectangle the picture covers (the placeable header's bounding box, or the
  // first window origin and extent of the records); the object table's size.
  RectL Window;
  int ObjectCount = 0;
  // EMF: the rectangle of the reference device (in its pixels) that the picture covers.
  // Device extent in pixels and millimetres of the reference device.
  double FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;
  int32_t DevicePixelsX = 0, DevicePixelsY = 0, DeviceMillimetresX = 0, DeviceMillimetresY = 0;
};

// The largest side a metafile picture may have.
inline constexpr int kMaxMetafileSide = 32767;

// Parses the header of a whole metafile. EInvalidGraphic when the data are neither kind, the
// header is cut short, or the size is zero, negative or beyond kMaxMetafileSide or the pixel cap.
MetafileHeader ParseMetafileHeader(const std::vector<uint8_t>& data);

}  // namespace vexlo
