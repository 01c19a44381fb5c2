/*
 * Runs the save and export commands as a fixed sequence. It picks a file through the injected
 * dialog, fixes the name with ResolveSaveName, and fills capture_ from the playing video or from a
 * library loader. It then forces capture_ to 24 bits and writes it through WriteFrameFileOrReport.
 * Video commands also pause playback around the dialog and decide afterwards whether to resume.
 * capture_ and last_path_ persist between calls on the same object.
 */
#include "app/export/frame_commands.h"

#include <exception>

#include "app/export/frame_writers.h"

namespace vexlo {

FrameCommands::FrameCommands(FramePlayback& playback, FrameCommandUi ui) : playback_(playback), ui_(std::move(ui)) {
  capture_.SetPixelFormat(PixelFormat::pf24bit);
}

std::optional<std::string> FrameCommands::RunDialog(SaveFormat format) {
  if (!ui_.save_dialog) return std::nullopt;
  std::optional<std::string> chosen = ui_.save_dialog(QtFileFilter(GetSaveFormatInfo(format).filter));
  if (!chosen || chosen->empty()) return std::nullopt;
  return chosen;
}

std::optional<std::string> FrameCommands::AdjustName(SaveFormat format, const std::string& chosen) {
  return ResolveSaveName(format, chosen, ui_.file_exists, ui_.confirm_overwrite);
}

std::optional<std::string> FrameCommands::ChooseFile(SaveFormat format) {
  std::optional<std::string> chosen = RunDialog(format);
  if (!chosen) return std::nullopt;
  return AdjustName(format, *chosen);
}

void FrameCommands::KeepCaptureAt24Bits() {
  // An empty bitmap is left as it is.
  if (!capture_.Empty() && capture_.GetPixelFormat() != PixelFormat::pf24bit)
    capture_.SetPixelFormat(PixelFormat::pf24bit);
}

bool FrameCommands::Write(SaveFormat format, HtmlStyle style, int max_width, const std::string& path) {
  if (!WriteFrameFileOrReport(format, capture_, path, ui_.show_message, style, max_width)) return false;
  // Only a successful write updates LastWrittenPath.
  last_path_ = path;
  return true;
}

CommandOutcome FrameCommands::RunOnVideo(SaveFormat format, HtmlStyle style, bool resume_after_write) {
  const bool was_playing = playback_.IsPlaying();
  // Pausing before the dialog keeps the screen on the picture the command was chosen on; that
  // picture is captured after the dialog closes.
  if (was_playing) playback_.Pause();
  std::optional<std::string> path = ChooseFile(format);
  if (!path) {
    if (was_playing) playback_.Resume();
    return CommandOutcome::Cancelled;
  }
  try {
    playback_.CaptureTo(capture_);
    KeepCaptureAt24Bits();
  } catch (const std::exception& e) {
    if (ui_.show_message) ui_.show_message(e.what());
    // Returns without resuming, so a failed capture leaves the video paused, just like a failed
    // write.
    return CommandOutcome::Failed;
  }
  // The HTML width limit is a quarter of the frame: a 1280-pixel frame gives 320. The other
  // writers ignore this value.
  const int frame_width = playback_.FrameWidth() > 0 ? playback_.FrameWidth() : capture_.Width();
  if (!Write(format, style, frame_width / 4, *path)) return CommandOutcome::Failed;
  if (was_playing && resume_after_write) playback_.Resume();
  return CommandOutcome::Written;
}

CommandOutcome FrameCommands::SaveFrame(SaveFormat format) {
  // PDF and HTML requested through the save command take the export path, so they leave the video
  // paused after writing.
  if (format == SaveFormat::Pdf) return ExportPdf();
  if (format == SaveFormat::Html) return ExportHtml(HtmlStyle::Color);
  return RunOnVideo(format, HtmlStyle::Color, true);
}

CommandOutcome FrameCommands::ExportPdf() { return RunOnVideo(SaveFormat::Pdf, HtmlStyle::Color, false); }

CommandOutcome FrameCommands::ExportHtml(HtmlStyle style) { return RunOnVideo(SaveFormat::Html, style, false); }

CommandOutcome FrameCommands::RunLibraryCommand(int code, const std::function<bool(Bitmap&)>& load) {
  SaveFormat format;
  HtmlStyle style = HtmlStyle::Color;
  switch (code) {
    case 1: format = SaveFormat::Bmp; break;
    case 2: format = SaveFormat::Jpeg; break;
    case 3: format = SaveFormat::Png; break;
    case 4: format = SaveFormat::Gif; break;
    case 10: format = SaveFormat::Pdf; break;
    case 11: format = SaveFormat::Html; style = HtmlStyle::Color; break;
    case 12: format = SaveFormat::Html; style = HtmlStyle::Grayscale; break;
    case 13: format = SaveFormat::Html; style = HtmlStyle::Mono; break;
    default: return CommandOutcome::NothingToWrite;
  }
  // The dialog runs before load, so an entry whose file is gone is only found after a path was
  // chosen; it still returns NothingToWrite.
  std::optional<std::string> chosen = RunDialog(format);
  if (!chosen) return CommandOutcome::Cancelled;
  try {
    if (!load || !load(capture_)) return CommandOutcome::NothingToWrite;
    KeepCaptureAt24Bits();
  } catch (const std::exception& e) {
    if (ui_.show_message) ui_.show_message(e.what());
    return CommandOutcome::Failed;
  }
  // The extension rule and the overwrite question come only after the picture has loaded, so
  // nothing is asked about a picture that cannot be written.
  std::optional<std::string> path = AdjustName(format, *chosen);
  if (!path) return CommandOutcome::Cancelled;
  return Write(format, style, capture_.Width() / 4, *path) ? CommandOutcome::Written : CommandOutcome::Failed;
}

}  // namespace vexlo
