#include "app/mainwindow/main_form_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace vexlo {

MainFormServices DefaultMainFormServices() {
  MainFormServices s;
  s.openFileDialog = [](const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
  };
  s.showMessage = [](const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), text);
  };
  s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  s.execDialog = [](QDialog& dialog) { return dialog.exec(); };
  s.clock = MillisecondTimer;
  return s;
}

}  // namespace vexlo
