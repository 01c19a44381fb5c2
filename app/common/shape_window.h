#pragma once
// Gives a skinned, borderless window its outline: rounded top corners, the rest square.
class QWidget;
class QRegion;

namespace vexlo {

QRegion WindowShapeRegion(int width, int height, int radius);
void ShapeWindow(QWidget* window, int width, int height, int radius);

}  // namespace vexlo
