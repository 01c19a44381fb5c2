/*
 * Holds one row per SaveFormat (dialog filter, extensions kept as typed, extension to append) and
 * turns a dialog's choice into the name to write. GetSaveFormatInfo indexes that table by the
 * enum's value, so the rows follow the enum's order. QtFileFilter rewrites a platform filter for
 * Qt dialogs. ResolveSaveName applies ApplyFrameExtension, checks whether the result exists, and
 * uses NeedsOverwriteQuestion to decide whether the changed name needs a second confirmation.
 */
#include "app/export/save_format.h"

#include <filesystem>
#include <system_error>

#include "platform/file_name.h"

namespace vexlo {

namespace {

// Indexed by SaveFormat's value, so the rows must stay in the order Bmp, Jpeg, Png, Gif, Pdf,
// Html.
const SaveFormatInfo kInfos[] = {
    {"Window Bitmap (*.bmp)|*.bmp", {".bmp"}, ".bmp"},
    {"JPEG Image (*.jpg;*.jpeg)|*.jpg;*.jpeg", {".jpg", ".jpeg"}, ".jpg"},
    {"PNG Image (*.png)|*.png", {".png"}, ".png"},
    {"GIF Image (*.gif)|*.gif", {".gif"}, ".gif"},
    {"PDF Files (*.pdf)|*.pdf", {".pdf"}, ".pdf"},
    {"HTML Files (*.htm;*.html)|*.htm;*.html", {".htm", ".html"}, ".htm"},
};

// Keeps empty pieces, so n separators give n + 1 parts: "a||b" split on '|' gives "a", "" and "b",
// and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

const SaveFormatInfo& GetSaveFormatInfo(SaveFormat format) { return kInfos[static_cast<int>(format)]; }

std::string QtFileFilter(const std::string& platform_filter) {
  std::vector<std::string> parts = Split(platform_filter, '|');
  std::string out;
  // Walks the text as description and pattern pairs; an odd last piece with no pattern half is
  // dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string desc = parts[i];
    std::string patterns;
    for (const std::string& p : Split(parts[i + 1], ';')) {
      // Skips empty patterns, such as the one left by a trailing ';'.
      if (p.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += p;
    }
    // Qt reads the patterns from the last parentheses of the entry.
    size_t open = desc.rfind('(');
    // Strips the description's own pattern list and the spaces before it, so "PNG Image (*.png)"
    // becomes "PNG Image" and then gets " (*.png)" back from the pattern half.
    if (open != std::string::npos && desc.back() == ')') {
      desc.erase(open);
      while (!desc.empty() && desc.back() == ' ') desc.pop_back();
    }
    if (!out.empty()) out += ";;";
    out += desc + " (" + patterns + ")";
  }
  return out;
}

std::string ApplyFrameExtension(SaveFormat format, const std::string& chosen) {
  const SaveFormatInfo& info = GetSaveFormatInfo(format);
  const std::string ext = ExtractFileExt(chosen);
  for (const std::string& ok : info.accepted)
    if (ext == ok) return chosen;
  // Appends rather than replaces, so "a.png" saved as Bmp becomes "a.png.bmp".
  return chosen + info.appended;
}

bool NeedsOverwriteQuestion(const std::string& chosen, const std::string& adjusted, bool adjusted_exists) {
  return adjusted != chosen && adjusted_exists;
}

std::optional<std::string> ResolveSaveName(SaveFormat format, const std::string& chosen,
                                          const PathQuestion& file_exists, const PathQuestion& confirm_overwrite) {
  std::string path = ApplyFrameExtension(format, chosen);
  bool exists;
  // An empty file_exists falls back to the file system; a failed look sets ec and counts as not
  // existing.
  if (file_exists) {
    exists = file_exists(path);
  } else {
    std::error_code ec;
    exists = std::filesystem::exists(path, ec);
  }
  // An unchanged name was already confirmed by the dialog. A changed name that exists gives
  // nullopt unless confirm_overwrite is set and returns true.
  if (NeedsOverwriteQuestion(chosen, path, exists) && !(confirm_overwrite && confirm_overwrite(path)))
    return std::nullopt;
  return path;
}

}  // namespace vexlo
