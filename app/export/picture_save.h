#pragma once
// Saving a picture through one dialog with four filters (BMP, JPEG, PNG, GIF): the
// chosen filter, not the typed extension, picks the writer, and the name gets the
// format's extension by the exact-case rule (save_format.h). Any window that saves
// a picture it shows uses it; the picture viewer does.
#include <functional>
#include <optional>
#include <string>

#include "app/export/save_format.h"
#include "platform/bitmap.h"

namespace vexlo {

struct PictureSaveChoice {
  std::string path;
  int filter_index = 0;  // 0 BMP, 1 JPEG, 2 PNG, 3 GIF
};

struct PictureSaveUi {
  // Runs a save dialog (with its own overwrite prompt) on filters in Qt form
  // (QtFileFilter); the chosen path and filter, or nullopt (or an empty path)
  // when cancelled. None set: every save is cancelled.
  std::function<std::optional<PictureSaveChoice>(const std::string& qt_filters)> save_dialog;
  // Asks whether path, which exists and is not the name the user typed, may be replaced.
  PathQuestion confirm_overwrite;
  // Shows an error text.
  std::function<void(const std::string& message)> show_message;
  // A look at the file system when empty.
  PathQuestion file_exists;
};

// "Window Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Image
// (*.png)|*.png|GIF Image (*.gif)|*.gif", in the platform's form.
std::string PictureSaveFilter();

// The format of filter filter_index; nullopt outside 0..3.
std::optional<SaveFormat> PictureSaveFormat(int filter_index);

struct PictureSaveResult {
  CommandOutcome outcome = CommandOutcome::Cancelled;
  std::string path;  // the file written (Written) or attempted (Failed)
};

// Asks for a file and writes picture there at its own size with the chosen
// filter's writer. A writer's error goes to show_message and leaves no partial
// file; an empty picture is written as nothing (NothingToWrite, no dialog).
PictureSaveResult SavePictureAs(const Bitmap& picture, const PictureSaveUi& ui);

}  // namespace vexlo
