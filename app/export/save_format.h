#pragma once
// The six ways a frame is written, their dialog filters and the file-name rule.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexlo {

enum class SaveFormat { Bmp, Jpeg, Png, Gif, Pdf, Html };

// How a save or export command ended.
enum class CommandOutcome { Written, Cancelled, NothingToWrite, Failed };

struct SaveFormatInfo {
  const char* filter;                     // platform form: "Description|pattern"
  std::vector<std::string> accepted;      // extensions kept as typed, dot included
  const char* appended;                   // added when none of accepted matches
};

const SaveFormatInfo& GetSaveFormatInfo(SaveFormat format);

// The platform filter ("Desc (*.a;*.b)|*.a;*.b", pairs joined by '|') in the form
// Qt file dialogs take ("Desc (*.a *.b)", entries joined by ";;").
std::string QtFileFilter(const std::string& platform_filter);

// The chosen name with the format's extension appended unless its own extension
// (from the last dot of the file name, see ExtractFileExt) equals an accepted one
// exactly, case included: "frame.BMP" -> "frame.BMP.bmp", "shot.jpeg" kept.
std::string ApplyFrameExtension(SaveFormat format, const std::string& chosen);

// The dialog asked about replacing only the name the user typed. When the
// extension rule changed the name and that file exists, the user must be asked
// again before it is replaced.
bool NeedsOverwriteQuestion(const std::string& chosen, const std::string& adjusted, bool adjusted_exists);

using PathQuestion = std::function<bool(const std::string& path)>;

// The name to write for a dialog's choice: the extension rule applied; when that
// changed the name to a file that exists (file_exists, or a look at the file system
// when it is empty), confirm_overwrite must agree. nullopt when it declines or is
// not set.
std::optional<std::string> ResolveSaveName(SaveFormat format, const std::string& chosen,
                                          const PathQuestion& file_exists, const PathQuestion& confirm_overwrite);

}  // namespace vexlo
