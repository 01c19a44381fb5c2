/*
 * Checks the shared Graphic behaviour and the picture registry. Dummy is a Graphic unrelated to
 * every other class, so assigning between it and Bitmap or JpegImage must fail, and its save can
 * be made to throw partway. PictureRegistry is one process-wide instance that maps extensions,
 * without regard to case or a leading dot, to a class and a description, builds the file filter
 * and creates graphics; Picture loads through it by file extension. The registry tests Clear it
 * first, and the loading test clears it again at the end.
 */
#include "platform/graphic.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/file_name.h"
#include "platform/jpeg_image.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

// A graphic that knows no other class; its save writes a few bytes, then
// fails when asked to.
class Dummy : public Graphic {
 public:
  const char* ClassName() const override { return "Dummy"; }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<Dummy>(); }
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  bool Empty() const override { return false; }
  void LoadFromStream(Stream&) override {}
  // Writes five bytes before failing, so the file test can see whether partial output replaces the
  // old file.
  void SaveToStream(Stream& s) override {
    Progress(this, ProgressStage::Starting, 0, false, Rect{}, "Saving...");
    s.WriteBuffer("dummy", 5);
    if (fail) throw EInvalidGraphic("failed");
    Progress(this, ProgressStage::Ending, 100, true, Rect{}, "Saving...");
  }
  void Draw(Bitmap&, const Rect&) override {}
  // When set, the save throws after writing and never reports the Ending stage.
  bool fail = false;
};

TEST(Graphic, AssignBetweenStrangersIsAConvertError) {
  Dummy d;
  Bitmap b;
  try {
    b.Assign(d);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    // The message names the source class and then the target class.
    EXPECT_STREQ(e.what(), "Cannot assign a Dummy to a Bitmap");
  }
  JpegImage j;
  EXPECT_THROW(j.Assign(d), EConvertError);
  EXPECT_THROW(d.Assign(b), EConvertError);
}

TEST(Graphic, FailedSaveToFileLeavesTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File("x.dmy");
  test::WriteBytes(path, {1, 2, 3});
  Dummy d;
  d.fail = true;
  EXPECT_THROW(d.SaveToFile(path), EInvalidGraphic);
  // The throwing save leaves the file's earlier three bytes in place.
  EXPECT_EQ(test::ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
  d.fail = false;
  d.SaveToFile(path);
  // A successful save replaces the file with the five written bytes.
  EXPECT_EQ(test::ReadBytes(path).size(), 5u);
}

TEST(Graphic, ChangedSetsModifiedAndFiresOnChange) {
  Bitmap b;
  int n = 0;
  b.OnChange = [&](Graphic& g) {
    EXPECT_EQ(&g, &b);
    ++n;
  };
  EXPECT_FALSE(b.Modified());
  b.SetSize(2, 2);
  EXPECT_TRUE(b.Modified());
  EXPECT_EQ(n, 1);
  b.SetTransparent(true);
  // Setting a property to the value it already has neither fires OnChange nor counts as a change,
  // so n stays 2.
  b.SetTransparent(true);  // no change, no event
  EXPECT_EQ(n, 2);
  b.SetModified(false);
  EXPECT_FALSE(b.Modified());
}

TEST(PictureRegistry, ExtensionsIgnoreCaseAndReRegistrationReplaces) {
  auto& r = PictureRegistry::Instance();
  r.Clear();
  r.Register<Bitmap>("bmp", "Window Bitmap");
  r.Register<Bitmap>("sp", "Vexlo Pro Thumbnail Image");
  r.Register<Bitmap>("bp", "Vexlo Pro Frame Image");
  EXPECT_TRUE(r.Contains("BMP"));
  EXPECT_TRUE(r.Contains(".Sp"));
  EXPECT_EQ(r.Description("BP"), "Vexlo Pro Frame Image");
  // The filter opens with an All entry that joins every pattern with ';', then one
  // description-and-pattern pair per entry in registration order, all separated by '|'.
  EXPECT_EQ(r.FileFilter(),
            "All (*.bmp;*.sp;*.bp)|*.bmp;*.sp;*.bp|Window Bitmap (*.bmp)|*.bmp|"
            "Vexlo Pro Thumbnail Image (*.sp)|*.sp|Vexlo Pro Frame Image (*.bp)|*.bp");
  // Re-registering an extension in other case replaces its entry in place: still three entries,
  // position 1 kept, new class and description.
  r.Register<JpegImage>("SP", "Other");
  EXPECT_EQ(r.Entries().size(), 3u);
  EXPECT_EQ(r.Entries()[1].description, "Other");
  EXPECT_STREQ(r.Create("sp")->ClassName(), "JpegImage");
  // Removing a class drops every extension it holds, here bmp and bp, while sp now belongs to
  // JpegImage.
  r.UnregisterClass<Bitmap>();
  EXPECT_FALSE(r.Contains("bmp"));
  EXPECT_TRUE(r.Contains("sp"));
  EXPECT_EQ(r.Create("gif"), nullptr);
  r.Unregister("sp");
  // With no entries left the filter is an empty string.
  EXPECT_EQ(r.FileFilter(), "");
}

TEST(Picture, LoadsThroughTheRegistryByExtension) {
  auto& r = PictureRegistry::Instance();
  r.Clear();
  r.Register<Bitmap>("bp", "Vexlo Pro Frame Image");
  RegisterJpegFormat();
  test::TempDir dir;
  Bitmap b(7, 5, PixelFormat::pf24bit);
  b.SetPixel(3, 2, MakeColor(200, 10, 20));
  // The upper-case .BP still finds the lower-case bp registration.
  b.SaveToFile(dir.File("73bb8c64.BP"));

  Picture p;
  int changes = 0;
  p.OnChange = [&](Graphic&) { ++changes; };
  p.LoadFromFile(dir.File("73bb8c64.BP"));
  ASSERT_NE(p.GetGraphic(), nullptr);
  EXPECT_STREQ(p.GetGraphic()->ClassName(), "Bitmap");
  EXPECT_EQ(p.Width(), 7);
  EXPECT_EQ(p.GetBitmap().GetPixel(3, 2), MakeColor(200, 10, 20));
  EXPECT_GE(changes, 1);

  JpegImage j;
  j.Assign(b);
  j.SaveToFile(dir.File("x.JPeG"));
  std::vector<std::string> stages;
  p.OnProgress = [&](const void*, ProgressStage, int pct, bool, const Rect&, const std::string& m) {
    stages.push_back(m + std::to_string(pct));
  };
  p.LoadFromFile(dir.File("x.JPeG"));
  EXPECT_STREQ(p.GetGraphic()->ClassName(), "JpegImage");
  // Loading reports exactly two progress stages, 0 and 100 percent, with the message Loading...
  EXPECT_EQ(stages, (std::vector<std::string>{"Loading...0", "Loading...100"}));

  EXPECT_THROW(p.LoadFromFile(dir.File("x.xyz")), EInvalidGraphic);
  // An unregistered extension and no extension at all both throw EInvalidGraphic.
  EXPECT_THROW(p.LoadFromFile(dir.File("noext")), EInvalidGraphic);
  // A failed load keeps the previous graphic.
  EXPECT_STREQ(p.GetGraphic()->ClassName(), "JpegImage");

  // GetBitmap replaces another class by an empty bitmap.
  EXPECT_TRUE(p.GetBitmap().Empty());
  // Leaves the shared registry empty for tests that follow.
  r.Clear();
}

TEST(Picture, AssignCopiesTheGraphic) {
  Bitmap b(3, 3);
  Picture p;
  p.Assign(&b);
  // Resizing the source afterwards leaves the picture at 3 wide, so Assign kept its own copy.
  b.SetSize(1, 1);
  EXPECT_EQ(p.Width(), 3);
  p.Assign(nullptr);
  EXPECT_EQ(p.GetGraphic(), nullptr);
  // With no graphic held, saving is refused.
  EXPECT_THROW(p.SaveToFile("/tmp/never"), EInvalidGraphicOperation);
}

TEST(Graphic, FileExtension) {
  // Only the last path part counts, so the dot in b.c is ignored; the result has no dot.
  EXPECT_EQ(FileExtension("a/b.c/frame.BMP"), "BMP");
  EXPECT_EQ(FileExtension("a/b.c/frame"), "");
  EXPECT_EQ(FileExtension("shot.jpeg"), "jpeg");
  // A trailing dot yields an empty extension, unlike ExtractFileExt, which keeps the dot.
  EXPECT_EQ(FileExtension("x."), "");
}

TEST(FileName, PlatformRules) {
  const struct {
    const char* path;
    const char* ext;
    const char* name;
    const char* folder;
  } cases[] = {
      {"frame.BMP", ".BMP", "frame.BMP", ""},
      {"/home/u/shot", "", "shot", "/home/u/"},
      {"/home/u.v/shot", "", "shot", "/home/u.v/"},
      {"/a/b.tar.gz", ".gz", "b.tar.gz", "/a/"},
      {"x.", ".", "x.", ""},
      {"/a/", "", "", "/a/"},
  };
  for (const auto& c : cases) {
    // ExtractFileExt keeps the leading dot and ExtractFilePath keeps the trailing separator.
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
  }
  // An existing extension is replaced; with none, the new one is appended even though the folder
  // contains a dot.
  EXPECT_EQ(ChangeFileExt("/a/frame.BMP", ".bmp"), "/a/frame.bmp");
  EXPECT_EQ(ChangeFileExt("/a.b/frame", ".sp"), "/a.b/frame.sp");
}

}  // namespace
}  // namespace vexlo
