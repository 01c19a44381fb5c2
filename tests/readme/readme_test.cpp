// The READMEs against the tree: the layout table of README.md names every source folder and
// only folders that exist; what any README names in backquotes (paths, files, test programs,
// names of the code, environment variables) exists; the build options, fuzz targets and
// test.sh builds that README.md lists are the ones the build and test.sh have.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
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

bool Skipped(const std::string& name) { return name.empty() || name[0] == '.' || name.rfind("build", 0) == 0; }

// The regular files of the tree, relative to its root; hidden and build folders left out.
const std::vector<fs::path>& TreeFiles() {
  static const std::vector<fs::path> files = [] {
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && Skipped(it->path().filename().string())) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file()) found.push_back(it->path().lexically_relative(kRoot));
    }
    return found;
  }();
  return files;
}

std::vector<fs::path> Readmes() {
  std::vector<fs::path> readmes;
  for (const fs::path& f : TreeFiles())
    if (f.filename() == "README.md") readmes.push_back(f);
  return readmes;
}

// The backquoted spans of a Markdown text, fenced code blocks left out.
std::vector<std::string> Spans(const std::string& text) {
  std::vector<std::string> spans;
  static const std::regex quoted("`([^`]+)`");
  bool fenced = false;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (fenced) continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), quoted); it != std::sregex_iterator(); ++it)
      spans.push_back((*it)[1]);
  }
  return spans;
}

// The first group of every match of pattern in text.
std::set<std::string> Captures(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

// The first group of every match of pattern in the CMakeLists.txt files under folder.
std::set<std::string> CMakeCaptures(const std::string& folder, const std::regex& pattern) {
  std::set<std::string> found;
  for (const fs::path& f : TreeFiles()) {
    if (f.filename() != "CMakeLists.txt" || f.begin()->string() != folder) continue;
    const std::set<std::string> in_file = Captures(test::ReadText(kRoot / f), pattern);
    found.insert(in_file.begin(), in_file.end());
  }
  return found;
}

// The names the sources use: every identifier of the code, build files and scripts.
const std::set<std::string>& SourceWords() {
  static const std::set<std::string> words = [] {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".inc",
                                                      ".cmake", ".py", ".sh", ".map"};
    std::set<std::string> found;
    for (const fs::path& f : TreeFiles()) {
      if (!kExtensions.count(f.extension().string()) && f.filename() != "CMakeLists.txt") continue;
      const std::string text = test::ReadText(kRoot / f);
      for (size_t i = 0; i < text.size();) {
        const auto word_char = [&](size_t k) {
          return std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '_';
        };
        if (!word_char(i)) {
          ++i;
          continue;
        }
        size_t end = i;
        while (end < text.size() && word_char(end)) ++end;
        found.insert(text.substr(i, end - i));
        i = end;
      }
    }
    return found;
  }();
  return words;
}

// A name of the code rather than a word: it holds an inner '_' or a capital after its first letter.
bool CodeLike(const std::string& word) {
  if (word.front() == '_' || word.back() == '_' || std::isdigit(static_cast<unsigned char>(word.front()))) return false;
  for (size_t i = 1; i < word.size(); ++i)
    if (word[i] == '_' || std::isupper(static_cast<unsigned char>(word[i]))) return true;
  return false;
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
    if (e.is_directory() && !Skipped(name)) names.push_back(prefix + name);
  }
  return names;
}

bool Named(const std::vector<std::string>& folders, const std::string& folder) {
  for (const std::string& f : folders)
    if (f == folder || f.rfind(folder + "/", 0) == 0) return true;
  return false;
}

std::string Listed(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += " " + n;
  return text;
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

// formats/README.md names every folder of formats/ (a picture format in its table, the others below it).
TEST(Readme, FormatsReadmeNamesEveryFolder) {
  const std::string readme = test::ReadText(kRoot / "formats" / "README.md");
  ASSERT_FALSE(readme.empty());
  const std::vector<std::string> folders = SourceFolders(kRoot / "formats", "formats/");
  ASSERT_GE(folders.size(), 5u);
  for (const std::string& f : folders)
    EXPECT_NE(readme.find("`" + f + "/`"), std::string::npos) << f << "/ is not named in formats/README.md";
}

// Paths are written from the top of the tree in every README.
TEST(Readme, NamedPathsAndFilesExist) {
  std::set<std::string> files;
  for (const fs::path& f : TreeFiles()) files.insert(f.filename().string());
  const std::regex source_file(R"(^[A-Za-z0-9_.-]+\.(h|c|cpp|inc|py|sh|supp|cmake|md|map)$)");
  int checked = 0;
  for (const fs::path& readme : Readmes()) {
    SCOPED_TRACE(readme.string());
    for (const std::string& token : Spans(test::ReadText(kRoot / readme))) {
      if (token.find_first_of("<>*$=() \t") != std::string::npos) continue;  // patterns, variables, calls, commands
      const size_t slash = token.find('/');
      const std::string last = token.substr(token.rfind('/') + 1);
      if (slash != std::string::npos) {
        // Paths into the tree's folders, or to a source file; absolute paths, build output and
        // other names with a slash (a MIME type) are not.
        if (token[0] == '/' || token[0] == '.' || token[0] == '-' || token.rfind("build", 0) == 0) continue;
        if (!fs::is_directory(kRoot / token.substr(0, slash)) && !std::regex_match(last, source_file)) continue;
        EXPECT_TRUE(fs::exists(kRoot / token)) << token;
        ++checked;
      } else if (std::regex_match(token, source_file)) {
        EXPECT_TRUE(files.count(token)) << token;
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 40);
}

TEST(Readme, NamedTestProgramsAreBuilt) {
  const std::set<std::string> programs = CMakeCaptures("tests", std::regex(R"(vexlo_gtest\(\s*([A-Za-z0-9_]+))"));
  ASSERT_GE(programs.size(), 20u);
  const std::regex program(R"(^[a-z0-9][a-z0-9_]*_tests$)");
  int checked = 0;
  for (const fs::path& readme : Readmes()) {
    for (const std::string& token : Spans(test::ReadText(kRoot / readme))) {
      if (!std::regex_match(token, program)) continue;
      EXPECT_TRUE(programs.count(token)) << readme.string() << ": " << token << " is no test program";
      ++checked;
    }
  }
  EXPECT_GE(checked, 5);
}

// Names of the code in backquotes (kPictureUnits, SetKernelLevelCap, VEXLO_TEST_SEED=<n>,
// -DVEXLO_FUZZ=ON) are names the sources use. Paths and file names are the test above's.
TEST(Readme, NamedCodeNamesExist) {
  const std::set<std::string>& words = SourceWords();
  ASSERT_GE(words.size(), 1000u);
  const std::regex placeholder("<[^>]*>|^-D|[ =]-D");
  const std::regex word("[A-Za-z0-9_]+");
  int checked = 0;
  for (const fs::path& readme : Readmes()) {
    for (const std::string& span : Spans(test::ReadText(kRoot / readme))) {
      if (span.find_first_of("/.") != std::string::npos) continue;
      const std::string text = std::regex_replace(span, placeholder, " ");
      for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
        const std::string name = it->str();
        if (!CodeLike(name)) continue;
        EXPECT_TRUE(words.count(name)) << readme.string() << ": `" << span << "`: " << name << " is in no source";
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 20);
}

TEST(Readme, NamesEveryBuildOption) {
  const std::string readme = test::ReadText(kRoot / "README.md");
  const std::set<std::string> options =
      Captures(test::ReadText(kRoot / "CMakeLists.txt"), std::regex(R"(option\((VEXLO_[A-Z0-9_]+))"));
  ASSERT_GE(options.size(), 3u);
  for (const std::string& option : options)
    EXPECT_NE(readme.find("`-D" + option + "="), std::string::npos) << option << " is not in README.md";
}

// "Fuzz targets: `a`, `b`, ..." lists the short names of every vexlo_fuzzer target, as
// scripts/fuzz.sh takes them.
TEST(Readme, FuzzTargetListIsTheBuilds) {
  const std::string readme = test::ReadText(kRoot / "README.md");
  const size_t start = readme.find("Fuzz targets:");
  ASSERT_NE(start, std::string::npos);
  const std::string list = readme.substr(start, readme.find_first_of('.', start) - start);
  const std::set<std::string> listed = Captures(list, std::regex("`([a-z0-9_]+)`"));
  const std::set<std::string> built = CMakeCaptures("tests", std::regex(R"(vexlo_fuzzer\(\s*([a-z0-9_]+)_fuzzer\b)"));
  ASSERT_GE(built.size(), 5u);
  EXPECT_EQ(listed, built) << "README.md lists" << Listed(listed) << "\nthe build has" << Listed(built);
}

// The builds test.sh configures are the rows of README.md's table of them and the builds its
// own header comment describes; every "<number> builds" of either counts them right.
TEST(Readme, TestShBuildsAreTheTable) {
  const std::string script = test::ReadText(kRoot / "test.sh");
  const std::string readme = test::ReadText(kRoot / "README.md");
  ASSERT_FALSE(script.empty());
  const std::set<std::string>
      configured = Captures(script, std::regex(R"((?:^|[^A-Za-z0-9_])configure (build[A-Za-z0-9_-]*))")),
      described = Captures(script, std::regex(R"(\n#\s+(build[A-Za-z0-9_-]*)/ )")),
      tabled = Captures(readme, std::regex(R"(\n\| `(build[A-Za-z0-9_-]*)/` \|)"));
  ASSERT_GE(configured.size(), 2u);
  EXPECT_EQ(described, configured) << "test.sh's header describes" << Listed(described);
  EXPECT_EQ(tabled, configured) << "README.md's table has" << Listed(tabled);

  const std::map<std::string, size_t> numbers = {{"one", 1}, {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},
                                                 {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}};
  const std::regex counted(R"(\b(one|two|three|four|five|six|seven|eight|nine) (builds|build trees)\b)",
                           std::regex::icase);
  int checked = 0;
  for (const std::string* text : {&script, &readme}) {
    for (auto it = std::sregex_iterator(text->begin(), text->end(), counted); it != std::sregex_iterator(); ++it) {
      std::string number = (*it)[1];
      for (char& c : number) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(numbers.at(number), configured.size()) << '"' << it->str() << '"';
      ++checked;
    }
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace vexlo
