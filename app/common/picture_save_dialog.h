#pragma once
// The picture save dialog (picture_save.h) as users meet it: a file dialog with the
// four picture filters and the overwrite prompt, no owner, folder, default extension
// or title; errors in the program's message box.
#include "app/export/picture_save.h"

namespace vexlo {

PictureSaveUi DefaultPictureSaveUi();

}  // namespace vexlo
