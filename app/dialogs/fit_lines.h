#pragma once
// WordLines measured with a font: the lines a text is shown in, within a width.
#include <QFontMetrics>
#include <QStringList>

namespace vexlo {

QStringList FitLines(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace vexlo
