#pragma once
// The program's save dialog as users meet it: a file dialog with no owner, folder,
// default extension or title, which asks itself before replacing a file.
#include <optional>
#include <string>

#include "app/export/picture_save.h"

namespace vexlo {

// The dialog on filters in Qt form: the chosen path and the index of the chosen
// filter; nullopt when cancelled.
std::optional<PictureSaveChoice> RunSaveFileDialog(const std::string& qt_filters);

// The picture save (picture_save.h) through that dialog, the extra overwrite question
// and errors in the program's message box.
PictureSaveUi DefaultPictureSaveUi();

}  // namespace vexlo
