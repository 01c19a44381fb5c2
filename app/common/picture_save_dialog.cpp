/*
 * Runs the Qt save dialog and packages its choice, and bundles it with the replace question and
 * the error box as the default picture-save callbacks.
 */
#include "app/common/picture_save_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "app/common/message_boxes.h"

namespace vexlo {

std::optional<PictureSaveChoice> RunSaveFileDialog(const std::string& qt_filters) {
  const QString filters = QString::fromStdString(qt_filters);
  QString selected;
  // Qt asks before replacing a file by default.
  const QString name = QFileDialog::getSaveFileName(nullptr, QString(), QString(), filters, &selected);
  if (name.isEmpty()) return std::nullopt;
  // The chosen filter's position in the ;;-separated list: with "A (*.a);;B (*.b)" and B chosen,
  // index 1; an unmatched filter falls back to 0.
  const int index = filters.split(QStringLiteral(";;")).indexOf(selected);
  return PictureSaveChoice{name.toStdString(), index < 0 ? 0 : index};
}

PictureSaveUi DefaultPictureSaveUi() {
  PictureSaveUi ui;
  ui.save_dialog = RunSaveFileDialog;
  ui.confirm_overwrite = AskReplaceFile;
  ui.show_message = [](const std::string& message) { ShowErrorBox(QString::fromStdString(message)); };
  return ui;
}

}  // namespace vexlo
