/*
 * Builds the real ToolServices from the application's dialogs and message boxes; photosFolder is
 * left empty.
 */
#include "app/tools/tool_services.h"

#include "app/common/message_boxes.h"
#include "app/common/picture_save_dialog.h"
#include "app/tools/picture_open_dialog.h"

namespace vexlo {

ToolServices DefaultToolServices() {
  ToolServices s;
  s.openPicture = RunPictureOpenDialog;
  s.save = DefaultPictureSaveUi();
  s.ask = [](const std::string& text) {
    switch (AskYesNoCancel(QString::fromStdString(text))) {
      case QMessageBox::Yes: return ChangeAnswer::Yes;
      case QMessageBox::No: return ChangeAnswer::No;
      // Any result other than Yes or No maps to Cancel, which keeps the picture.
      default: return ChangeAnswer::Cancel;
    }
  };
  return s;
}

}  // namespace vexlo
