/*
 * Splits a tip file into lines and walks them with a wrapping index. LoadFromFile reads at most
 * kMaxTipFileBytes and treats any read failure as empty text.
 */
#include "app/dialogs/tip_list.h"

#include "app/common/program_folder.h"
#include "app/common/small_text_file.h"

namespace vexlo {

std::string DefaultTipFilePath() { return ProgramFolder() + "vexlo.tip"; }

void TipList::LoadFromText(std::string_view text) {
  tips_.clear();
  index_ = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    tips_.emplace_back(text.substr(start, end - start));
    // A CRLF pair counts as one line end, so "a\r\nb\n" gives two tips. Empty lines in between
    // stay as empty tips, and a final line end adds none because the loop stops at text.size().
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

void TipList::LoadFromFile(const std::string& path) {
  LoadFromText(ReadSmallTextFile(path, kMaxTipFileBytes).value_or(std::string()));
}

const std::string& TipList::Current() const {
  static const std::string none;
  return tips_.empty() ? none : tips_[static_cast<size_t>(index_)];
}

void TipList::Next() {
  if (tips_.empty()) return;
  index_ = index_ < Count() - 1 ? index_ + 1 : 0;
}

void TipList::Previous() {
  if (tips_.empty()) return;
  index_ = index_ < 1 ? Count() - 1 : index_ - 1;
}

}  // namespace vexlo
