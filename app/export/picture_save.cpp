/*
 * Saves a shown picture through a single dialog with four filters. PictureSaveFilter builds the
 * filter list, and PictureSaveFormat maps the chosen index back to a format. SavePictureAs chains
 * the dialog, name resolution and writing.
 */
#include "app/export/picture_save.h"

#include <iterator>

#include "app/export/frame_writers.h"

namespace vexlo {

namespace {

constexpr SaveFormat kPictureFormats[] = {SaveFormat::Bmp, SaveFormat::Jpeg, SaveFormat::Png, SaveFormat::Gif};

}  // namespace

std::string PictureSaveFilter() {
  std::string filter;
  for (SaveFormat format : kPictureFormats) {
    // Entries are joined with '|', the same separator each format's own filter uses inside its
    // entry.
    if (!filter.empty()) filter += '|';
    filter += GetSaveFormatInfo(format).filter;
  }
  return filter;
}

std::optional<SaveFormat> PictureSaveFormat(int filter_index) {
  if (filter_index < 0 || filter_index >= int(std::size(kPictureFormats))) return std::nullopt;
  return kPictureFormats[filter_index];
}

PictureSaveResult SavePictureAs(const Bitmap& picture, const PictureSaveUi& ui) {
  PictureSaveResult result;
  if (picture.Empty()) {
    result.outcome = CommandOutcome::NothingToWrite;
    return result;
  }
  // This and the later early returns keep the default Cancelled outcome and an empty path.
  if (!ui.save_dialog) return result;
  const std::optional<PictureSaveChoice> choice = ui.save_dialog(QtFileFilter(PictureSaveFilter()));
  if (!choice || choice->path.empty()) return result;
  const std::optional<SaveFormat> format = PictureSaveFormat(choice->filter_index);
  if (!format) return result;
  const std::optional<std::string> path = ResolveSaveName(*format, choice->path, ui.file_exists, ui.confirm_overwrite);
  if (!path) return result;
  // Set before writing, so a Failed result still names the file that was attempted.
  result.path = *path;
  result.outcome = WriteFrameFileOrReport(*format, picture, *path, ui.show_message) ? CommandOutcome::Written
                                                                                    : CommandOutcome::Failed;
  return result;
}

}  // namespace vexlo
