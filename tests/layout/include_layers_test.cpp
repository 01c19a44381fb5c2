// The include arrows between folders point down the layers, never up or sideways:
//   common <- decoder;  common <- platform <- formats <- app
//   inside app/: export <- common <- {playback, dialogs, library, tools} <- mainwindow <- startup
// Outside decoder/, only app/ includes the decoder, and only its interface (decoder/include/).
// Every `#include "..."` of the sources is read; tests/ and bench/ include anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;

// An include may point inside its own folder or to a folder of a lower layer.
const std::map<std::string, int> kTopLayers = {
    {"common", 0}, {"decoder", 1}, {"platform", 1}, {"formats", 2}, {"app", 3}};
// shipped/ holds the build's helper that draws the library's placeholder thumbnail.
const std::map<std::string, int> kAppLayers = {
    {"export", 0}, {"common", 1},     {"playback", 2}, {"dialogs", 2}, {"library", 2},
    {"tools", 2},  {"mainwindow", 3}, {"startup", 4},  {"shipped", 4}};
const std::set<std::string> kUnchecked = {"tests", "bench"};

// Where a quoted include is looked for after the including file's folder: the include
// folders the targets give.
const char* const kIncludeRoots[] = {"", "decoder", "decoder/include"};

struct Scan {
  std::vector<std::string> faults;  // "<file>:<line>: #include "..." <what is wrong>"
  int includes = 0;                 // includes found in the tree
};

bool IsSource(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".inc"};
  return kExtensions.count(p.extension().string()) > 0;
}

bool Skipped(const std::string& name) { return name.empty() || name[0] == '.' || name.rfind("build", 0) == 0; }

bool HoldsSources(const fs::path& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && IsSource(e.path())) return true;
  return false;
}

std::vector<std::string> Parts(const std::string& rel) {
  std::vector<std::string> parts;
  for (const auto& p : fs::path(rel)) parts.push_back(p.string());
  return parts;
}

// A folder of the layers and its layer (none for a folder in no layer).
struct Place {
  std::string folder;
  std::optional<int> layer;
};

std::optional<int> LayerIn(const std::map<std::string, int>& layers, const std::string& folder) {
  const auto it = layers.find(folder);
  return it == layers.end() ? std::nullopt : std::optional(it->second);
}

Place TopPlace(const std::string& rel) {
  const std::string top = Parts(rel)[0];
  return {top, LayerIn(kTopLayers, top)};
}

// The folder of app/ that holds rel (a file directly in app/ is in none).
Place AppPlace(const std::string& rel) {
  const std::vector<std::string> parts = Parts(rel);
  if (parts.size() < 3) return {"app", std::nullopt};
  return {"app/" + parts[1], LayerIn(kAppLayers, parts[1])};
}

// What is wrong with the include arrow from -> target (paths from the root), or nothing.
std::optional<std::string> ArrowFault(const std::string& from, const std::string& target) {
  const std::string top_from = Parts(from)[0];
  const std::string top_target = Parts(target)[0];
  if (top_target == "decoder" && top_from != "decoder" &&
      !(top_from == "app" && target.rfind("decoder/include/", 0) == 0))
    return "reaches into the decoder (only app/ includes it, through decoder/include/)";
  const bool in_app = top_from == "app" && top_target == "app";
  const Place a = in_app ? AppPlace(from) : TopPlace(from);
  const Place b = in_app ? AppPlace(target) : TopPlace(target);
  if (a.folder == b.folder && a.layer) return std::nullopt;
  if (!a.layer) return "comes from " + a.folder + "/, which is in no layer";
  if (!b.layer || *b.layer > *a.layer) return "points up (" + a.folder + " -> " + b.folder + ")";
  if (*b.layer == *a.layer) return "points sideways (" + a.folder + " -> " + b.folder + ")";
  return std::nullopt;
}

std::optional<std::string> Resolve(const fs::path& root, const std::string& from, const std::string& include) {
  std::vector<fs::path> candidates = {(root / from).parent_path() / include};
  for (const char* dir : kIncludeRoots) candidates.push_back(root / dir / include);
  for (const fs::path& c : candidates) {
    if (!fs::is_regular_file(c)) continue;
    const std::string rel = c.lexically_normal().lexically_relative(root).generic_string();
    if (rel.rfind("..", 0) != 0) return rel;
  }
  return std::nullopt;
}

void ScanFile(const fs::path& root, const std::string& rel, Scan& scan) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::ifstream in(root / rel);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, kInclude)) continue;
    const std::string include = m[1];
    const std::string where = rel + ":" + std::to_string(number) + ": #include \"" + include + "\" ";
    const std::optional<std::string> target = Resolve(root, rel, include);
    if (!target) {
      scan.faults.push_back(where + "is no file of the tree");
      continue;
    }
    ++scan.includes;
    if (const auto fault = ArrowFault(rel, *target)) scan.faults.push_back(where + *fault);
  }
}

// Reads every source file under root's layered folders; a top folder or app/ folder that holds
// sources and has no layer is a fault too.
Scan ScanTree(const fs::path& root) {
  Scan scan;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || Skipped(name) || kUnchecked.count(name)) continue;
    if (!kTopLayers.count(name)) {
      if (HoldsSources(top.path())) scan.faults.push_back(name + "/ holds sources and is in no layer");
      continue;
    }
    for (auto it = fs::recursive_directory_iterator(top.path()); it != fs::recursive_directory_iterator(); ++it) {
      const std::string rel = it->path().lexically_relative(root).generic_string();
      if (it->is_directory()) {
        if (Skipped(it->path().filename().string())) it.disable_recursion_pending();
        else if (it.depth() == 0 && name == "app" && !AppPlace(rel + "/x").layer && HoldsSources(it->path()))
          scan.faults.push_back(rel + "/ holds sources and is in no layer");
        continue;
      }
      if (it->is_regular_file() && IsSource(it->path())) ScanFile(root, rel, scan);
    }
  }
  return scan;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST(IncludeLayers, EveryArrowOfTheTreePointsDown) {
  const Scan scan = ScanTree(VEXLO_SOURCE_DIR);
  EXPECT_GE(scan.includes, 1000) << "the sources were not found under " << VEXLO_SOURCE_DIR;
  EXPECT_TRUE(scan.faults.empty()) << Joined(scan.faults);
}

// The scan on a small tree: each file includes one header; the wrong arrows, and only they,
// are reported, each with its file and include.
TEST(IncludeLayers, ReportsEveryWrongArrowOfATree) {
  struct Case {
    const char* file;
    const char* include;
    bool fault;
  };
  const Case cases[] = {
      {"app/mainwindow/down.cpp", "app/common/widgets.h", false},
      {"app/common/widgets.h", "app/mainwindow/main.h", true},  // up
      {"app/library/sideways.cpp", "app/tools/tool.h", true},  // sideways
      {"app/tools/tool.h", "app/export/writer.h", false},
      {"app/export/writer.h", "app/common/widgets.h", true},  // up: export is below common
      {"app/startup/main.cpp", "app/mainwindow/main.h", false},
      {"app/mainwindow/main.h", "app/startup/start.h", true},
      {"app/surprise/new.cpp", "app/common/widgets.h", true},  // a folder in no layer
      {"app/playback/binding.cpp", "quillon.h", false},  // the decoder's interface
      {"app/playback/inner.cpp", "decoder/src/state.h", true},
      {"app/playback/same.cpp", "binding.h", false},  // beside it
      {"formats/png/reader.cpp", "platform/bitmap.h", false},
      {"formats/png/up.cpp", "app/export/writer.h", true},
      {"formats/png/other.cpp", "formats/gif/gif.h", false},
      {"platform/bitmap.h", "common/sizes.h", false},
      {"platform/bmp.cpp", "formats/png/reader.h", true},
      {"platform/decode.cpp", "decoder/include/quillon.h", true},
      {"common/sizes.h", "platform/bitmap.h", true},
      {"decoder/src/state.h", "dsp/kernel.h", false},  // from decoder/
      {"decoder/src/uses.cpp", "common/sizes.h", false},
      {"decoder/src/sideways.cpp", "platform/bitmap.h", true},
      {"decoder/src/missing.cpp", "nowhere.h", true},
      {"formats/gif/tested.cpp", "tests/support/helper.h", true},
  };
  const test::TempDir dir("vexlo_layers_");
  const fs::path root = dir.Path();
  const auto write = [&](const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    test::WriteText(root / rel, text);
  };
  for (const Case& c : cases) write(c.file, std::string("#pragma once\n  #  include \"") + c.include + "\"  // why\n");
  for (const char* header : {"app/common/widgets.h", "app/mainwindow/main.h", "app/tools/tool.h",
                             "app/export/writer.h", "app/startup/start.h", "app/playback/binding.h",
                             "decoder/include/quillon.h", "decoder/src/state.h", "decoder/dsp/kernel.h",
                             "platform/bitmap.h", "formats/png/reader.h", "formats/gif/gif.h",
                             "common/sizes.h", "tests/support/helper.h"})
    if (!fs::exists(root / header)) write(header, "#pragma once\n");
  write("bench/anything.cpp", "#include \"app/startup/start.h\"\n");
  write("scripts/deps.sh", "#include \"app/startup/start.h\"\n");
  write("extra/tool.cpp", "// #include \"app/startup/start.h\"\n");

  const Scan scan = ScanTree(root);
  for (const Case& c : cases) {
    const std::string mark = std::string(c.file) + ":2: #include \"" + c.include + "\" ";
    int found = 0;
    for (const std::string& f : scan.faults) found += f.rfind(mark, 0) == 0;
    EXPECT_EQ(found, c.fault ? 1 : 0) << c.file << " -> " << c.include << "\n" << Joined(scan.faults);
  }
  size_t expected = 0;
  for (const Case& c : cases) expected += c.fault;
  // And the two folders in no layer: app/surprise/ and extra/.
  EXPECT_EQ(scan.faults.size(), expected + 2) << Joined(scan.faults);
  EXPECT_EQ(std::count(scan.faults.begin(), scan.faults.end(), "extra/ holds sources and is in no layer"), 1);
}

}  // namespace
}  // namespace vexlo
