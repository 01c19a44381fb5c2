#pragma once
// A stand-in for the main window's handling of WM_VIEWER_NAVIGATE over a library of
// in-memory frames: previous and next load the neighbouring entry into the viewer
// (wrapping only while a slide show runs), 2 runs the slide show, 3 and 4 run the
// viewer's own previous and next. It drives the windows only through LibraryViewer
// and LibrarySlideShow, as the main window does.
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/library/library_windows.h"
#include "app/library/slide_show_form.h"
#include "app/library/viewer_services.h"
#include "app/mainwindow/window_messages.h"
#include "platform/bitmap.h"

namespace vexlo::test {

class FakeLibraryMain {
 public:
  // An entry's frame: a picture, a missing file (nullopt) or a file that throws when read.
  struct Entry {
    std::optional<Bitmap> frame;
    bool unreadable = false;
  };

  std::vector<Entry> entries;
  int currentEntry = 0;
  LibraryViewer* viewer = nullptr;
  LibrarySlideShow* slideShow = nullptr;
  std::vector<intptr_t> received;  // LParam of every navigate message, in order
  // Runs at the start of each navigate message, before it is handled.
  std::function<void(intptr_t lParam)> onNavigate;

  WindowMessageHandler Handler() {
    return [this](uint32_t message, intptr_t wParam, intptr_t lParam) { return Send(message, wParam, lParam); };
  }

  std::string IndexText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", currentEntry + 1, int(entries.size()));
    return text;
  }

  intptr_t Send(uint32_t message, intptr_t, intptr_t lParam) {
    if (message != WM_VIEWER_NAVIGATE || !viewer) return 0;
    received.push_back(lParam);
    if (onNavigate) onNavigate(lParam);
    const int count = int(entries.size());
    switch (lParam) {
      case 0:
        if (currentEntry > 0) {
          Load(currentEntry - 1);
          --currentEntry;
          GiveSlideShowThePicture();
        } else if (currentEntry == 0 && slideShow) {
          currentEntry = count - 1;
          Load(currentEntry);
          GiveSlideShowThePicture();
        }
        SetLabels();
        break;
      case 1:
        if (currentEntry < count - 1) {
          Load(currentEntry + 1);
          ++currentEntry;
          GiveSlideShowThePicture();
        } else if (currentEntry + 1 == count && slideShow) {
          currentEntry = 0;
          Load(0);
          GiveSlideShowThePicture();
        }
        SetLabels();
        break;
      case 2: RunSlideShow(viewer->ShownPicture(), IndexText(), Handler(), slideShow); break;
      case 3: viewer->PreviousClick(); break;
      case 4: viewer->NextClick(); break;
      default: break;
    }
    return 0;
  }

 private:
  void Load(int j) {
    const Entry& e = entries[size_t(j)];
    if (e.unreadable) throw std::runtime_error("Bitmap image is not valid");
    if (e.frame) viewer->LoadFrame(*e.frame);
  }
  void GiveSlideShowThePicture() {
    if (slideShow) slideShow->SetPicture(viewer->ShownPicture());
  }
  void SetLabels() {
    viewer->SetIndexText(IndexText());
    if (slideShow) slideShow->SetIndexText(IndexText());
  }
};

}  // namespace vexlo::test
