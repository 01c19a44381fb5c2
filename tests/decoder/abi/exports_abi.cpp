// libquillon.so as a client loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "quillon.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

// Defined in header_c_check.c, compiled as C.
extern "C" int quillon_header_compiles_as_c(void);

namespace {

namespace fs = std::filesystem;

// VEXLO_BIN_DIR is a compile-time definition naming the folder that holds the built library.
const std::string kLibrary = std::string(VEXLO_BIN_DIR) + "/libquillon.so";

// The exact set of unversioned names expected; any extra or missing defined dynamic symbol fails
// the comparison.
const std::set<std::string> kExports = {
    "OpenMPEG2File",    "OpenMPEG2Disk",    "OpenMPEG2Stream", "CloseMPEG2File",
    "SetMPEG2PixelFormat", "GetMPEG2FrameInfo", "GetMPEG2FileInfo", "GetMPEG2Frame",
    "SkipMPEG2Frames",  "MPEG2Seek",        "SetRGBScaleFlag", "WriteDataToFile",
};

// The expected 4 is PixelFormatRgb24 + PixelFormatPlanar as computed by the C translation unit,
// which pins those constants as C sees them.
TEST(LibraryAbi, HeaderIsPlainC) { EXPECT_EQ(quillon_header_compiles_as_c(), 4); }

TEST(LibraryAbi, ExportsExactlyTheTwelveFunctions) {
    ASSERT_TRUE(fs::exists(kLibrary));
    // Defined dynamic symbols, with their types; version nodes are not functions.
    std::string out = vexlo::test::RunTool("nm -D --defined-only '" + kLibrary + "'").output;
    ASSERT_FALSE(out.empty());
    std::set<std::string> names;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string addr, type, name;
        f >> addr >> type >> name;
        // nm marks version-node entries as absolute ("A"); they are not functions.
        if (type == "A") continue;
        // A GNU unique symbol is shared across all loaded copies of a library, which would join
        // the state of separately loaded copies.
        EXPECT_NE(type, "u") << "unique symbol " << name;
        // Strips the @VERSION suffix so versioned names compare with kExports.
        names.insert(name.substr(0, name.find('@')));
    }
    EXPECT_EQ(names, kExports);
    std::string dynamic = vexlo::test::RunTool("readelf -d '" + kLibrary + "'").output;
    // A NODELETE flag would keep the library mapped after dlclose.
    EXPECT_EQ(dynamic.find("NODELETE"), std::string::npos);
}

struct Api {
    void* handle = nullptr;
    decltype(&OpenMPEG2Stream) openStream = nullptr;
    decltype(&GetMPEG2FileInfo) fileInfo = nullptr;
    decltype(&GetMPEG2FrameInfo) frameInfo = nullptr;
    decltype(&CloseMPEG2File) close = nullptr;
    decltype(&GetMPEG2Frame) frame = nullptr;

    explicit Api(const std::string& path) {
        // RTLD_LOCAL keeps each copy's symbols out of the global scope, so each copy binds to its
        // own definitions; RTLD_NOW resolves everything at load.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // If loading fails, every function pointer stays null; the test checks the handle and the
        // pointers before using them.
        if (!handle) return;
        openStream = reinterpret_cast<decltype(openStream)>(dlsym(handle, "OpenMPEG2Stream"));
        fileInfo = reinterpret_cast<decltype(fileInfo)>(dlsym(handle, "GetMPEG2FileInfo"));
        frameInfo = reinterpret_cast<decltype(frameInfo)>(dlsym(handle, "GetMPEG2FrameInfo"));
        close = reinterpret_cast<decltype(close)>(dlsym(handle, "CloseMPEG2File"));
        frame = reinterpret_cast<decltype(frame)>(dlsym(handle, "GetMPEG2Frame"));
    }
    ~Api() {
        if (handle) dlclose(handle);
    }
};

// Fills the whole requested count with zeros whenever the position is below 100000, and returns 0
// from 100000 on; the last argument is ignored.
uint32_t ZeroStream(int64_t position, char* buffer, uint32_t count, uintptr_t) {
    if (position >= 100000) return 0;
    for (uint32_t i = 0; i < count; ++i) buffer[i] = 0;
    return count;
}

TEST(LibraryAbi, TwoCopiesKeepTheirOwnState) {
    const vexlo::test::TempDir temp("quillon_abi_");
    const fs::path& dir = temp.Path();
    // Two copies under different paths give two distinct handles; dlopen of the same path twice
    // would return the same handle and shared state.
    fs::copy_file(kLibrary, dir / "copy1.so", fs::copy_options::overwrite_existing);
    fs::copy_file(kLibrary, dir / "copy2.so", fs::copy_options::overwrite_existing);
    {
        Api a((dir / "copy1.so").string());
        Api b((dir / "copy2.so").string());
        ASSERT_NE(a.handle, nullptr) << dlerror();
        ASSERT_NE(b.handle, nullptr) << dlerror();
        ASSERT_NE(a.handle, b.handle);
        ASSERT_TRUE(a.openStream && a.fileInfo && b.fileInfo && a.close && b.close && a.frame);
        // Filled with -1 so the zeros checked below prove frameInfo wrote into it.
        TVideoFrameInfo fresh{-1, -1, -1.0};
        b.frameInfo(&fresh);
        EXPECT_EQ(fresh.Width, 0);
        EXPECT_EQ(fresh.Height, 0);
        EXPECT_EQ(fresh.FrameRate, 0.0);

        // Only copy a is opened; b still reporting a length of 0 shows the two copies keep
        // separate state.
        EXPECT_EQ(a.openStream(&ZeroStream, 1, 100000, 0), 1);
        TVideoFileInfo ia{}, ib{};
        a.fileInfo(&ia);
        b.fileInfo(&ib);
        EXPECT_EQ(ia.Length, 100000);
        EXPECT_EQ(ib.Length, 0);
        // No picture is decoded from all-zero data, so the frame pointer is null.
        EXPECT_EQ(a.frame(), nullptr);  // no video in zeros
        a.close();
        a.fileInfo(&ia);
        // After close, the file info reads as empty again.
        EXPECT_EQ(ia.Length, 0);
    }
}

}  // namespace
