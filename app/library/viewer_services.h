#pragma once
// What the picture viewer and the slide show take from outside: the main window's
// handler of window messages and, for the viewer, the picture save dialog.
#include <cstdint>
#include <functional>

#include "app/export/picture_save.h"

namespace vexlo {

// The main window's handler of a window message (window_messages.h), called
// synchronously: it returns when the message has been handled.
using WindowMessageHandler = std::function<intptr_t(uint32_t message, intptr_t wParam, intptr_t lParam)>;

struct ViewerServices {
  WindowMessageHandler sendMessage;
  // The save dialog, its extra overwrite question and the message box of errors.
  PictureSaveUi save;
};

// sendMessage with the program's save dialog and message boxes.
ViewerServices DefaultViewerServices(WindowMessageHandler sendMessage);

}  // namespace vexlo
