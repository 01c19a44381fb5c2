#pragma once
// What the crop and resize tools take from outside: the picture open dialog, the
// viewer's save dialog, the question about an unsaved change and the folder the open
// dialog starts in. DefaultToolServices gives the real ones; tests pass their own.
#include <functional>
#include <string>

#include "app/export/picture_save.h"
#include "app/tools/tool_close_rule.h"

namespace vexlo {

struct ToolServices {
  // Asks for a picture to open, starting in folder, with filters in Qt form; the
  // chosen path, or "" for a cancel. None set: every open is cancelled.
  std::function<std::string(const std::string& folder, const std::string& qtFilters)> openPicture;
  // The save dialog with the four picture filters, its overwrite question and the box
  // of writer errors.
  PictureSaveUi save;
  // Asks text with Yes, No and Cancel. None set: Cancel.
  std::function<ChangeAnswer(const std::string& text)> ask;
  // Where the open dialog starts; empty for photos/ beside the program.
  std::string photosFolder;
};

// The picture open dialog with its preview, the program's save dialog and message boxes.
ToolServices DefaultToolServices();

}  // namespace vexlo
