/*
 * Draws each toolbar glyph as vector shapes on a transparent 24 x 24 pixmap and wraps the pixmap
 * as an icon. ToolbarIcon sets up the pixmap and an antialiased painter. Draw chooses the shapes
 * for each glyph, using shared helpers for arrows, magnifiers and text.
 */
#include "app/common/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vexlo {

namespace {

constexpr int kSize = 24;
const QColor kInk(0x30, 0x30, 0x38);
const QColor kAccent(0x2a, 0x6c, 0xc8);

// Draws a filled triangle; the left one mirrors the right one about the middle of the 24-pixel
// square.
void Arrow(QPainter& p, bool right) {
  QPainterPath path;
  if (right) {
    path.moveTo(7, 4);
    path.lineTo(18, 12);
    path.lineTo(7, 20);
  } else {
    path.moveTo(17, 4);
    path.lineTo(6, 12);
    path.lineTo(17, 20);
  }
  path.closeSubpath();
  p.fillPath(path, kAccent);
}

// Draws a ring with a handle to the lower right and a minus bar through the ring's centre (9.5,
// 9.5); plus adds a vertical bar crossing it there.
void Magnifier(QPainter& p, bool plus) {
  p.setPen(QPen(kInk, 2));
  p.drawEllipse(QRectF(3, 3, 13, 13));
  p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(QPen(kAccent, 2));
  p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
  if (plus) p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

void Text(QPainter& p, const QString& text, int pixelSize) {
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(pixelSize);
  p.setFont(f);
  p.setPen(kInk);
  // The text is centred in the whole icon, in the painter's font made bold at the given pixel
  // size.
  p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

void Draw(QPainter& p, ToolbarGlyph glyph) {
  switch (glyph) {
    case ToolbarGlyph::Previous: Arrow(p, false); break;
    case ToolbarGlyph::Next: Arrow(p, true); break;
    case ToolbarGlyph::SlideShow:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 4.5, 19, 14));
      // The slide show glyph is a white frame with the right-pointing arrow drawn on top.
      Arrow(p, true);
      break;
    case ToolbarGlyph::Save:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kAccent);
      p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7.5, 3.5, 9, 6));
      p.drawRect(QRectF(6.5, 13.5, 11, 7));
      break;
    case ToolbarGlyph::Scale:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(2.5, 5.5, 19, 13));
      p.setPen(QPen(kAccent, 1.5));
      // The accent band has the frame's width but is shorter, so it sits inside the outer frame
      // vertically.
      p.drawRect(QRectF(2.5, 8.5, 19, 7));
      break;
    case ToolbarGlyph::OneToOne: Text(p, QStringLiteral("1:1"), 10); break;
    case ToolbarGlyph::ZoomIn: Magnifier(p, true); break;
    case ToolbarGlyph::ZoomOut: Magnifier(p, false); break;
    case ToolbarGlyph::Antialias: Text(p, QStringLiteral("Aa"), 13); break;
    case ToolbarGlyph::Exit:
      p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
  }
}

}  // namespace

QIcon ToolbarIcon(ToolbarGlyph glyph) {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap's contents are undefined, so it is filled transparent first and the areas left
  // unpainted stay see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p, glyph);
  // The painter is ended before the pixmap is copied into the icon, so all drawing is finished by
  // then.
  p.end();
  return QIcon(pixmap);
}

}  // namespace vexlo
