#include "app/mainwindow/main_form_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>

#include "app/common/message_boxes.h"
#include "app/library/slide_show_form.h"
#include "app/library/view_form.h"

namespace vexlo {

MainFormServices DefaultMainFormServices() {
  MainFormServices s;
  s.openFileDialog = [](const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
  };
  s.showMessage = ShowErrorBox;
  // No owner, folder, default extension or title; Qt asks before replacing by default.
  s.saveFileDialog = [](const std::string& filter) -> std::optional<std::string> {
    const QString name = QFileDialog::getSaveFileName(nullptr, QString(), QString(), QString::fromStdString(filter));
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
  };
  s.confirmOverwrite = AskReplaceFile;
  s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  s.execDialog = [](QDialog& dialog) { return dialog.exec(); };
  s.runLibraryViewer = [](const Bitmap* frame, const std::string& indexText, const WindowMessageHandler& sendMessage,
                          LibraryViewer*& running) {
    RunLibraryViewer(frame, indexText, DefaultViewerServices(sendMessage), running);
  };
  s.runSlideShow = [](const Bitmap& picture, const std::string& indexText, const WindowMessageHandler& sendMessage,
                      LibrarySlideShow*& running) { RunSlideShow(picture, indexText, sendMessage, running); };
  s.clock = MillisecondTimer;
  return s;
}

}  // namespace vexlo
