#pragma once
// The tools' dialogs and question as a test drives them: the open dialog hands out the
// paths queued in openPaths (a cancel when none is left), the save dialog the choices
// queued in saves, the question the answers queued in answers (Cancel when none is
// left); each records what it was asked. Pictures for the tools are made by ImageMagick.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/startup/picture_registrations.h"
#include "app/tools/tool_services.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo::test {

class FakeToolDialogs {
 public:
  std::deque<std::string> openPaths;
  std::deque<std::optional<PictureSaveChoice>> saves;
  std::deque<ChangeAnswer> answers;
  std::vector<std::string> openFolders, openFilters, saveFilters, questions, messages;

  ToolServices Services(const std::string& photos) {
    ToolServices s;
    s.openPicture = [this](const std::string& folder, const std::string& filters) {
      openFolders.push_back(folder);
      openFilters.push_back(filters);
      return Next(openPaths, std::string());
    };
    s.save.save_dialog = [this](const std::string& filters) {
      saveFilters.push_back(filters);
      return Next(saves, std::optional<PictureSaveChoice>());
    };
    s.save.show_message = [this](const std::string& m) { messages.push_back(m); };
    s.save.confirm_overwrite = [](const std::string&) { return true; };
    s.ask = [this](const std::string& text) {
      questions.push_back(text);
      return Next(answers, ChangeAnswer::Cancel);
    };
    s.photosFolder = photos;
    return s;
  }

 private:
  template <typename T>
  static T Next(std::deque<T>& queue, T none) {
    if (queue.empty()) return none;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
  }
};

// Registers every picture format once for the test program, as the program does at start.
inline void RegisterPictureFormats() {
  static const bool done = [] {
    InitializePictureUnits();
    return true;
  }();
  (void)done;
}

// A picture made by ImageMagick at dir/name: four colours blended over width x height,
// with a black rectangle, written in the format the name's extension says.
inline std::string MagickPicture(const TempDir& dir, const std::string& name, int width, int height) {
  const std::string path = dir.File(name);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string right = std::to_string(width - 1), bottom = std::to_string(height - 1);
  RunTool("convert -size " + size + " xc: -sparse-color bilinear '0,0 red " + right + ",0 blue 0," + bottom + " lime " +
          right + "," + bottom + " yellow' -fill black -draw 'rectangle 3,4 9,12' -depth 8 -type TrueColor " +
          ShellQuote(path));
  return path;
}

}  // namespace vexlo::test
