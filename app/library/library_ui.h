#pragma once
// What the main window's Images Library handling needs of the windows: the name prompt,
// the confirmation box and the message box, the library window's list, preview and
// current entry, minimising the application, and the viewer and the slide show. No Qt
// here: the main window implements it over its widgets, tests over fakes.
#include <optional>
#include <string>

#include "app/library/library_windows.h"

namespace vexlo {

class Bitmap;

class LibraryUi {
 public:
  virtual ~LibraryUi() = default;

  // The name prompt: the name as typed when the prompt was accepted.
  virtual std::optional<std::string> AskName() = 0;
  // The confirmation box with question; true when its Answer is 1 (Ok).
  virtual bool Confirm(const std::string& question) = 0;
  virtual void ShowMessage(const std::string& text) = 0;

  // The library window's list, one row per entry in the index's order.
  virtual void AddRow(const std::string& caption) = 0;
  virtual void RemoveRow(int row) = 0;
  virtual void ClearRows() = 0;
  // Selects and focuses a row.
  virtual void SelectRow(int row) = 0;
  // The preview picture; null removes it.
  virtual void SetPreview(const Bitmap* picture) = 0;
  // The entry shown and acted on by the entry commands, -1 for none.
  virtual int CurrentEntry() const = 0;
  virtual void SetCurrentEntry(int entry) = 0;

  // Every shown window of the program down, and the same set back.
  virtual void MinimizeApplication() = 0;
  virtual void RestoreApplication() = 0;

  // The modal viewer of a frame (null when there is none) with its index text; running
  // points at it while it is open and is null again when it returns.
  virtual void RunViewer(const Bitmap* frame, const std::string& indexText, LibraryViewer*& running) = 0;
  // The modal full-screen slide show started from the viewer, on picture; running as for
  // RunViewer.
  virtual void RunSlideShow(const Bitmap& picture, const std::string& indexText, LibrarySlideShow*& running) = 0;
};

}  // namespace vexlo
