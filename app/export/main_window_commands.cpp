/*
 * Binds FrameCommands to the main window. MainWindowPlayback maps the FramePlayback calls onto the
 * window's playback and video surface. QtUi fills any missing UI callbacks with Qt dialogs.
 * InstallFrameCommands routes the save and export menu commands through a fresh FrameCommands for
 * each command.
 */
#include "app/export/main_window_commands.h"

#include <QFileDialog>
#include <QMessageBox>
#include <utility>

#include "app/export/frame_commands.h"
#include "app/mainwindow/main_form.h"
#include "app/playback/surface_capture.h"
#include "platform/exceptions.h"

namespace vexlo {

namespace {

// The main window's playback and video surface as FrameCommands sees them.
class MainWindowPlayback : public FramePlayback {
 public:
  MainWindowPlayback(TVexlo_MainForm& form, CaptureContext& context) : form_(form), context_(context) {}
  bool IsPlaying() const override { return form_.Playback().Playing(); }
  void Pause() override { form_.Playback().PausePlayback(); }
  void Resume() override { form_.Playback().StartPlayback(); }
  void CaptureTo(Bitmap& bitmap) override {
    // The window's CaptureBitmap keeps the last picture, also when the surface cannot be read.
    if (auto surface = form_.Ui().DirectDrawPanel_Player->Offscreen()) CopySurfaceToBitmap(*surface, context_.captureBitmap);
    // Copies whether or not the surface was read, so a failed read yields the previous picture.
    bitmap = context_.captureBitmap;
  }
  int FrameWidth() const override {
    // Falls back to the stored capture's width when there is no decoder or it reports no width,
    // instead of returning the 0 the interface allows.
    if (TQuillon* decoder = form_.Playback().Decoder(); decoder && decoder->Width() > 0) return decoder->Width();
    return context_.captureBitmap.Width();
  }

 private:
  TVexlo_MainForm& form_;
  CaptureContext& context_;
};

// ui with its empty members filled by Qt's dialogs.
FrameCommandUi QtUi(FrameCommandUi ui) {
  if (!ui.save_dialog) ui.save_dialog = [](const std::string& filter) -> std::optional<std::string> {
    // No owner, folder, default extension or title; Qt asks before replacing by default.
    const QString name = QFileDialog::getSaveFileName(nullptr, QString(), QString(), QString::fromStdString(filter));
    // Qt returns an empty name when the dialog is cancelled.
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
  };
  if (!ui.confirm_overwrite) ui.confirm_overwrite = [](const std::string& path) {
    const QString text = QString::fromStdString(path) + QStringLiteral(" already exists.\nDo you want to replace it?");
    return QMessageBox::question(nullptr, QStringLiteral("Confirm Save As"), text) == QMessageBox::Yes;
  };
  // Throws instead of showing. FrameCommands calls this inside its catch blocks, so the error
  // leaves FrameCommands and reaches the window's command runner.
  if (!ui.show_message) ui.show_message = [](const std::string& message) { throw Exception(message); };
  return ui;
}

}  // namespace

void InstallFrameCommands(TVexlo_MainForm& form, FrameCommandHandler previous, FrameCommandUi ui) {
  TVexlo_MainForm* f = &form;
  // The form is held by pointer so the lambda stays copyable; ui is completed once here, not on
  // every command.
  form.SetFrameCommandHandler([f, previous, ui = QtUi(std::move(ui))](FrameCommand command, CaptureContext& context) {
    MainWindowPlayback playback(*f, context);
    // Built for each command, so its captured bitmap and LastWrittenPath do not outlive that
    // command.
    FrameCommands commands(playback, ui);
    switch (command) {
      case FrameCommand::SaveToBmp: commands.SaveFrame(SaveFormat::Bmp); return;
      case FrameCommand::SaveToJpg: commands.SaveFrame(SaveFormat::Jpeg); return;
      case FrameCommand::SaveToPng: commands.SaveFrame(SaveFormat::Png); return;
      case FrameCommand::SaveToGif: commands.SaveFrame(SaveFormat::Gif); return;
      case FrameCommand::ExportPdf: commands.ExportPdf(); return;
      case FrameCommand::ExportHtmlColor: commands.ExportHtml(HtmlStyle::Color); return;
      case FrameCommand::ExportHtmlGrayscale: commands.ExportHtml(HtmlStyle::Grayscale); return;
      case FrameCommand::ExportHtmlMono: commands.ExportHtml(HtmlStyle::Mono); return;
      default:
        if (previous) previous(command, context);
        return;
    }
  });
}

}  // namespace vexlo
