#pragma once
// Plays the records of a WMF or EMF file onto a bitmap, mapping the picture onto a rectangle.
//
// Records played: window and viewport origins and extents, map modes (EMF), world transforms
// (EMF), saving and restoring the drawing state; pens (solid; other styles drawn solid),
// brushes (solid; hatched ones drawn solid in their colour), fonts (height only), selecting
// and deleting them and the stock objects; background and text colours, background mode,
// polygon fill mode, text alignment; pixels, move-to and line-to, polylines, polygons,
// poly-polygons, Bezier curves (EMF, flattened), rectangles, rounded rectangles, ellipses,
// pattern fills (PatBlt), bitmap blits and stretched DIBs (SRCCOPY, SRCAND, SRCPAINT,
// SRCINVERT, NOTSRCCOPY) and text (one built-in 8 x 16 font scaled to the font's height, upright).
// Every other record is skipped: clipping, regions, paths, arcs, pies and chords, palettes,
// raster operations of lines, escapes and comments. Under a rotating world transform
// rectangles of bitmaps and text cover their bounding box.
//
// Playback ends at the end-of-file record, at the first record that is shorter than its
// minimum or than the fields it names, or that reaches past the data, and when the work
// budget is spent (work_cost.h: 64 fills of the whole target and a base, every record, point,
// edge and pixel charged what it costs), which only a drawing that would cost more than that
// reaches. What was drawn until then stays. Object tables hold at most the number of objects
// the header names (65535 at most; a WMF object takes the lowest free slot, found in time
// that grows as the logarithm of the table), the saved states at most kMaxSavedStates.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/metafile/metafile_header.h"
#include "formats/metafile/raster_painter.h"
#include "formats/metafile/record_reader.h"
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/rect.h"

namespace vexlo {

class MetafilePlayer {
 public:
  static constexpr size_t kMaxSavedStates = 1024;

  // Data: the whole file, parsed into Header. The target must be 24 or 32 bits.
  MetafilePlayer(const std::vector<uint8_t>& data, const MetafileHeader& header, Bitmap& target, const Rect& dest);

  // Plays the records; the number of records played.
  int Play();
  // Why playback ended.
  enum class End { EndRecord, DataEnd, ShortRecord, Budget };
  End Ended() const { return ended_; }
  // The units of the work budget left.
  int64_t WorkLeft() const { return painter_.Budget(); }

 private:
  struct Pen {
    bool Null = false;
    double Width = 0;  // logical units; 0: one pixel
    bool Cosmetic = false;  // always one pixel
    Color Colour = 0;
  };
  struct Brush {
    bool Null = false;
    Color Colour = 0xFFFFFF;
  };
  struct Font {
    double Height = 0;  // logical units as LOGFONT gives them; 0: the default height
  };
  struct Object {
    enum class Kind { Pen, Brush, Font, Other } Type = Kind::Other;
    Pen AsPen;
    Brush AsBrush;
    Font AsFont;
  };
  struct Xform {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  };
  struct State {
    Pen CurrentPen;
    Brush CurrentBrush;
    Font CurrentFont;
    Color TextColour = 0;
    Color BkColour = 0xFFFFFF;
    bool Opaque = true;
    bool Winding = false;
    uint32_t TextAlign = 0;
    int MapMode = 1;
    double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
    double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
    Xform World;
    PointF Current;
  };

  // Records.
  void PlayWmfRecord(uint16_t function, const RecordView& r);
  void PlayEmfRecord(uint32_t type, const RecordView& r);

  // Mapping of logical coordinates to target pixels, and of lengths.
  PointF ToTarget(double x, double y) const;
  double ScaleX() const;
  double ScaleY() const;

  // Objects.
  static Object PenObject(bool null, double width, bool cosmetic, Color colour);
  static Object BrushObject(bool null, Color colour);
  static Object FontObject(double height);
  void AddWmfObject(const Object& object);
  void SetEmfObject(uint32_t index, const Object& object);
  void SelectObject(const Object& object);
  void SelectStockObject(uint32_t index);
  void DeleteObject(uint32_t index);
  void SaveState();
  void RestoreState(int32_t which);

  // Drawing, in logical coordinates.
  // The shapes take their points and map them in place.
  void Shape(std::vector<std::vector<PointF>> polygons, bool fill, bool stroke);
  void Shape(std::vector<PointF> polygon, bool fill, bool stroke);
  void Polyline(std::vector<PointF> points);
  void LineTo(double x, double y);
  // The pixel of logical point (x, y).
  void PixelAt(double x, double y, Color colour);
  void RectangleShape(double l, double t, double r, double b, double cornerW, double cornerH);
  void EllipseShape(double l, double t, double r, double b);
  // Appends the points of a cubic Bezier curve after P0, kBezierSteps of them.
  static constexpr int kBezierSteps = 16;
  void Bezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3) const;
  void Text(double x, double y, const std::vector<uint32_t>& codes, uint32_t options, const RectL* opaqueRect);
  void Blit(const uint8_t* dib, size_t dibSize, double x, double y, double w, double h, uint32_t rop);
  void PatBlt(double x, double y, double w, double h, uint32_t rop);
  double PenWidth() const;

  const std::vector<uint8_t>& data_;
  MetafileHeader header_;
  Rect dest_;
  RasterPainter painter_;
  State state_;
  std::vector<State> saved_;
  std::vector<std::optional<Object>> objects_;
  // The points of the last ellipse's circle of radius 1 (EllipseShape).
  std::vector<PointF> circle_;
  // The free slots of a WMF table, a heap whose top is the lowest: a new object takes it.
  std::vector<uint32_t> freeWmfSlots_;
  End ended_ = End::DataEnd;
};

}  // namespace vexlo
