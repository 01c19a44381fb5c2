#include "app/dialogs/fit_lines.h"

#include "app/dialogs/word_lines.h"

namespace vexlo {

QStringList FitLines(const QString& text, const QFontMetrics& metrics, int width) {
  const auto measure = [&metrics](std::string_view line) {
    return metrics.horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  };
  QStringList lines;
  for (const std::string& line : WordLines(text.toStdString(), width, measure)) lines << QString::fromStdString(line);
  return lines;
}

}  // namespace vexlo
