// The files shipped beside the program, in the source tree: every page the program opens
// exists, every link between the pages leads to a shipped file and anchor, and the tip
// file holds a dozen tips.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "app/dialogs/help_pages.h"
#include "app/dialogs/tip_list.h"
#include "support/file_io.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;

// The shipped folder inside the source tree named by VEXLO_SOURCE_DIR, so the tests read the files
// where they sit in the tree.
const fs::path kShipped = fs::path(VEXLO_SOURCE_DIR) / "app" / "shipped";

TEST(ShippedFiles, EveryOpenedPageExists) {
  const auto pages = OpenedPages();
  // The contents page must come first, and each first-time link must name a page in the same list,
  // so the existence loop below covers those pages too.
  EXPECT_EQ(pages.front(), kHelpContentsPage);
  for (const FirstTimeLink& link : kFirstTimeLinks)
    EXPECT_NE(std::find(pages.begin(), pages.end(), link.page), pages.end()) << link.page;
  for (const std::string& page : pages)
    EXPECT_TRUE(fs::is_regular_file(kShipped / page)) << page;  // names are case-sensitive here
}

TEST(ShippedFiles, LinksBetweenPagesResolve) {
  // Captures the double-quoted value of each href or src attribute, which may be empty.
  const std::regex ref(R"re((?:href|src)="([^"]*)")re");
  const std::regex id(R"re(id="([^"]*)")re");
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kShipped)) {
    if (entry.path().extension() != ".htm") continue;
    const std::string text = test::ReadText(entry.path());
    EXPECT_NE(text.find("<title>"), std::string::npos) << entry.path();
    for (auto m = std::sregex_iterator(text.begin(), text.end(), ref); m != std::sregex_iterator(); ++m) {
      const std::string target = (*m)[1];
      // rfind at position 0 tests for a prefix, so web and mail links are skipped and not checked.
      if (target.rfind("http", 0) == 0 || target.rfind("mailto:", 0) == 0) continue;
      const auto hash = target.find('#');
      const std::string file = target.substr(0, hash);
      // A target that is only "#anchor" leaves the file part empty and points into the same page;
      // any other target resolves against the page's own folder.
      const fs::path resolved = file.empty() ? entry.path() : entry.path().parent_path() / file;
      // ASSERT stops the test here because the anchor check below reads the target file.
      ASSERT_TRUE(fs::is_regular_file(resolved)) << entry.path() << " -> " << target;
      // Compares canonical paths as string prefixes, so a "../" that climbs out of the shipped
      // folder fails even when the file exists.
      EXPECT_TRUE(fs::weakly_canonical(resolved).string().rfind(fs::weakly_canonical(kShipped).string(), 0) == 0)
          << target << " leaves the shipped folder";
      if (hash != std::string::npos) {
        const std::string anchor = target.substr(hash + 1);
        const std::string targetText = test::ReadText(resolved);
        // The anchor must appear literally as id="name"; a name= anchor or a single-quoted id
        // would not count.
        EXPECT_NE(targetText.find("id=\"" + anchor + "\""), std::string::npos) << entry.path() << " -> " << target;
      }
      ++checked;
    }
  }
  // Keeps a walk that finds no pages or no links from passing with nothing checked.
  EXPECT_GT(checked, 50);
}

TEST(ShippedFiles, TipFileHoldsADozenTips) {
  TipList tips;
  tips.LoadFromFile((kShipped / "vexlo.tip").string());
  EXPECT_GE(tips.Count(), 12);
  std::set<std::string> seen;
  // Walks the list once through Next; std::set::insert returns false in second for a tip already
  // seen.
  for (int i = 0; i < tips.Count(); ++i, tips.Next()) {
    EXPECT_FALSE(tips.Current().empty()) << "tip " << i;
    EXPECT_TRUE(seen.insert(tips.Current()).second) << "repeated: " << tips.Current();
  }
}

}  // namespace
}  // namespace vexlo
