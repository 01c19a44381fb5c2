#pragma once
// Stand-ins for what the Images Library handling drives: the windows (prompt answers,
// confirmation answers, messages, the list, the preview and the current entry, the
// application's minimise count), a playback that captures a fixed frame, and a viewer
// and a slide show that record what they are given.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/export/frame_commands.h"
#include "app/library/library_ui.h"
#include "platform/bitmap.h"

namespace vexlo::test {

class FakeLibraryUi : public LibraryUi {
 public:
  // Answers of the next prompts (nullopt cancels) and confirmation boxes, in order; with
  // none left the prompt is cancelled and the box answered Cancel.
  std::deque<std::optional<std::string>> names;
  std::deque<bool> answers;
  std::vector<std::string> questions, messages;
  std::vector<std::string> rows;
  int selected = -1;
  std::optional<Bitmap> preview;
  int previewChanges = 0;
  int currentEntry = -1;
  int minimized = 0;  // minimise calls less restore calls
  int restores = 0;
  // Runs inside RunViewer / RunSlideShow while they are "open".
  std::function<void(const Bitmap* frame, const std::string& indexText, LibraryViewer*& running)> viewer;
  std::function<void(const Bitmap& picture, const std::string& indexText, LibrarySlideShow*& running)> slideShow;

  std::optional<std::string> AskName() override {
    if (names.empty()) return std::nullopt;
    std::optional<std::string> name = names.front();
    names.pop_front();
    return name;
  }
  bool Confirm(const std::string& question) override {
    questions.push_back(question);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void AddRow(const std::string& caption) override { rows.push_back(caption); }
  void RemoveRow(int row) override {
    rows.erase(rows.begin() + row);
    if (selected == row) selected = -1;
    else if (selected > row) --selected;
  }
  void ClearRows() override {
    rows.clear();
    selected = -1;
  }
  void SelectRow(int row) override { selected = row; }
  void SetPreview(const Bitmap* picture) override {
    ++previewChanges;
    if (picture) preview = *picture;
    else preview.reset();
  }
  int CurrentEntry() const override { return currentEntry; }
  void SetCurrentEntry(int entry) override { currentEntry = entry; }
  void MinimizeApplication() override { ++minimized; }
  void RestoreApplication() override {
    --minimized;
    ++restores;
  }
  void RunViewer(const Bitmap* frame, const std::string& indexText, LibraryViewer*& running) override {
    if (viewer) viewer(frame, indexText, running);
  }
  void RunSlideShow(const Bitmap& picture, const std::string& indexText, LibrarySlideShow*& running) override {
    if (slideShow) slideShow(picture, indexText, running);
  }
};

// A video on screen: Pause and Resume are logged, the capture copies frame.
class FakePlayback : public FramePlayback {
 public:
  explicit FakePlayback(Bitmap frame, bool playing = false) : frame(std::move(frame)), playing(playing) {}
  bool IsPlaying() const override { return playing; }
  void Pause() override {
    log += "pause ";
    playing = false;
  }
  void Resume() override {
    log += "resume ";
    playing = true;
  }
  void CaptureTo(Bitmap& bitmap) override {
    log += "capture ";
    bitmap = frame;
  }
  int FrameWidth() const override { return frame.Width(); }

  Bitmap frame;
  bool playing;
  std::string log;
};

// The viewer as the library handling sees it: the frames loaded, the label, and
// previous and next sent back through send.
class FakeViewer : public LibraryViewer {
 public:
  std::function<void(intptr_t navigate)> send;
  std::vector<Bitmap> loaded;
  std::string indexText;

  void LoadFrame(const Bitmap& frame) override {
    loaded.push_back(frame);
    shown_ = frame;
  }
  void SetIndexText(const std::string& text) override { indexText = text; }
  void PreviousClick() override {
    if (send) send(0);
  }
  void NextClick() override {
    if (send) send(1);
  }
  const Bitmap& ShownPicture() const override { return shown_; }

 private:
  Bitmap shown_;
};

class FakeSlideShow : public LibrarySlideShow {
 public:
  std::vector<Bitmap> pictures;
  std::string indexText;
  void SetPicture(const Bitmap& picture) override { pictures.push_back(picture); }
  void SetIndexText(const std::string& text) override { indexText = text; }
};

}  // namespace vexlo::test
