// The main window's Images Library: its LibraryControl over the library window, the
// messages that window, the viewer and the slide show send, and the store commands.
#include "app/common/program_folder.h"
#include "app/common/window_messages.h"
#include "app/library/library_files.h"
#include "app/mainwindow/main_form.h"

namespace vexlo {

// The window UI gets a callback that sends its messages through the form's own SendMessage. An
// empty libraryFolder falls back to the program folder plus kLibraryFolderName and a slash. A
// configured folder is used as given, with no slash added.
void TVexlo_MainForm::CreateLibrary() {
  libraryUi_ = std::make_unique<LibraryWindowUi>(
      this, services_, [this](uint32_t m, intptr_t w, intptr_t l) { return SendMessage(m, w, l); });
  const std::string folder = services_.libraryFolder.empty()
                                 ? ProgramFolder() + kLibraryFolderName + "/"
                                 : services_.libraryFolder;
  // LibraryControl is built on *playback_ and *frameCommands_, so both must already exist when
  // CreateLibrary runs.
  libraryControl_ = std::make_unique<LibraryControl>(folder, *libraryUi_, *playback_, *frameCommands_,
                                                     thumbnailBitmap_);
}

void TVexlo_MainForm::HandleLibraryMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  // Each handler runs inside RunCommand. Message numbers not listed here are ignored.
  RunCommand([&] {
    switch (message) {
      case WM_LIBRARY_ENTRY: libraryControl_->HandleLibraryEntry(wParam, lParam); break;
      case WM_LIBRARY_COMMAND: libraryControl_->HandleLibraryCommand(lParam); break;
      case WM_VIEWER_NAVIGATE: libraryControl_->HandleViewerNavigate(lParam); break;
      case WM_VIDEO_DROPPED: HandleVideoDropped(); break;
      default: break;
    }
  });
}

void TVexlo_MainForm::SaveToImagesLibrary() { libraryControl_->SaveToImagesLibrary(); }

void TVexlo_MainForm::HandleVideoDropped() {
  // The Save button is enabled only while a video is open (ControlStatesFor), so a drop with no
  // video saves nothing.
  if (ui_.XiButton_Save->isEnabled()) SaveToImagesLibrary();
}

}  // namespace vexlo
