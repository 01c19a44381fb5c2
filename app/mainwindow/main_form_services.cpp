#include "app/mainwindow/main_form_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include "app/common/application_title.h"
#include "app/library/plain_frame_viewer.h"

namespace vexlo {

MainFormServices DefaultMainFormServices() {
  MainFormServices s;
  s.openFileDialog = [](const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
  };
  s.showMessage = [](const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle), text);
  };
  // No owner, folder, default extension or title; Qt asks before replacing by default.
  s.saveFileDialog = [](const std::string& filter) -> std::optional<std::string> {
    const QString name = QFileDialog::getSaveFileName(nullptr, QString(), QString(), QString::fromStdString(filter));
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
  };
  s.confirmOverwrite = [](const std::string& path) {
    const QString text = QString::fromStdString(path) + QStringLiteral(" already exists.\nDo you want to replace it?");
    return QMessageBox::question(nullptr, QStringLiteral("Confirm Save As"), text) == QMessageBox::Yes;
  };
  s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  s.execDialog = [](QDialog& dialog) { return dialog.exec(); };
  s.runLibraryViewer = RunPlainFrameViewer;
  s.clock = MillisecondTimer;
  return s;
}

}  // namespace vexlo
