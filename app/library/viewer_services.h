#pragma once
// What the picture viewer and the slide show take from outside: the main window's
// handler of window messages and, for the viewer, the picture save dialog.
#include <cstdint>
#include <functional>

#include "app/common/window_messages.h"
#include "app/export/picture_save.h"

namespace vexlo {

struct ViewerServices {
  WindowMessageHandler sendMessage;
  // The save dialog, its extra overwrite question and the message box of errors.
  PictureSaveUi save;
};

// sendMessage with the program's save dialog and message boxes.
ViewerServices DefaultViewerServices(WindowMessageHandler sendMessage);

}  // namespace vexlo
