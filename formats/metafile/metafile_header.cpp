/*
 * Recognises a whole metafile's bytes as EMF or WMF and fills a MetafileHeader with the picture's
 * pixel size at 96 per inch, the start of the records and the mapping data the player needs. EMF
 * is chosen only when the first 32-bit value is 1 and the signature sits at offset 40. Anything
 * else is parsed as WMF, which throws unless a valid WMF header is found.
 */
#include "formats/metafile/metafile_header.h"

#include <cmath>
#include <cstdlib>

#include "formats/metafile/record_reader.h"
#include "platform/exceptions.h"
#include "platform/pixel_cap.h"

namespace vexlo {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr size_t kEmfHeaderMinimum = 88;
constexpr int kPixelsPerInch = 96;
constexpr uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;

[[noreturn]] void Invalid() { throw EInvalidGraphic("Invalid metafile"); }

int CheckedSide(double value) {
  // The negated test also refuses NaN; for example, 0.4 pixels rounds to 0 and fails.
  if (!(value >= 1) || value > kMaxMetafileSide) Invalid();
  return static_cast<int>(value);
}

// The first window origin and extent among the records of a WMF without placeable header.
bool FindWindow(const std::vector<uint8_t>& data, size_t pos, RectL& window) {
  bool haveExt = false;
  int32_t ox = 0, oy = 0, ex = 0, ey = 0;
  // Each WMF record starts with its size in 16-bit words and its function; words is 64-bit, so
  // words * 2 cannot wrap.
  while (pos + 6 <= data.size()) {
    const uint64_t words = U32At(data.data() + pos);
    const uint16_t function = U16At(data.data() + pos + 4);
    // Stops at a record under 3 words, at one running past the data, or at the end record
    // (function 0).
    if (words < 3 || words * 2 > data.size() - pos || function == 0) break;
    // With at least 5 words, both 16-bit parameters (y first, then x) lie inside the record.
    if (words >= 5 && (function == kSetWindowOrg || function == kSetWindowExt)) {
      const int32_t y = S16At(data.data() + pos + 6), x = S16At(data.data() + pos + 8);
      if (function == kSetWindowOrg) {
        ox = x;
        oy = y;
      } else {
        ex = x;
        ey = y;
        haveExt = true;
        // The search ends at the first extent, so an origin record after it is never seen.
        break;
      }
    }
    pos += static_cast<size_t>(words * 2);
  }
  // The window is written even when false is returned; a negative extent puts Right below Left,
  // which ParseWmf takes with abs.
  window = RectL{ox, oy, ox + ex, oy + ey};
  return haveExt && ex != 0 && ey != 0;
}

MetafileHeader ParseWmf(const std::vector<uint8_t>& data) {
  MetafileHeader h;
  h.Kind = MetafileKind::Wmf;
  size_t pos = 0;
  bool placeable = false;
  int inch = 0;
  // A placeable header holds the bounding box at bytes 6 to 13 and the units per inch at 14.
  if (data.size() >= 4 && U32At(data.data()) == kPlaceableKey) {
    if (data.size() < kPlaceableSize) Invalid();
    const uint8_t* p = data.data();
    h.Window = RectL{S16At(p + 6), S16At(p + 8), S16At(p + 10), S16At(p + 12)};
    inch = U16At(p + 14);
    placeable = true;
    pos = kPlaceableSize;
  }
  if (data.size() < pos + kWmfHeaderSize) Invalid();
  const uint8_t* p = data.data() + pos;
  const uint16_t type = U16At(p), headerWords = U16At(p + 2);
  if ((type != 1 && type != 2) || headerWords != 9) Invalid();
  h.ObjectCount = U16At(p + 10);
  h.RecordsStart = pos + kWmfHeaderSize;
  double width = 0, height = 0;
  if (placeable) {
    if (inch == 0) Invalid();
    // Example: a box 1440 units wide at 1440 units per inch gives 1440 * 96 / 1440 = 96 pixels.
    width = std::abs(double(h.Window.Right) - h.Window.Left) * kPixelsPerInch / inch;
    height = std::abs(double(h.Window.Bottom) - h.Window.Top) * kPixelsPerInch / inch;
  } else {
    if (!FindWindow(data, h.RecordsStart, h.Window)) Invalid();
    width = std::abs(double(h.Window.Right) - h.Window.Left);
    height = std::abs(double(h.Window.Bottom) - h.Window.Top);
  }
  h.Width = CheckedSide(std::round(width));
  h.Height = CheckedSide(std::round(height));
  CheckPixelCap(h.Width, h.Height);
  return h;
}

MetafileHeader ParseEmf(const std::vector<uint8_t>& data) {
  MetafileHeader h;
  h.Kind = MetafileKind::Emf;
  const uint8_t* p = data.data();
  const uint32_t size = U32At(p + 4);
  // The header's own size must cover the 88-byte minimum, fit the data and be 4-aligned; records
  // start right after it, past any extension.
  if (size < kEmfHeaderMinimum || size > data.size() || size % 4 != 0 || U32At(p + 40) != kEmfSignature) Invalid();
  const RectL bounds{S32At(p + 8), S32At(p + 12), S32At(p + 16), S32At(p + 20)};
  const RectL frame{S32At(p + 24), S32At(p + 28), S32At(p + 32), S32At(p + 36)};
  h.ObjectCount = U16At(p + 56);
  h.DevicePixelsX = S32At(p + 72);
  h.DevicePixelsY = S32At(p + 76);
  h.DeviceMillimetresX = S32At(p + 80);
  h.DeviceMillimetresY = S32At(p + 84);
  h.RecordsStart = size;
  const double frameWidth = double(frame.Right) - frame.Left, frameHeight = double(frame.Bottom) - frame.Top;
  const bool deviceKnown =
      h.DevicePixelsX > 0 && h.DevicePixelsY > 0 && h.DeviceMillimetresX > 0 && h.DeviceMillimetresY > 0;
  if (frameWidth > 0 && frameHeight > 0 && deviceKnown) {
    // The frame counts hundredths of a millimetre.
    const double sx = double(h.DevicePixelsX) / (h.DeviceMillimetresX * 100.0);
    // Example: 1920 pixels over 320 mm gives 1920 / 32000 = 0.06 pixels per hundredth, so a frame
    // Left of 1000 becomes 60.
    const double sy = double(h.DevicePixelsY) / (h.DeviceMillimetresY * 100.0);
    h.FrameLeft = frame.Left * sx;
    h.FrameTop = frame.Top * sy;
    h.FrameRight = frame.Right * sx;
    h.FrameBottom = frame.Bottom * sy;
    // 2540 hundredths of a millimetre make an inch, so a frame 2540 wide gives 96 pixels.
    h.Width = CheckedSide(std::round(frameWidth * kPixelsPerInch / 2540.0));
    h.Height = CheckedSide(std::round(frameHeight * kPixelsPerInch / 2540.0));
  } else {
    // Without a usable frame the bounds (inclusive, in device pixels) stand for it.
    h.FrameLeft = bounds.Left;
    h.FrameTop = bounds.Top;
    // Bounds 0 to 99 give a FrameRight of 100 and a width of 100.
    h.FrameRight = double(bounds.Right) + 1;
    h.FrameBottom = double(bounds.Bottom) + 1;
    h.Width = CheckedSide(h.FrameRight - h.FrameLeft);
    h.Height = CheckedSide(h.FrameBottom - h.FrameTop);
  }
  // The player divides by the frame's width and height, so an empty or inverted frame is refused.
  if (!(h.FrameRight > h.FrameLeft) || !(h.FrameBottom > h.FrameTop)) Invalid();
  CheckPixelCap(h.Width, h.Height);
  return h;
}

}  // namespace

MetafileHeader ParseMetafileHeader(const std::vector<uint8_t>& data) {
  if (data.size() >= kEmfHeaderMinimum && U32At(data.data()) == 1 && U32At(data.data() + 40) == kEmfSignature)
    return ParseEmf(data);
  return ParseWmf(data);
}

}  // namespace vexlo
