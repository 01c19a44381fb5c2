/*
 * Carries the library logic's questions, messages, list changes and viewer or slide show launches
 * over to the main window's dialogs and services. Each call goes either to an optional service or
 * to library_, and does nothing when that target is unset. Without library_, the current entry is
 * kept in currentEntry_ instead. The viewer and slide show are given sendMessage_, so their
 * navigate messages come back to the main window.
 */
#include "app/mainwindow/library_window_ui.h"

#include "app/common/minimize_application.h"
#include "app/dialogs/input_name_form.h"
#include "app/dialogs/notify_form.h"

namespace vexlo {

LibraryWindowUi::LibraryWindowUi(QWidget* owner, const MainFormServices& services, WindowMessageHandler sendMessage)
    : owner_(owner), services_(services), sendMessage_(std::move(sendMessage)) {}

std::optional<std::string> LibraryWindowUi::AskName() {
  TInputNameForm prompt(owner_);
  // Without a dialog runner, no name is asked for and nullopt is returned, just as for a cancelled
  // prompt.
  if (!services_.execDialog) return std::nullopt;
  services_.execDialog(prompt);
  if (!prompt.Accepted) return std::nullopt;
  return prompt.Name().toStdString();
}

bool LibraryWindowUi::Confirm(const std::string& question) {
  TNotifyForm box(owner_);
  box.Label_Info->setText(QString::fromStdString(question));
  // Without a dialog runner the box is never shown, and the answer it started with decides the
  // result.
  if (services_.execDialog) services_.execDialog(box);
  return NotifyConfirmed(box.Answer);
}

void LibraryWindowUi::ShowMessage(const std::string& text) {
  if (services_.showMessage) services_.showMessage(QString::fromStdString(text));
}

void LibraryWindowUi::AddRow(const std::string& caption) {
  if (library_) library_->AddRow(QString::fromStdString(caption));
}

void LibraryWindowUi::RemoveRow(int row) {
  if (library_) library_->RemoveRow(row);
}

void LibraryWindowUi::ClearRows() {
  if (library_) library_->ClearRows();
}

void LibraryWindowUi::SelectRow(int row) {
  if (library_) library_->SelectRow(row);
}

void LibraryWindowUi::SetPreview(const Bitmap* picture) {
  if (library_) library_->SetPreview(picture);
}

int LibraryWindowUi::CurrentEntry() const { return library_ ? library_->CurrentEntry : currentEntry_; }

void LibraryWindowUi::SetCurrentEntry(int entry) {
  if (library_) library_->CurrentEntry = entry;
  else currentEntry_ = entry;
}

void LibraryWindowUi::MinimizeApplication() { vexlo::MinimizeApplication(); }

void LibraryWindowUi::RestoreApplication() { vexlo::RestoreApplication(); }

void LibraryWindowUi::RunViewer(const Bitmap* frame, const std::string& indexText, LibraryViewer*& running) {
  // running is passed on as is, so the runner can publish the open viewer in it.
  if (services_.runLibraryViewer) services_.runLibraryViewer(frame, indexText, sendMessage_, running);
}

void LibraryWindowUi::RunSlideShow(const Bitmap& picture, const std::string& indexText, LibrarySlideShow*& running) {
  if (services_.runSlideShow) services_.runSlideShow(picture, indexText, sendMessage_, running);
}

}  // namespace vexlo
