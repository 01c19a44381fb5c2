#pragma once
// LibraryWindowUi: the main window's library handling (LibraryControl) meets the
// windows here: the name prompt and the confirmation box run through the services'
// modal runner, messages through its message box, the list and the preview are the
// Images Library window's, and the viewer and slide show come from the services.
#include <QPointer>
#include <QWidget>

#include "app/library/image_form.h"
#include "app/library/library_ui.h"
#include "app/mainwindow/main_form_services.h"

namespace vexlo {

class LibraryWindowUi : public LibraryUi {
 public:
  // owner: the main window, the dialogs' parent; sendMessage: its message handler.
  LibraryWindowUi(QWidget* owner, const MainFormServices& services, WindowMessageHandler sendMessage);

  // The Images Library window; null for none (the current entry is then kept here).
  void SetLibraryWindow(TImageForm* library) { library_ = library; }

  std::optional<std::string> AskName() override;
  bool Confirm(const std::string& question) override;
  void ShowMessage(const std::string& text) override;
  void AddRow(const std::string& caption) override;
  void RemoveRow(int row) override;
  void ClearRows() override;
  void SelectRow(int row) override;
  void SetPreview(const Bitmap* picture) override;
  int CurrentEntry() const override;
  void SetCurrentEntry(int entry) override;
  void MinimizeApplication() override;
  void RestoreApplication() override;
  void RunViewer(const Bitmap* frame, const std::string& indexText, LibraryViewer*& running) override;
  void RunSlideShow(const Bitmap& picture, const std::string& indexText, LibrarySlideShow*& running) override;

 private:
  QWidget* owner_;
  const MainFormServices& services_;
  WindowMessageHandler sendMessage_;
  QPointer<TImageForm> library_;
  int currentEntry_ = -1;
};

}  // namespace vexlo
