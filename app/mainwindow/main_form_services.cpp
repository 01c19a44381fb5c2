/*
 * Builds the production MainFormServices: Qt file dialogs parented to the active window, the error
 * box, the overwrite question, the tool services, the desktop URL opener, a plain modal exec, the
 * library viewer and slide show, and the millisecond timer. decoderFolder, settingsPath,
 * libraryFolder and displayDepth keep their defaults, so the form uses the program's folder and
 * asks the screen for its depth.
 */
#include "app/mainwindow/main_form_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>

#include "app/common/message_boxes.h"
#include "app/common/picture_save_dialog.h"
#include "app/library/slide_show_form.h"
#include "app/library/view_form.h"

namespace vexlo {

MainFormServices DefaultMainFormServices() {
  MainFormServices s;
  s.openFileDialog = [](const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
  };
  s.showMessage = ShowErrorBox;
  s.saveFileDialog = [](const std::string& filter) -> std::optional<std::string> {
    // Only the chosen path is passed on and the rest of the choice is dropped; a cancelled dialog
    // becomes nullopt.
    const std::optional<PictureSaveChoice> choice = RunSaveFileDialog(filter);
    if (!choice) return std::nullopt;
    return choice->path;
  };
  s.confirmOverwrite = AskReplaceFile;
  s.tools = DefaultToolServices();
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
