#pragma once
// LibraryControl: the main window's Images Library handling, without widgets. It reads
// the index and fills the list at the first show, stores the frame on screen (Save to
// Images Library: the name prompt, the overwrite question, pause and resume), and
// handles the messages of the library window, the viewer and the slide show: select,
// delete and clear (WM_LIBRARY_ENTRY), the entry commands 0 to 13 (WM_LIBRARY_COMMAND)
// and previous, next and slide show (WM_VIEWER_NAVIGATE). Every handler shows its own
// failures through the ui and returns.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/common/window_messages.h"
#include "app/export/frame_commands.h"
#include "app/library/library_store.h"
#include "app/library/library_ui.h"

namespace vexlo {

inline constexpr char kOverwriteQuestion[] = "There is a image with the same name,would you want to overwrite it ?";
inline constexpr char kDeleteQuestion[] = "Would you want to delete the image selected from images library ?";
inline constexpr char kClearQuestion[] = "Would you want to clear the images library ?";

class LibraryControl {
 public:
  // folder: the library folder. The capture bitmap is commands' (the window's
  // CaptureBitmap); thumbnail is the window's ThumbnailBitmap.
  LibraryControl(std::string folder, LibraryUi& ui, FramePlayback& playback, FrameCommands& commands,
                 Bitmap& thumbnail);

  // Reads the index and adds a row per entry; an index that cannot be read is reported
  // and left as it is.
  void Load();
  const LibraryStore* Store() const { return store_.get(); }

  // Save to Images Library: pauses a running video, asks for a name (and whether to
  // replace an entry of that name), captures and stores the frame, and resumes the video
  // unless the store failed.
  void SaveToImagesLibrary();
  // WM_LIBRARY_ENTRY: row, and 0 select, 1 delete, 2 clear.
  void HandleLibraryEntry(intptr_t row, intptr_t action);
  // WM_LIBRARY_COMMAND: a code on the current entry. The application is restored after
  // the viewer and the wallpaper commands whatever happens.
  void HandleLibraryCommand(intptr_t code);
  // WM_VIEWER_NAVIGATE, while the viewer runs.
  void HandleViewerNavigate(intptr_t action);

  LibraryViewer* Viewer() const { return viewer_; }
  LibrarySlideShow* SlideShow() const { return slideShow_; }

 private:
  // false when the frame could not be stored (the failure was shown).
  bool AskAndStore();
  bool StoreEntry(const LibraryStore::Target& target, const std::string& name);
  // thumbnail (or default.bmp when it is missing) in the preview; entry becomes current
  // when thumbnail exists, else none.
  void ShowThumbnail(const std::string& thumbnail, int entry);
  // The thumbnail of row, and row current.
  void ShowEntry(int row);
  void DeleteEntry(int row);
  void ClearEntries();
  void ViewEntry(int row);
  void SetWallpaperOf(int row, int style);
  // Loads the frame file of row into bitmap; false, leaving bitmap alone, when the file
  // is missing. A file that cannot be read throws.
  bool LoadFrameInto(int row, Bitmap& bitmap) const;
  // The frame of row; nullopt when its file is missing or cannot be read.
  std::optional<Bitmap> ReadFrame(int row) const;
  void LoadIntoViewer(int row);
  void Step(intptr_t action);
  void RunSlideShow();

  std::string folder_;
  LibraryUi& ui_;
  FramePlayback& playback_;
  FrameCommands& commands_;
  Bitmap& thumbnail_;
  std::unique_ptr<LibraryStore> store_;
  LibraryViewer* viewer_ = nullptr;
  LibrarySlideShow* slideShow_ = nullptr;
};

}  // namespace vexlo
