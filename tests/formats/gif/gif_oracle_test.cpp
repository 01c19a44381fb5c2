// GIF files checked by independent tools: giflib's giftext and gifbuild,
// ImageMagick, gifsicle's gifdiff; and files those tools and ffmpeg and
// netpbm made, read by the picture class.
#include <gtest/gtest.h>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "platform/stream.h"
#include "support/fixture_path.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "test_util.h"

namespace vexlo {
namespace {



// SaveGif and SaveBmp create the file and call Commit only after SaveToStream returns, so a
// throwing save never reaches Commit.
void SaveGif(TGIFPicture& gif, const std::string& path) {
  FileStream fs(path, FileMode::Create);
  gif.SaveToStream(fs);
  fs.Commit();
}

void SaveBmp(Bitmap& b, const std::string& path) {
  FileStream fs(path, FileMode::Create);
  b.SaveToStream(fs);
  fs.Commit();
}

// Runs ImageMagick's compare with the absolute-error metric, discarding the difference image
// (null:). It returns the merged stdout and stderr, where compare prints its count of differing
// pixels.
std::string AE(const std::string& a, const std::string& b) {
  return test::RunTool("compare -metric AE '" + a + "' '" + b + "' null:", test::Stderr::Merge).output;
}

// True only when the text starts with '0' and holds nothing but zeros, spaces, newlines and
// parentheses. For example, "0" or "0 (0)" passes, while "12" or an empty output fails.
bool IsZero(const std::string& ae) { return !ae.empty() && ae[0] == '0' && ae.find_first_not_of("0 \n()") == std::string::npos; }

class GIFOracle : public ::testing::Test {
 protected:
  // Every test of this fixture needs all four tools. A missing tool is a fatal failure in SetUp,
  // which stops that test before its body runs.
  void SetUp() override {
    for (const char* tool : {"giftext", "gifbuild", "compare", "gifdiff"})
      ASSERT_TRUE(test::HaveTool(tool)) << tool << " missing (scripts/deps.sh installs it)";
  }
};

// fewColours picks the source picture, encoding goes into FrameEncoding, and w and h give the
// source size.
struct SaveCase {
  const char* name;
  bool fewColours;
  int encoding;
  int w, h;
};

TEST_F(GIFOracle, ProgramSavesAreReadByOtherTools) {
  const SaveCase cases[] = {{"few", true, 0, 97, 61},
                            {"photo", false, 0, 160, 120},
                            {"few_rle", true, 1, 97, 61},
                            {"photo_rle", false, 1, 160, 120},
                            {"wide", true, 0, 1500, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir folder("vexlo_gif_");
    const std::string dir = folder.Path();
    Bitmap src = c.fewColours ? test::FewColourPicture(c.w, c.h) : test::PhotoLikePicture(c.w, c.h);
    SaveBmp(src, dir + "/src.bmp");
    TGIFPicture gif;
    gif.DitherMethod = 1;
    gif.PaletteMethod = 7;
    gif.FrameEncoding = static_cast<uint8_t>(c.encoding);
    gif.Assign(src);
    SaveGif(gif, dir + "/out.gif");

    // giftext must read the whole saved file and report normal termination.
    const test::ToolResult text = test::RunTool("giftext '" + dir + "/out.gif'", test::Stderr::Merge);
    EXPECT_EQ(text.status, 0) << text.output;
    EXPECT_NE(text.output.find("GIF file terminated normally."), std::string::npos) << text.output;

    // The byte-for-byte rebuild check runs only for FrameEncoding 0 cases.
    if (c.encoding == 0) {
      // giflib re-encodes the dump; its frame data must equal ours byte for byte.
      const test::ToolResult rebuilt = test::RunTool(
          "cd '" + dir + "' && gifbuild -d out.gif > d.txt && gifbuild d.txt > re.gif && cmp out.gif re.gif",
          test::Stderr::Merge);
      // A fatal assertion here returns from the test, so the cases after the failing one are not
      // run.
      ASSERT_EQ(rebuilt.status, 0) << rebuilt.output;
    }
    // What ImageMagick decodes equals what we decode.
    TGIFPicture back;
    // Our decoding of the saved file is rendered to back.bmp. compare must then find zero
    // differing pixels against ImageMagick's own decoding of out.gif.
    back.LoadFromFile(dir + "/out.gif");
    Bitmap rendered;
    back.AssignTo(rendered);
    SaveBmp(rendered, dir + "/back.bmp");
    EXPECT_TRUE(IsZero(AE(dir + "/out.gif", dir + "/back.bmp")));
    // Only the few-colour sources must match the source bitmap exactly. Photo-like sources are
    // checked only against ImageMagick's decoding.
    if (c.fewColours) {
      EXPECT_TRUE(IsZero(AE(dir + "/src.bmp", dir + "/out.gif"))) << AE(dir + "/src.bmp", dir + "/out.gif");
    }
  }
}

// Files of other makers load; re-saved, gifdiff finds them equal; the first
// frame renders as ImageMagick decodes it.
TEST_F(GIFOracle, OtherMakersFilesLoadAndResaveEqual) {
  const char* files[] = {"rose_interlaced.gif", "loop_comment.gif", "ffmpeg_anim.gif", "pamtogif_nolzw.gif"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::string path = test::FixturePath(std::string("gif/") + name);
    const test::TempDir folder("vexlo_gif_");
    const std::string dir = folder.Path();
    TGIFPicture gif;
    std::vector<std::string> warnings;
    // Every warning raised during loading is collected, and any warning fails the file. The
    // streamed warnings.front() is evaluated only when the expectation fails, that is, when the
    // list is not empty.
    gif.OnGIFWarning = [&](const void*, int, const std::string& m) { warnings.push_back(m); };
    gif.LoadFromFile(path);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_GE(gif.Frames().Count(), 1);
    SaveGif(gif, dir + "/resaved.gif");
    // An exit status of 0 from gifdiff means it found the original and the re-saved file equal.
    const test::ToolResult diff = test::RunTool("gifdiff '" + path + "' '" + dir + "/resaved.gif'", test::Stderr::Merge);
    EXPECT_EQ(diff.status, 0) << diff.output;
    // Only giftext's last line is kept, and it must be the normal-termination message.
    const test::ToolResult text = test::RunTool("giftext '" + dir + "/resaved.gif' | tail -1", test::Stderr::Merge);
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.output.find("GIF file terminated normally."), std::string::npos) << text.output;

    TGIFSubImage* f = gif.Frames()[0];
    // Frame 0 is compared only when it covers the whole screen and has no transparency, because
    // only then does its rendering alone equal ImageMagick's frame 0 ("[0]" selects it).
    if (f->Width() == gif.Width() && f->Height() == gif.Height() && !f->FrameTransparent()) {
      Bitmap* rendered = f->RenderedFrameBitmap();
      ASSERT_NE(rendered, nullptr);
      SaveBmp(*rendered, dir + "/frame0.bmp");
      EXPECT_TRUE(IsZero(AE(path + "[0]", dir + "/frame0.bmp"))) << AE(path + "[0]", dir + "/frame0.bmp");
    }
  }
}

TEST_F(GIFOracle, LoopCountAndCommentSurvive) {
  const std::string path = test::FixturePath("gif/loop_comment.gif");
  TGIFPicture gif;
  gif.LoadFromFile(path);
  bool loop = false, comment = false;
  // Every extension block of every frame is scanned. A later block of the same type overwrites the
  // flag set by an earlier one.
  for (int i = 0; i < gif.Frames().Count(); ++i)
    for (int e = 0; e < gif.Frames()[i]->ExtensionBlocks().Count(); ++e) {
      TGIFExtension* ext = gif.Frames()[i]->ExtensionBlocks().Item(e);
      if (auto* l = dynamic_cast<TGIFAppExtNSLoop*>(ext)) loop = l->LoopCount == 3;
      if (auto* c = dynamic_cast<TGIFCommentExtension*>(ext)) {
        size_t total = 0;
        // The lengths of all comment lines are summed, so a comment stored as several lines still
        // counts as 300 characters.
        for (const auto& line : c->CommentLines) total += line.size();
        comment = total == 300;
      }
    }
  EXPECT_TRUE(loop);
  EXPECT_TRUE(comment);
}

}  // namespace
}  // namespace vexlo
