// README.md against the tree: the layout table names every source folder and only folders
// that exist, and every path or source file the README names in backquotes exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_io.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = VEXLO_SOURCE_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The folders in the first column of the table under "## Layout", without the final '/'.
std::vector<std::string> LayoutFolders(const std::string& readme) {
  std::vector<std::string> folders;
  bool in_layout = false;
  const std::regex row(R"(^\| `([^`]+)/` \|)");
  for (const std::string& line : Lines(readme)) {
    if (line.rfind("## ", 0) == 0) in_layout = line == "## Layout";
    std::smatch m;
    if (in_layout && std::regex_search(line, m, row)) folders.push_back(m[1]);
  }
  return folders;
}

// Folders of the tree that hold the project's files: not hidden, not a build folder.
std::vector<std::string> SourceFolders(const fs::path& under, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(under)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || name[0] == '.' || name.rfind("build", 0) == 0) continue;
    names.push_back(prefix + name);
  }
  return names;
}

bool Named(const std::vector<std::string>& folders, const std::string& folder) {
  for (const std::string& f : folders)
    if (f == folder || f.rfind(folder + "/", 0) == 0) return true;
  return false;
}

// File names anywhere in the tree, build folders left out.
std::set<std::string> TreeFileNames() {
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name[0] == '.' || name.rfind("build", 0) == 0)) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) names.insert(name);
  }
  return names;
}

TEST(Readme, LayoutTableMatchesTheTree) {
  const std::string readme = test::ReadText(kRoot / "README.md");
  ASSERT_FALSE(readme.empty());
  const std::vector<std::string> folders = LayoutFolders(readme);
  ASSERT_GE(folders.size(), 10u);
  for (const std::string& f : folders) EXPECT_TRUE(fs::is_directory(kRoot / f)) << f << "/ is named but missing";
  std::vector<std::string> required = SourceFolders(kRoot, "");
  for (const char* parent : {"decoder", "formats", "app"}) {
    const auto inner = SourceFolders(kRoot / parent, std::string(parent) + "/");
    required.insert(required.end(), inner.begin(), inner.end());
  }
  for (const std::string& f : required) EXPECT_TRUE(Named(folders, f)) << f << "/ is not in the layout table";
}

TEST(Readme, NamedPathsAndFilesExist) {
  const std::string readme = test::ReadText(kRoot / "README.md");
  const std::set<std::string> files = TreeFileNames();
  const std::regex quoted("`([^`\\s]+)`");
  const std::regex source_file(R"(^[A-Za-z0-9_.-]+\.(h|c|cpp|inc|py|sh|supp|cmake)$)");
  int checked = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), quoted); it != std::sregex_iterator(); ++it) {
    const std::string token = (*it)[1];
    if (token.find_first_of("<>*$=()") != std::string::npos) continue;  // patterns, variables, calls
    const size_t slash = token.find('/');
    const std::string last = token.substr(token.rfind('/') + 1);
    if (slash != std::string::npos) {
      // Paths into the tree's folders, or to a source file; absolute paths, commands, build
      // output and other names with a slash (a MIME type) are not.
      if (token[0] == '/' || token[0] == '.' || token[0] == '-' || token.rfind("build", 0) == 0) continue;
      if (!fs::is_directory(kRoot / token.substr(0, slash)) && !std::regex_match(last, source_file)) continue;
      EXPECT_TRUE(fs::exists(kRoot / token)) << token;
      ++checked;
    } else if (std::regex_match(token, source_file)) {
      EXPECT_TRUE(files.count(token)) << token;
      ++checked;
    }
  }
  EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace vexlo
