/*
 * Builds the open dialog as Qt's own file dialog for one existing file, with a PicturePreview in a
 * new column at the right of its grid. The preview is refreshed on each change of the current
 * file. RunPictureOpenDialog runs the dialog modally and returns the first selected path.
 */
#include "app/tools/picture_open_dialog.h"

#include <QApplication>
#include <QGridLayout>

namespace vexlo {

PictureOpenDialog::PictureOpenDialog(QWidget* parent, const QString& folder, const QString& qtFilters)
    : QFileDialog(parent, QStringLiteral("Open"), folder) {
  setObjectName("OpenPictureDialog1");
  // Qt's own dialog, which takes the preview.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  // The filters arrive as one string separated by ";;"; empty pieces are dropped.
  setNameFilters(qtFilters.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
  preview_ = new PicturePreview(this);
  // When the layout is not a grid, the preview is made but not placed.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
  connect(this, &QFileDialog::currentChanged, preview_, [this](const QString& path) { preview_->ShowFile(path); });
}

std::string RunPictureOpenDialog(const std::string& folder, const std::string& qtFilters) {
  PictureOpenDialog dialog(QApplication::activeWindow(), QString::fromStdString(folder),
                           QString::fromStdString(qtFilters));
  if (dialog.exec() != QDialog::Accepted) return "";
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.first().toStdString();
}

}  // namespace vexlo
