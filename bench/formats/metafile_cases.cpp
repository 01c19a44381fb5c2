// Ordinary drawings and costly metafiles at large sizes: the records played of the file's
// records (played onto a 24-bit bitmap), and the processor time of opening the file as the
// tools open it (LoadPictureFile) beside that of a blank picture of the same size, and the
// peak memory of the open (the most the process held in RAM above what it held before).
// Usage: metafile_cases [--no-load] [--runs N] [NAME-PART]: the least processor time of N opens
// (1 by default) of each file and of each blank picture, and the most memory.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "formats/loaders/bitmap32.h"
#include "formats/loaders/picture_loaders.h"
#include "formats/metafile/metafile_header.h"
#include "formats/metafile/metafile_player.h"
#include "metafile_drawings.h"
#include "platform/bitmap.h"
#include "support/resident_meter.h"

namespace {

using vexlo::test::Drawing;
using vexlo::test::Format;
using vexlo::test::Page;

struct Case {
  std::string name;
  Page page;
  std::function<Drawing(const Page&)> make;
};

std::string Write(const std::vector<uint8_t>& bytes, const Page& page) {
  const std::string path = (std::filesystem::temp_directory_path() / "metafile_cases").string() +
                           (page.format == Format::Wmf ? ".wmf" : ".emf");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The least processor time of Runs opens, in seconds, and the most memory, in MB.
struct Open {
  double seconds = 1e300, peakMb = 0;
};

Open Load(const std::vector<uint8_t>& bytes, const Page& page, int runs) {
  const std::string path = Write(bytes, page);
  Open open;
  for (int i = 0; i < runs; ++i) {
    vexlo::TBitmap32 picture;
    malloc_trim(0);  // memory freed before is given back, so that the open's own counts
    const vexlo::test::ResidentMeasure m = vexlo::test::MeasureResident([&] { vexlo::LoadPictureFile(picture, path); });
    open.seconds = std::min(open.seconds, double(m.cpu.count()) * 1e-9);
    open.peakMb = std::max(open.peakMb, double(m.peak) / double(vexlo::test::kMiB));
  }
  std::filesystem::remove(path);
  return open;
}

std::vector<Case> Cases() {
  using namespace vexlo::test;
  const auto layered = [](int shapes) { return [shapes](const Page& p) { return LayeredShapes(p, shapes, 7); }; };
  const auto chart = [](const Page& p) { return BarChart(p, 36, 7); };
  const auto fills = [](const Page& p) { return WholePageFills(p, 64); };
  const auto teeth = [](const Page& p) { return SawTeeth(p, 16, 4000); };
  std::vector<Case> cases;
  for (const Format f : {Format::Wmf, Format::Emf}) {
    const std::string kind = f == Format::Wmf ? "wmf" : "emf";
    cases.push_back({"layered15_8192x6000_" + kind, {f, 8192, 6000}, layered(15)});
    cases.push_back({"layered5_11585x11585_" + kind, {f, 11585, 11585}, layered(5)});
    cases.push_back({"layered60_4000x3000_" + kind, {f, 4000, 3000}, layered(60)});
    cases.push_back({"chart36_11585x11585_" + kind, {f, 11585, 11585}, chart});
    cases.push_back({"fills64_4096x4096_" + kind, {f, 4096, 4096}, fills});
  }
  // An A0 page: a frame of 841 x 1189 mm, 3179 x 4494 pixels at 96 per inch.
  cases.push_back({"layered40_a0_emf", {Format::Emf, 3179, 4494, 84100, 118900}, layered(40)});
  cases.push_back({"fills64_32767x4096_wmf", {Format::Wmf, 32767, 4096}, fills});
  cases.push_back({"fills64_11585x11585_emf", {Format::Emf, 11585, 11585}, fills});
  cases.push_back({"teeth16x4000_4096x4096_emf", {Format::Emf, 4096, 4096}, teeth});
  cases.push_back({"teeth16x4000_11585x11585_emf", {Format::Emf, 11585, 11585}, teeth});
  // Whole-page operations of each raster operation, as many as the budget pays for and more.
  const std::pair<const char*, Rop> rops[] = {
      {"patcopy", Rop::PatCopy},     {"patinvert", Rop::PatInvert}, {"dstinvert", Rop::DstInvert},
      {"blackness", Rop::Blackness}, {"whiteness", Rop::Whiteness}, {"srccopy", Rop::SrcCopy},
      {"srcand", Rop::SrcAnd},       {"srcpaint", Rop::SrcPaint},   {"srcinvert", Rop::SrcInvert},
      {"notsrccopy", Rop::NotSrcCopy}};
  for (const auto& [name, rop] : rops)
    for (const int side : {4096, 11585})
      for (const Format f : {Format::Wmf, Format::Emf}) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        cases.push_back({std::string("ops256_") + name + "_" + size + (f == Format::Wmf ? "_wmf" : "_emf"), {f, side, side},
                         [rop](const Page& p) { return WholePageOps(p, rop, 256); }});
      }
  // Page-sized images of a 64 x 64 bitmap and a square: 8, and more than the budget pays for
  // (the records played are the images drawn whole, after a WMF's 2 window records).
  for (const Page& page : {Page{Format::Wmf, 4096, 4096}, Page{Format::Emf, 8192, 6000}, Page{Format::Wmf, 11585, 11585},
                           Page{Format::Emf, 11585, 11585}}) {
    const std::string size = std::to_string(page.width) + "x" + std::to_string(page.height) +
                             (page.format == Format::Wmf ? "_wmf" : "_emf");
    cases.push_back({"images8_" + size, page, [](const Page& p) { return PageImages(p, 8, 64, 64); }});
    cases.push_back({"images160_" + size, page, [](const Page& p) { return PageImages(p, 160, 64, 64); }});
  }
  // Images of many rows: as many 1024 x 1024 bitmaps as a file holds, enlarged four times, and
  // columns stretched over the page.
  cases.push_back({"images20of1024_4096x4096_emf", {Format::Emf, 4096, 4096},
                   [](const Page& p) { return PageImages(p, 20, 1024, 1024); }});
  cases.push_back({"images256of1x4096_4096x4096_wmf", {Format::Wmf, 4096, 4096},
                   [](const Page& p) { return PageImages(p, 256, 1, 4096); }});
  // Images mirrored by negative extents, and their twins drawn as they are: 8 1-bit DIBs of
  // 8000 x 2000 onto 3 x 3 pixels, one RLE8 DIB of 8192 x 8192 (1 MB) onto 3 x 3 pixels, and a
  // photograph of 4000 x 3000 over the page under 4 overlays and 15 shapes.
  for (const Format f : {Format::Wmf, Format::Emf})
    for (const Flip flip : {Flip::None, Flip::Down}) {
      const std::string kind = std::string(f == Format::Wmf ? "_wmf" : "_emf") + (flip == Flip::None ? "" : "_mirrored");
      for (const int side : {256, 4096})
        cases.push_back({"bits1x8_onto3x3_" + std::to_string(side) + kind, {f, side, side}, [flip](const Page& p) {
                           return Images(p, RandomDib(8000, 2000, 1, 1), 8, 10, 10, 3, 3, flip);
                         }});
      cases.push_back({"rle8_8192_onto3x3_256" + kind, {f, 256, 256},
                       [flip](const Page& p) { return Images(p, RunLengthDib(8192, 8192, 128), 1, 10, 10, 3, 3, flip); }});
      cases.push_back({"photo4000x3000_4096" + kind, {f, 4096, 4096},
                       [flip](const Page& p) { return Photograph(p, 4000, 3000, flip, 4, 15); }});
    }
  // Lines, short segments, outlines cut away, text.
  cases.push_back({"lines8000_4096x4096_emf", {Format::Emf, 4096, 4096}, [](const Page& p) { return PageLines(p, 8000); }});
  cases.push_back({"segments_4096x4096_wmf", {Format::Wmf, 4096, 4096}, [](const Page& p) { return ShortSegments(p, 2000, 2000); }});
  cases.push_back({"outlines_4096x4096_emf", {Format::Emf, 4096, 4096}, [](const Page& p) { return OutlinesBeyondThePage(p, 60000); }});
  cases.push_back({"text_4096x4096_wmf", {Format::Wmf, 4096, 4096}, [](const Page& p) { return TextLines(p, 4000, 2000, 4); }});
  // 200,000 small inverting fills.
  for (const int side : {256, 1024})
    for (const int size : {8, 32, 100}) {
      cases.push_back({"dstinvert200k_" + std::to_string(size) + "px_" + std::to_string(side) + "_wmf",
                       {Format::Wmf, side, side},
                       [size](const Page& p) { return SmallPatBlts(p, Rop::DstInvert, 200000, size); }});
    }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  bool load = true;
  int runs = 1;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-load") == 0)
      load = false;
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      only = argv[i];
  }
  std::map<std::string, Open> blanks;
  std::printf("%-36s %8s %16s %8s %9s %9s %6s %8s %8s\n", "case", "bytes", "records played", "end", "blank s", "file s",
              "ratio", "blank MB", "file MB");
  for (const Case& c : Cases()) {
    if (c.name.find(only) == std::string::npos) continue;
    const Drawing drawing = c.make(c.page);
    const vexlo::MetafileHeader header = vexlo::ParseMetafileHeader(drawing.file);
    int played = 0;
    const char* end = "?";
    {
      vexlo::Bitmap target(header.Width, header.Height, vexlo::PixelFormat::pf24bit);
      vexlo::MetafilePlayer player(drawing.file, header, target, vexlo::Bounds(0, 0, header.Width, header.Height));
      played = player.Play();
      const char* const ends[] = {"end", "data", "short", "budget"};
      end = ends[int(player.Ended())];
    }
    std::printf("%-36s %8zu %7d of %6d %8s", c.name.c_str(), drawing.file.size(), played, drawing.records, end);
    if (load) {
      const std::string size = std::to_string(header.Width) + "x" + std::to_string(header.Height) +
                               (c.page.format == Format::Wmf ? "w" : "e");
      if (!blanks.count(size)) blanks[size] = Load(vexlo::test::WholePageFills(c.page, 0).file, c.page, runs);
      const Open blank = blanks[size], file = Load(drawing.file, c.page, runs);
      std::printf(" %9.3f %9.3f %6.2f %8.1f %8.1f", blank.seconds, file.seconds, file.seconds / blank.seconds,
                  blank.peakMb, file.peakMb);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
}
