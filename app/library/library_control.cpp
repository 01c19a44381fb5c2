/*
 * Connects the library store to the ui. store_ is created by Load, and every handler returns at
 * once while it is null; only saving loads it first. Handlers catch std::exception and show its
 * text through the ui. The ui runs the viewer and the slide show and is handed viewer_ and
 * slideShow_. Scope guards set these back to null and restore the application when a run returns
 * or throws.
 */
#include "app/library/library_control.h"

#include <exception>
#include <optional>

#include "app/common/wallpaper.h"
#include "app/library/library_files.h"
#include "app/library/library_rules.h"

namespace vexlo {

namespace {

// Brings the application back when it goes out of scope, however that happens.
class MinimizedApplication {
 public:
  // Minimizes on construction and restores in the destructor, so an exception still leaves the
  // application restored. Copying is deleted so the restore runs once.
  explicit MinimizedApplication(LibraryUi& ui) : ui_(ui) { ui_.MinimizeApplication(); }
  ~MinimizedApplication() { ui_.RestoreApplication(); }
  MinimizedApplication(const MinimizedApplication&) = delete;
  MinimizedApplication& operator=(const MinimizedApplication&) = delete;

 private:
  LibraryUi& ui_;
};

}  // namespace

LibraryControl::LibraryControl(std::string folder, LibraryUi& ui, FramePlayback& playback, FrameCommands& commands,
                               Bitmap& thumbnail)
    : folder_(std::move(folder)), ui_(ui), playback_(playback), commands_(commands), thumbnail_(thumbnail) {}

void LibraryControl::Load() {
  store_ = std::make_unique<LibraryStore>(folder_);
  for (const LibraryEntry& e : store_->Index().Entries()) ui_.AddRow(e.Name);
  if (store_->Index().Failed())
    ui_.ShowMessage("The Images Library index cannot be read, and it is left as it is: " + store_->Index().Error());
}

void LibraryControl::SaveToImagesLibrary() {
  const bool wasPlaying = playback_.IsPlaying();
  if (wasPlaying) playback_.Pause();
  // Resumes only if the video was playing and AskAndStore did not report a failure; a cancelled
  // prompt or a refused name still resumes.
  if (AskAndStore() && wasPlaying) playback_.Resume();
}

bool LibraryControl::AskAndStore() {
  const std::optional<std::string> name = ui_.AskName();
  // A cancelled prompt counts as success, so the video resumes.
  if (!name) return true;
  if (!store_) Load();
  const LibraryStore::Target target = store_->TargetOf(*name);
  switch (target.kind) {
    case LibraryStore::Target::Kind::Refused: ui_.ShowMessage(target.message); return true;
    case LibraryStore::Target::Kind::ExistingEntry:
      // Declining the overwrite returns true because nothing failed; accepting returns the store's
      // result.
      return !ui_.Confirm(kOverwriteQuestion) || StoreEntry(target, *name);
    case LibraryStore::Target::Kind::NewEntry:
      if (!StoreEntry(target, *name)) return false;
      // The row is added only after a new entry was stored; an existing entry already has its row.
      ui_.AddRow(*name);
      return true;
  }
  return true;
}

bool LibraryControl::StoreEntry(const LibraryStore::Target& target, const std::string& name) {
  try {
    Bitmap& capture = commands_.CaptureBitmap();
    playback_.CaptureTo(capture);
    store_->Store(target, name, capture, thumbnail_);
    return true;
  } catch (const std::exception& e) {
    ui_.ShowMessage(e.what());
    return false;
  }
}

void LibraryControl::HandleLibraryEntry(intptr_t row, intptr_t action) {
  if (!store_) return;
  // The range is checked for select and delete only; clear ignores row.
  const bool rowInRange = row >= 0 && row < store_->Count();
  try {
    switch (action) {
      case kEntrySelect:
        if (rowInRange) ShowEntry(static_cast<int>(row));
        break;
      case kEntryDelete:
        if (rowInRange) DeleteEntry(static_cast<int>(row));
        break;
      case kEntryClear: ClearEntries(); break;
      default: break;
    }
  } catch (const std::exception& e) {
    ui_.ShowMessage(e.what());
  }
}

void LibraryControl::ShowThumbnail(const std::string& thumbnail, int entry) {
  const bool present = IsExistingFile(thumbnail);
  // A missing thumbnail still shows the default picture, but no entry becomes current, so
  // HandleLibraryCommand then ignores every code.
  const std::optional<Bitmap> picture = ReadLibraryPicture(present ? thumbnail : store_->DefaultThumbnailPath());
  ui_.SetPreview(picture ? &*picture : nullptr);
  ui_.SetCurrentEntry(present ? entry : -1);
}

void LibraryControl::ShowEntry(int row) { ShowThumbnail(store_->ThumbnailPath(row), row); }

void LibraryControl::DeleteEntry(int row) {
  if (!ui_.Confirm(kDeleteQuestion)) return;
  // next.select is a row number from before the removal, used for both the lookup and SelectRow
  // ahead of RemoveRow. next.current is passed as the entry to make current.
  const DeleteSelection next = SelectionAfterDelete(row, store_->Count());
  // The neighbour's thumbnail, looked up while the rows still have their numbers.
  const std::string neighbourThumbnail = next.select >= 0 ? store_->ThumbnailPath(next.select) : std::string();
  store_->Delete(row);
  if (next.select >= 0) {
    ui_.SelectRow(next.select);
    ShowThumbnail(neighbourThumbnail, next.current);
  } else {
    ui_.SetPreview(nullptr);
    ui_.SetCurrentEntry(-1);
  }
  // The row is removed last, so SelectRow above still worked with the old row numbers.
  ui_.RemoveRow(row);
}

void LibraryControl::ClearEntries() {
  if (!ui_.Confirm(kClearQuestion)) return;
  store_->Clear();
  ui_.ClearRows();
  ui_.SetPreview(nullptr);
  ui_.SetCurrentEntry(-1);
}

bool LibraryControl::LoadFrameInto(int row, Bitmap& bitmap) const {
  const std::string path = store_->FramePath(row);
  if (!IsExistingFile(path)) return false;
  // The target may be the shared capture bitmap; a failed read throws to the caller's handler.
  bitmap.LoadFromFile(path);
  return true;
}

void LibraryControl::HandleLibraryCommand(intptr_t code) {
  if (!store_) return;
  const int row = ui_.CurrentEntry();
  // A stale current entry outside the store's range is ignored.
  if (row < 0 || row >= store_->Count()) return;
  try {
    if (code == kLibraryView) {
      ViewEntry(row);
    } else if (code >= kLibraryWallpaperCentred && code <= kLibraryWallpaperStretched) {
      // Maps consecutive codes onto consecutive styles: the first wallpaper code gives
      // kWallpaperCentred and the next gives kWallpaperCentred + 1.
      SetWallpaperOf(row, kWallpaperCentred + static_cast<int>(code - kLibraryWallpaperCentred));
    } else if (code == kLibraryNoWallpaper) {
      MinimizedApplication minimized(ui_);
      // An empty path with kWallpaperNone removes the wallpaper.
      SetWallpaper(std::string(), kWallpaperNone);
    } else {
      // Other codes go to commands_ with a loader that fills their capture bitmap from this
      // entry's frame file, or returns false when the file is missing.
      commands_.RunLibraryCommand(static_cast<int>(code), [&](Bitmap& capture) { return LoadFrameInto(row, capture); });
    }
  } catch (const std::exception& e) {
    ui_.ShowMessage(e.what());
  }
}

void LibraryControl::ViewEntry(int row) {
  MinimizedApplication minimized(ui_);
  // Back to the entry the viewer was opened on, and no viewer, however it closes.
  struct Reset {
    LibraryControl& c;
    int row;
    ~Reset() {
      c.viewer_ = nullptr;
      c.ui_.SetCurrentEntry(row);
    }
  } reset{*this, row};
  const std::optional<Bitmap> frame = ReadFrame(row);
  // A missing or unreadable frame opens the viewer with no picture.
  ui_.RunViewer(frame ? &*frame : nullptr, EntryIndexText(row, store_->Count()), viewer_);
}

void LibraryControl::SetWallpaperOf(int row, int style) {
  MinimizedApplication minimized(ui_);
  Bitmap& capture = commands_.CaptureBitmap();
  if (!LoadFrameInto(row, capture)) return;
  // The frame is converted to 24 bits per pixel before it is written as the wallpaper file.
  if (capture.GetPixelFormat() != PixelFormat::pf24bit) capture.SetPixelFormat(PixelFormat::pf24bit);
  const std::string wallpaper = WindowsFolder() + kWallpaperFile;
  capture.SaveToFile(wallpaper);
  SetWallpaper(wallpaper, style);
}

void LibraryControl::HandleViewerNavigate(intptr_t action) {
  if (!store_ || !viewer_) return;
  try {
    switch (action) {
      case kNavigatePrevious:
      case kNavigateNext: Step(action); break;
      case kNavigateSlideShow: RunSlideShow(); break;
      case kNavigateViewerPrevious: viewer_->PreviousClick(); break;
      case kNavigateViewerNext: viewer_->NextClick(); break;
      default: break;
    }
  } catch (const std::exception& e) {
    ui_.ShowMessage(e.what());
  }
}

std::optional<Bitmap> LibraryControl::ReadFrame(int row) const { return ReadLibraryPicture(store_->FramePath(row)); }

void LibraryControl::LoadIntoViewer(int row) {
  // A missing or unreadable frame leaves the viewer's picture as it is.
  if (const std::optional<Bitmap> frame = ReadFrame(row)) viewer_->LoadFrame(*frame);
}

void LibraryControl::Step(intptr_t action) {
  const int count = store_->Count();
  const bool slideShow = slideShow_ != nullptr;
  const NavigateStep step = action == kNavigatePrevious ? PreviousStep(ui_.CurrentEntry(), count, slideShow)
                                                        : NextStep(ui_.CurrentEntry(), count, slideShow);
  // A step outside 0 to count − 1 loads nothing and keeps the current entry, but the index text
  // below is still refreshed.
  if (step.load >= 0 && step.load < count) {
    LoadIntoViewer(step.load);
    ui_.SetCurrentEntry(step.current);
    // A running slide show mirrors whatever the viewer now shows.
    if (slideShow_) slideShow_->SetPicture(viewer_->ShownPicture());
  }
  const std::string text = EntryIndexText(ui_.CurrentEntry(), count);
  viewer_->SetIndexText(text);
  if (slideShow_) slideShow_->SetIndexText(text);
}

void LibraryControl::RunSlideShow() {
  // Only one slide show runs at a time. Forget sets slideShow_ back to null once the ui returns or
  // throws.
  if (slideShow_) return;
  struct Forget {
    LibrarySlideShow*& running;
    ~Forget() { running = nullptr; }
  } forget{slideShow_};
  ui_.RunSlideShow(viewer_->ShownPicture(), EntryIndexText(ui_.CurrentEntry(), store_->Count()), slideShow_);
}

}  // namespace vexlo
