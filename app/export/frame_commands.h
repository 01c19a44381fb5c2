#pragma once
// The save and export commands of the main window and of the Images Library,
// without any widget: the dialogs, the message box and playback come in
// through the interfaces below, so the flow runs headless in tests.
#include <functional>
#include <optional>
#include <string>

#include "app/export/save_format.h"
#include "app/export/html_page.h"
#include "platform/bitmap.h"

namespace vexlo {

// The video being played, as the commands see it.
class FramePlayback {
 public:
  virtual ~FramePlayback() = default;
  virtual bool IsPlaying() const = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Copies the picture on screen into bitmap. When the screen cannot be read
  // the bitmap is left as it was (and that picture is written).
  virtual void CaptureTo(Bitmap& bitmap) = 0;
  // The video's frame width in pixels (the HTML page is a quarter of it wide); 0
  // without a video, and then the captured picture's width counts.
  virtual int FrameWidth() const = 0;
};

struct FrameCommandUi {
  // Runs a save dialog (with its own overwrite prompt) for a filter in Qt
  // form; the chosen path, or nullopt (or "") when cancelled. None set: every
  // command is cancelled.
  std::function<std::optional<std::string>(const std::string& qt_filter)> save_dialog;
  // Asks whether path, which exists, may be replaced.
  PathQuestion confirm_overwrite;
  // Shows an error text.
  std::function<void(const std::string& message)> show_message;
  // Defaults to a look at the file system when empty.
  PathQuestion file_exists;
};

class FrameCommands {
 public:
  FrameCommands(FramePlayback& playback, FrameCommandUi ui);

  // Save to BMP, JPEG, PNG or GIF: pauses a running video, and resumes it
  // after writing or cancelling. A failed write shows its message and leaves
  // the video paused.
  CommandOutcome SaveFrame(SaveFormat format);
  // Export as PDF or HTML: pauses a running video and leaves it paused after
  // writing; resumes it when cancelled. Failures as for SaveFrame.
  CommandOutcome ExportPdf();
  CommandOutcome ExportHtml(HtmlStyle style);

  // The library's codes: 1 BMP, 2 JPEG, 3 PNG, 4 GIF, 10 PDF, 11 to 13 HTML
  // in colour, grayscale and mono. No pause and no capture: load fills the
  // bitmap with the current entry's picture and returns false when its file
  // is gone (then nothing is written). Other codes return NothingToWrite
  // without a dialog.
  CommandOutcome RunLibraryCommand(int code, const std::function<bool(Bitmap&)>& load);

  // The last picture captured or loaded (24 bits per pixel).
  const Bitmap& CaptureBitmap() const { return capture_; }
  Bitmap& CaptureBitmap() { return capture_; }
  // The file of the last successful write.
  const std::string& LastWrittenPath() const { return last_path_; }

 private:
  // The dialog's choice; nullopt when cancelled.
  std::optional<std::string> RunDialog(SaveFormat format);
  // The extension rule and the extra overwrite question; nullopt when the
  // user declines to replace the file.
  std::optional<std::string> AdjustName(SaveFormat format, const std::string& chosen);
  // Both; nullopt when the user backs out at either step.
  std::optional<std::string> ChooseFile(SaveFormat format);
  CommandOutcome RunOnVideo(SaveFormat format, HtmlStyle style, bool resume_after_write);
  // A picture of another depth becomes 24 bits per pixel.
  void KeepCaptureAt24Bits();
  // Writes capture_; on failure shows the message and returns false.
  bool Write(SaveFormat format, HtmlStyle style, int max_width, const std::string& path);

  FramePlayback& playback_;
  FrameCommandUi ui_;
  Bitmap capture_;
  std::string last_path_;
};

}  // namespace vexlo
