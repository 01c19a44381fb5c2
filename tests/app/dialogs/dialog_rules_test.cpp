// The rules behind the small dialogs and the about box: the tip list, the image name
// check, the credits' scrolling and the lines the about box breaks its texts into.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/image_name_rule.h"
#include "app/dialogs/credits_scroller.h"
#include "app/dialogs/tip_list.h"
#include "app/dialogs/word_lines.h"
#include "support/temp_dir.h"
#include "support/test_seed.h"

namespace vexlo {
namespace {

std::vector<std::string> AllTips(const TipList& tips) {
  std::vector<std::string> out;
  TipList walk = tips;
  for (int i = 0; i < walk.Count(); ++i, walk.Next()) out.push_back(walk.Current());
  return out;
}

TEST(TipList, NextAndPreviousWrapAround) {
  test::TempDir dir;
  TipList tips;
  tips.LoadFromFile(dir.Write("vexlo.tip", "one\ntwo\nthree\n"));
  ASSERT_EQ(tips.Count(), 3);
  EXPECT_EQ(tips.Index(), 0);
  EXPECT_EQ(tips.Current(), "one");
  tips.Next();
  tips.Next();
  EXPECT_EQ(tips.Current(), "three");
  tips.Next();  // from the third to the first
  EXPECT_EQ(tips.Index(), 0);
  EXPECT_EQ(tips.Current(), "one");
  tips.Previous();  // from the first to the third
  EXPECT_EQ(tips.Index(), 2);
  EXPECT_EQ(tips.Current(), "three");
  tips.Previous();
  EXPECT_EQ(tips.Current(), "two");
}

TEST(TipList, OneTipStaysPut) {
  TipList tips;
  tips.LoadFromText("only");
  tips.Next();
  EXPECT_EQ(tips.Index(), 0);
  tips.Previous();
  EXPECT_EQ(tips.Index(), 0);
  EXPECT_EQ(tips.Current(), "only");
}

TEST(TipList, LineEnds) {
  const struct {
    const char* text;
    std::vector<std::string> tips;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb", {"a", "b"}},           // a last line without an end counts
      {"a\n\nb\n", {"a", "", "b"}},   // an empty line in between is a line
      {"\xEF\xBB\xBF" "a\n", {"a"}},  // the byte-order mark is dropped
      {"a\r\r\nb", {"a", "", "b"}},
      {"", {}},
      {"\n", {""}},
  };
  for (const auto& c : cases) {
    TipList tips;
    tips.LoadFromText(c.text);
    EXPECT_EQ(AllTips(tips), c.tips) << testing::PrintToString(std::string(c.text));
  }
}

TEST(TipList, UnreadableFilesLeaveNoTips) {
  test::TempDir dir;
  const std::string fifo = dir.File("fifo.tip");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.Write("big.tip", std::string(size_t(kMaxTipFileBytes) + 1, 'x'));
  for (const std::string& path : {dir.File("missing.tip"), dir.Path().string(), fifo, big}) {
    TipList tips;
    tips.LoadFromText("left over\n");
    tips.LoadFromFile(path);  // a FIFO without a writer must not block
    EXPECT_TRUE(tips.Empty()) << path;
    EXPECT_EQ(tips.Current(), "");
    tips.Next();
    tips.Previous();
    EXPECT_EQ(tips.Index(), 0);
  }
  TipList atCap;
  atCap.LoadFromFile(dir.Write("cap.tip", std::string(size_t(kMaxTipFileBytes) - 1, 'y') + "\n"));
  EXPECT_EQ(atCap.Count(), 1);
}

TEST(ImageNameRule, EmptyAndControlCharactersAreRefusedNothingIsTrimmed) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"", false},
      {" ", true},
      {"  abc  ", true},
      {"abc", true},
      {"Caf\xC3\xA9", true},          // é
      {"a\xC2\xA0" "b", true},        // no-break space
      {"a\nb", false},
      {"a\rb", false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
      {"a\x1F", false},
      {"a\x7F", false},
      {"a\xC2\x85" "b", false},       // U+0085, next line
      {"a\xC2\x9F", false},
      {"[section]", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidImageName(c.name), c.valid) << testing::PrintToString(c.name);
}

TEST(CreditsScroller, MovesUpOnePixelPerStepAndRestartsOnceGone) {
  for (auto [view, text] : {std::pair{169, 400}, std::pair{169, 20}, std::pair{10, 1}, std::pair{0, 5}}) {
    CreditsScroller s(view, text);
    EXPECT_EQ(s.TextTop(), view) << "starts just below the view";
    EXPECT_EQ(s.Period(), view + text);
    int restarts = 0;
    for (int64_t i = 1; i <= 2 * s.Period(); ++i) {
      const int before = s.TextTop();
      s.Step();
      if (s.TextTop() == view && before != view + 1) {
        ++restarts;
        // Restarts exactly when the last row has left the top.
        EXPECT_EQ(before, -text + 1) << view << "/" << text;
        EXPECT_EQ(i % s.Period(), 0) << view << "/" << text;
      } else {
        EXPECT_EQ(s.TextTop(), before - 1);
        EXPECT_GT(s.TextTop() + text, 0) << "some row is still on or below the view";
      }
    }
    EXPECT_EQ(restarts, 2);
  }
}

// Six pixels per character: a monospaced font.
int Mono(std::string_view line) { return 6 * static_cast<int>(line.size()); }

std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// What every result must be: the same words in the same order, each line of several
// words within the width, and no line that could have taken the next line's first word.
void ExpectWordLines(std::string_view text, int width, const std::vector<std::string>& lines) {
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> words;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> inLine = Words(lines[i]);
    if (inLine.size() > 1) {
      EXPECT_LE(Mono(lines[i]), width) << lines[i];
    }
    words.insert(words.end(), inLine.begin(), inLine.end());
    if (i + 1 < lines.size()) {
      ASSERT_FALSE(inLine.empty());
      EXPECT_GT(Mono(lines[i] + " " + Words(lines[i + 1]).at(0)), width) << lines[i];
    }
  }
  EXPECT_EQ(words, Words(text));
}

TEST(WordLines, BreaksOnlyAtBlanks) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* text;
    int columns;
    Lines lines;
  } cases[] = {
      {"Debian GNU/Linux 12 (bookworm) 6.18.44-fc-v1782", 20, {"Debian GNU/Linux 12", "(bookworm)", "6.18.44-fc-v1782"}},
      {"Debian GNU/Linux 12 (bookworm) 6.18.44-fc-v1782", 50, {"Debian GNU/Linux 12 (bookworm) 6.18.44-fc-v1782"}},
      {"Fedora Linux 40 6.8.9-300.fc40.x86_64", 16, {"Fedora Linux 40", "6.8.9-300.fc40.x86_64"}},
      {"abc def", 7, {"abc def"}},  // exactly the width
      {"abc def", 6, {"abc", "def"}},
      {"  a \t b\tc  ", 40, {"a b c"}},
      {"supercalifragilistic", 5, {"supercalifragilistic"}},  // alone, wider than the width
      {"a supercalifragilistic b", 5, {"a", "supercalifragilistic", "b"}},
      {"", 10, {""}},
      {"   ", 10, {""}},
  };
  for (const auto& c : cases) {
    const Lines lines = WordLines(c.text, c.columns * 6, Mono);
    EXPECT_EQ(lines, c.lines) << c.text << " in " << c.columns;
    ExpectWordLines(c.text, c.columns * 6, lines);
  }
}

TEST(WordLines, RandomTextsKeepTheirWordsAndFillEachLine) {
  std::mt19937 random(test::TestSeed());
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int length = std::uniform_int_distribution<int>(0, 80)(random);
    for (int i = 0; i < length; ++i) text += "ab- /\t."[std::uniform_int_distribution<int>(0, 6)(random)];
    const int width = std::uniform_int_distribution<int>(0, 30)(random) * 6;
    ExpectWordLines(text, width, WordLines(text, width, Mono));
  }
}

}  // namespace
}  // namespace vexlo
