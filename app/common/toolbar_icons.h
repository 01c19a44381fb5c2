#pragma once
// The icons of the picture windows' toolbars, drawn by the program (24 x 24).
#include <QIcon>

namespace vexlo {

enum class ToolbarGlyph { Previous, Next, SlideShow, Save, Scale, OneToOne, ZoomIn, ZoomOut, Antialias, Exit };

QIcon ToolbarIcon(ToolbarGlyph glyph);

}  // namespace vexlo
