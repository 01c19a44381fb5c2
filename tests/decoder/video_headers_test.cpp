/*
 * Builds small MPEG-2 video streams bit by bit with BitWriter and checks what ScanPictureHeader
 * and ParseSliceHeader leave in the global g_state. The Put helpers write a sequence header, a
 * sequence extension, a picture coding extension and a picture header field by field, and each
 * test strings them together. Start then appends a sequence end code, pads the bytes, installs
 * them as the source and initialises the bit reader; this must happen before the first scan. Each
 * scan consumes up to one picture header and its extensions and leaves a following slice start
 * code unread. The decoder keeps its header and frame rate in g_state, so the fixture saves both
 * before each test and restores them after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "headers.h"
#include "stream_builder.h"
#include "tables/header_tables.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// Fields for PutSequenceHeader. The defaults give 720x576 at frame rate code 3, which the tests
// read back as 25 frames a second. A null matrix pointer writes a load flag of 0, so the decoder
// keeps its default matrix.
struct Sequence {
    int horizontal = 720, vertical = 576, frameRateCode = 3;
    const int* intra = nullptr;     // zig-zag order, 64 values
    const int* nonIntra = nullptr;
};

// Writes the header in bit order: 12-bit sizes, 4-bit aspect and frame rate codes, an 18-bit bit
// rate, a marker bit of 1, a 10-bit buffer size and a 0 flag. Then, for the intra and the
// non-intra matrix, it writes a one-bit load flag, followed when set by 64 eight-bit values in the
// order the array holds them.
void PutSequenceHeader(BitWriter& w, const Sequence& s) {
    w.StartCode(0x000001B3);
    w.Put(s.horizontal, 12);
    w.Put(s.vertical, 12);
    w.Put(2, 4);  // aspect ratio
    w.Put(s.frameRateCode, 4);
    w.Put(20000, 18);
    w.Put(1, 1);
    w.Put(112, 10);
    w.Put(0, 1);
    for (const int* m : {s.intra, s.nonIntra}) {
        w.Put(m != nullptr, 1);
        if (m)
            for (int i = 0; i < 64; ++i) w.Put(m[i], 8);
    }
}

// Writes extension id 1. hExt and vExt become the two bits above the 12-bit sizes, so hExt 1 on a
// width of 720 gives 720 + 4096 = 4816. n and d scale the base rate by (n + 1) / (d + 1), so code
// 3 with n 1 gives 50.
void PutSequenceExtension(BitWriter& w, int progressive, int chroma, int hExt, int vExt, int n, int d) {
    w.StartCode(0x000001B5);
    w.Put(1, 4);
    w.Put(0x48, 8);
    w.Put(progressive, 1);
    w.Put(chroma, 2);
    w.Put(hExt, 2);
    w.Put(vExt, 2);
    w.Put(0, 12);
    w.Put(1, 1);
    w.Put(0, 8);
    w.Put(0, 1);
    w.Put(n, 2);
    w.Put(d, 5);
}

// Fields in the order PutPictureCodingExtension writes them. The defaults describe a frame picture
// (structure 3) with q_scale_type 1, so slice quantiser codes go through the nonlinear table.
struct Coding {
    int f[4] = {1, 2, 3, 4};
    int dcPrecision = 2, structure = 3, topFirst = 1, framePredFrameDct = 0, concealment = 0;
    int qScaleType = 1, intraVlc = 1, alternateScan = 1, repeatFirst = 0, progressiveFrame = 0;
    int composite = 0;
};

// Extension id 8, then four 4-bit f_codes that read back as f_code[0][0], [0][1], [1][0] and
// [1][1], then ten one-bit flags with a constant 0 between repeat_first_field and
// progressive_frame. A composite flag of 1 adds 20 more bits, which the decoder must skip to stay
// aligned.
void PutPictureCodingExtension(BitWriter& w, const Coding& c) {
    w.StartCode(0x000001B5);
    w.Put(8, 4);
    for (int f : c.f) w.Put(f, 4);
    w.Put(c.dcPrecision, 2);
    w.Put(c.structure, 2);
    for (int bit : {c.topFirst, c.framePredFrameDct, c.concealment, c.qScaleType, c.intraVlc, c.alternateScan,
                    c.repeatFirst, 0, c.progressiveFrame, c.composite})
        w.Put(bit, 1);
    if (c.composite) w.Put(0x1FFFF, 20);
}

// Writes temporal reference 5 and the coding type. Types 2 and 3 each add a 4-bit forward field
// and type 3 adds a backward one, so a parser that misreads the type loses alignment with the next
// start code.
void PutPictureHeader(BitWriter& w, int type) {
    w.StartCode(0x00000100);
    w.Put(5, 10);
    w.Put(type, 3);
    w.Put(0xFFFF, 16);
    if (type == 2 || type == 3) w.Put(0x7, 4);
    if (type == 3) w.Put(0x7, 4);
    w.Put(1, 1);  // extra_bit_picture with one byte of extra information
    w.Put(0xA5, 8);
    w.Put(0, 1);
}

// Runs body over the stream w, an elementary stream padded to whole pieces.
class VideoHeaders : public ::testing::Test {
protected:
    // g_state is global, so without this save and restore each test would leak its header and
    // frame rate into the next.
    void SetUp() override { saved_ = g_state.Header; savedRate_ = g_state.FrameRate; }
    void TearDown() override {
        g_state.Header = saved_;
        g_state.FrameRate = savedRate_;
    }
    // Call only once the stream is complete and before any scan: it freezes the bytes into
    // stream_, pads them, installs a new source and points the bit reader at it.
    void Start(BitWriter& w) {
        w.StartCode(0x000001B7);  // sequence end, then padding
        stream_.data = w.bytes();
        PadToPieces(stream_.data, 0);
        // The old source is released before the new one is built, so two installed sources never
        // exist at once.
        source_.reset();
        source_ = std::make_unique<InstalledSource>(stream_, false);
        InitBitReader();
    }
    MemoryStream stream_;
    std::unique_ptr<InstalledSource> source_;
    HeaderState saved_;
    double savedRate_ = 0;
};

TEST_F(VideoHeaders, SequenceWithoutMatricesLoadsTheDefaults) {
    BitWriter w;
    PutSequenceHeader(w, {});
    PutSequenceExtension(w, 0, 1, 0, 0, 0, 0);
    PutPictureHeader(w, 1);
    Start(w);
    ASSERT_EQ(ScanPictureHeader(), 1);
    const HeaderState& h = g_state.Header;
    EXPECT_EQ(h.horizontal_size, 720);
    EXPECT_EQ(h.vertical_size, 576);
    EXPECT_EQ(h.picture_coding_type, 1);
    EXPECT_DOUBLE_EQ(g_state.FrameRate, 25.0);
    // With both load flags at 0, both intra matrices take the default table and both non-intra
    // matrices are a flat 16.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(h.intra_quantiser_matrix[i], DefaultIntraMatrix[i]);
        EXPECT_EQ(h.chroma_intra_quantiser_matrix[i], DefaultIntraMatrix[i]);
        EXPECT_EQ(h.non_intra_quantiser_matrix[i], 16);
        EXPECT_EQ(h.chroma_non_intra_quantiser_matrix[i], 16);
    }
}

TEST_F(VideoHeaders, MatricesArePlacedThroughTheZigZagScan) {
    int intra[64], nonIntra[64];
    for (int i = 0; i < 64; ++i) {
        intra[i] = i + 1;
        nonIntra[i] = 200 - i;
    }
    BitWriter w;
    PutSequenceHeader(w, {.intra = intra, .nonIntra = nonIntra});
    // A quant matrix extension that only loads the chroma intra matrix.
    w.StartCode(0x000001B5);
    // Extension id 3 and four load flags: intra 0, non-intra 0, chroma intra 1 with its 64 values,
    // and chroma non-intra 0.
    w.Put(3, 4);
    w.Put(0, 1);
    w.Put(0, 1);
    w.Put(1, 1);
    for (int i = 0; i < 64; ++i) w.Put(100 + i, 8);
    w.Put(0, 1);
    PutPictureHeader(w, 1);
    Start(w);
    ScanPictureHeader();
    const HeaderState& h = g_state.Header;
    // Values arrive in scan order, so value i lands at ZigZagScan[i]. The extension overwrote only
    // the chroma intra matrix; the chroma non-intra matrix still holds the sequence header's
    // non-intra values.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(h.intra_quantiser_matrix[ZigZagScan[i]], i + 1);
        EXPECT_EQ(h.non_intra_quantiser_matrix[ZigZagScan[i]], 200 - i);
        EXPECT_EQ(h.chroma_intra_quantiser_matrix[ZigZagScan[i]], 100 + i);
        EXPECT_EQ(h.chroma_non_intra_quantiser_matrix[ZigZagScan[i]], 200 - i);
    }
}

TEST_F(VideoHeaders, SizeExtensionsAndFrameRates) {
    struct Case {
        int horizontal, vertical, hExt, vExt, code, n, d;
        int width, height;
        double rate;
    };
    // Traced cases: a height of 288 with vExt 2 gives 288 + 8192 = 8480, and code 5 with d 1
    // halves its base to 15. Codes 0 and 9 give rates of 0 and -1.
    const Case cases[] = {
        {720, 576, 1, 0, 3, 0, 0, 4816, 576, 25.0},
        {720, 480, 0, 0, 4, 0, 0, 720, 480, 30000.0 / 1001.0},
        {352, 288, 0, 2, 3, 1, 0, 352, 8480, 50.0},
        {352, 288, 0, 0, 5, 0, 1, 352, 288, 15.0},
        {16, 16, 0, 0, 0, 0, 0, 16, 16, 0.0},
        {16, 16, 0, 0, 9, 0, 0, 16, 16, -1.0},
    };
    for (const auto& c : cases) {
        // All six cases share one test, so the trace tags each failure with its width and code.
        SCOPED_TRACE(std::to_string(c.horizontal) + " code " + std::to_string(c.code));
        BitWriter w;
        PutSequenceHeader(w, {.horizontal = c.horizontal, .vertical = c.vertical, .frameRateCode = c.code});
        PutSequenceExtension(w, 1, 2, c.hExt, c.vExt, c.n, c.d);
        PutPictureHeader(w, 2);
        Start(w);
        ScanPictureHeader();
        EXPECT_EQ(g_state.Header.horizontal_size, c.width);
        EXPECT_EQ(g_state.Header.vertical_size, c.height);
        EXPECT_EQ(g_state.Header.chroma_format, 2);
        EXPECT_EQ(g_state.Header.progressive_sequence, 1);
        EXPECT_DOUBLE_EQ(g_state.FrameRate, c.rate);
        EXPECT_EQ(g_state.Header.picture_coding_type, 2);
    }
}

TEST_F(VideoHeaders, InvalidSequenceValuesAreNotTaken) {
    BitWriter w;
    PutSequenceHeader(w, {.horizontal = 352, .vertical = 288, .frameRateCode = 3});
    PutSequenceExtension(w, 0, 1, 0, 0, 0, 0);
    PutPictureHeader(w, 1);
    // Size 0: the header and its extension are skipped.
    PutSequenceHeader(w, {.horizontal = 0, .vertical = 576, .frameRateCode = 8});
    PutSequenceExtension(w, 1, 3, 1, 1, 0, 0);
    PutPictureHeader(w, 1);
    // chroma_format 0 is reserved and refused; the rest of the extension counts.
    PutSequenceHeader(w, {.horizontal = 720, .vertical = 0x240, .frameRateCode = 3});
    PutSequenceExtension(w, 1, 0, 0, 0, 0, 0);
    PutPictureHeader(w, 1);
    Start(w);
    // The first scan returns the first picture. The second skips the size-0 header together with
    // its extension and returns the picture after them. The state therefore keeps the first
    // sequence's values, including 25 frames a second despite frame rate code 8.
    ScanPictureHeader();
    ScanPictureHeader();
    EXPECT_EQ(g_state.Header.horizontal_size, 352);
    EXPECT_EQ(g_state.Header.chroma_format, 1);
    EXPECT_EQ(g_state.Header.progressive_sequence, 0);
    EXPECT_DOUBLE_EQ(g_state.FrameRate, 25.0);
    // The third sequence is taken except for chroma_format 0, which leaves the earlier 1 in place;
    // its progressive_sequence of 1 is accepted.
    ScanPictureHeader();
    EXPECT_EQ(g_state.Header.horizontal_size, 720);
    EXPECT_EQ(g_state.Header.chroma_format, 1);
    EXPECT_EQ(g_state.Header.progressive_sequence, 1);
}

TEST_F(VideoHeaders, PictureCodingExtensionsAndSlices) {
    Coding first;
    Coding second{.f = {15, 14, 13, 12}, .dcPrecision = 3, .structure = 2, .topFirst = 0, .framePredFrameDct = 1,
                  .concealment = 1, .qScaleType = 0, .intraVlc = 0, .alternateScan = 0, .repeatFirst = 1,
                  .progressiveFrame = 1, .composite = 1};
    BitWriter w;
    // A height of 2800 keeps the slice header free of the vertical position extension.
    PutSequenceHeader(w, {.horizontal = 720, .vertical = 2800});
    PutSequenceExtension(w, 0, 1, 0, 0, 0, 0);
    w.StartCode(0x000001B8);  // group of pictures, then user data and a display extension
    w.Put(0x1234567, 27);
    w.StartCode(0x000001B2);
    w.Bytes({0x00, 0x00, 0x00, 0x02, 'x'});
    PutPictureHeader(w, 1);
    PutPictureCodingExtension(w, first);
    w.StartCode(0x00000101);  // slice: q_scale_type 1, code 31, intra_slice_flag with extra info
    w.Put(31, 5);
    // intra_slice_flag 1, then eight zero bits (intra_slice and seven reserved bits), then one
    // extra information byte 0x5A closed by a 0 bit. The parser must skip all of these.
    w.Put(1, 1);
    w.Put(0, 8);
    w.Put(1, 1);
    w.Put(0x5A, 8);
    w.Put(0, 1);
    // A 4-bit marker after the slice header; reading it back shows that ParseSliceHeader consumed
    // exactly the header's bits.
    w.Put(0xB, 4);
    PutPictureHeader(w, 3);
    PutPictureCodingExtension(w, second);
    w.StartCode(0x00000101);  // q_scale_type 0, code 31, no intra_slice_flag
    w.Put(31, 5);
    w.Put(0, 1);
    w.Put(0xC, 4);
    Start(w);

    ScanPictureHeader();
    const HeaderState& h = g_state.Header;
    EXPECT_EQ(h.picture_coding_type, 1);
    EXPECT_EQ(h.f_code[0][0], 1);
    EXPECT_EQ(h.f_code[1][1], 4);
    EXPECT_EQ(h.intra_dc_precision, 2);
    EXPECT_EQ(h.q_scale_type, 1);
    // The scan stops in front of the slice start code, so the test reads that code itself before
    // parsing the slice.
    EXPECT_EQ(ReadBits(32), 0x00000101u);
    EXPECT_EQ(ParseSliceHeader(), 0);  // vertical_size 2800: no extension
    // Nonlinear mapping: code 31 reads NonlinearQScaleTable[31], which is 112.
    EXPECT_EQ(h.quantiser_scale, 112);
    EXPECT_EQ(ReadBits(4), 0xBu);

    ScanPictureHeader();
    EXPECT_EQ(h.picture_coding_type, 3);
    EXPECT_EQ(h.f_code[0][0], 15);
    EXPECT_EQ(h.f_code[0][1], 14);
    EXPECT_EQ(h.f_code[1][0], 13);
    EXPECT_EQ(h.f_code[1][1], 12);
    EXPECT_EQ(h.intra_dc_precision, 3);
    EXPECT_EQ(h.picture_structure, 2);
    EXPECT_EQ(h.top_field_first, 0);
    EXPECT_EQ(h.frame_pred_frame_dct, 1);
    EXPECT_EQ(h.concealment_motion_vectors, 1);
    EXPECT_EQ(h.q_scale_type, 0);
    EXPECT_EQ(h.intra_vlc_format, 0);
    EXPECT_EQ(h.alternate_scan, 0);
    EXPECT_EQ(h.repeat_first_field, 1);
    EXPECT_EQ(h.progressive_frame, 1);
    // progressive_frame is also copied into the current record.
    EXPECT_EQ(g_state.CurrentRecord.progressive_frame, 1);
    EXPECT_EQ(ReadBits(32), 0x00000101u);
    EXPECT_EQ(ParseSliceHeader(), 0);
    // q_scale_type 0 makes the mapping linear: 2 × 31 = 62.
    EXPECT_EQ(h.quantiser_scale, 62);
    EXPECT_EQ(ReadBits(4), 0xCu);
}

TEST_F(VideoHeaders, TallPicturesReadTheSliceExtension) {
    BitWriter w;
    // 2801 is above 2800, so the slice header carries a 3-bit vertical position extension, written
    // as 5 before quantiser code 7.
    PutSequenceHeader(w, {.horizontal = 720, .vertical = 2801 & 0xFFF});
    PutPictureHeader(w, 1);
    w.StartCode(0x00000101);
    w.Put(5, 3);
    w.Put(7, 5);
    w.Put(0, 1);
    w.Put(0x9, 4);
    Start(w);
    ScanPictureHeader();
    // No picture coding extension was written, so the test sets q_scale_type by hand to force the
    // linear mapping: 2 × 7 = 14.
    g_state.Header.q_scale_type = 0;
    EXPECT_EQ(ReadBits(32), 0x00000101u);
    // ParseSliceHeader returns the vertical position extension: 0 in the test above and 5 here.
    EXPECT_EQ(ParseSliceHeader(), 5);
    EXPECT_EQ(g_state.Header.quantiser_scale, 14);
    EXPECT_EQ(ReadBits(4), 0x9u);
}

TEST_F(VideoHeaders, EndPositionStopsAtIPicturesOnly) {
    BitWriter w;
    PutSequenceHeader(w, {});
    PutPictureHeader(w, 2);
    PutPictureHeader(w, 3);
    PutPictureHeader(w, 1);
    PutPictureHeader(w, 2);
    Start(w);
    g_state.EndPosition = GetSourcePosition(g_state.Source);  // the source has read that far
    ScanPictureHeader();
    EXPECT_EQ(g_state.Header.picture_coding_type, 2);
    ScanPictureHeader();
    EXPECT_EQ(g_state.Header.picture_coding_type, 3);
    EXPECT_THROW(ScanPictureHeader(), EStopPlaying);
    EXPECT_EQ(g_state.FaultCode, FaultNone);
    // The scan resumes behind the abandoned header.
    ScanPictureHeader();
    EXPECT_EQ(g_state.Header.picture_coding_type, 2);
}

TEST(HeaderTables, ZigZagIsTheDiagonalScan) {
    // Walks the anti-diagonals alternately, as the standard's figure draws it.
    int expect[64], k = 0;
    // Diagonal s holds the cells where row + col = s. Even diagonals run upward and odd ones
    // downward, giving 0, 1, 8, 16, 9, 2, and so on. For s from 8 to 14, cells outside the 8×8
    // block are dropped.
    for (int s = 0; s < 15; ++s) {
        for (int i = 0; i <= s; ++i) {
            int row = (s % 2 == 0) ? s - i : i;
            int col = s - row;
            if (row < 8 && col < 8) expect[k++] = row * 8 + col;
        }
    }
    for (int i = 0; i < 64; ++i) EXPECT_EQ(ZigZagScan[i], expect[i]) << i;
    EXPECT_EQ(NonlinearQScaleTable[31], 112);
    EXPECT_EQ(DefaultIntraMatrix[63], 83);
    EXPECT_DOUBLE_EQ(FrameRateValues[4] * 1, 29.97002997002997);
}

TEST(HeaderState, StartsWithFramePictures) {
    HeaderState fresh;
    // Before any extension is read, a fresh state assumes a frame picture (structure 3) and chroma
    // format 1.
    EXPECT_EQ(fresh.picture_structure, 3);
    EXPECT_EQ(fresh.chroma_format, 1);
}

}  // namespace
