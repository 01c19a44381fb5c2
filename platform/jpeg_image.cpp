#include "platform/jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <jpeglib.h>
}

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

// Working memory libjpeg may take (coefficient buffers of progressive files);
// beyond it decoding fails instead of growing. A picture at kMaxImagePixels
// with full-resolution chroma needs 768 MiB of coefficients.
constexpr long kJpegMemoryLimit = 1024L * 1024 * 1024;

// The most scans a picture may have. libjpeg's own progressive scripts use 10 (6 for grey) and
// no common encoder goes far beyond; every scan of a progressive picture walks all its blocks,
// so a file of many small scans (repeated ones are only a warning) costs scans x blocks. At
// 100, ten times libjpeg's script, decoding costs at most about ten times that of an ordinary
// progressive picture of the same size.
constexpr int kMaxScans = 100;

// libjpeg's default error handler ends the process. This one jumps back to
// the call that started libjpeg, which then throws; no C++ exception ever
// travels through libjpeg's C frames.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  std::vector<std::string>* warnings;
};

extern "C" void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

extern "C" void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (err->pub.num_warnings++ > 0 || !err->warnings) return;  // report the first warning only
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  try {
    err->warnings->push_back(text);
  } catch (...) {
  }
}

void InitErrors(ErrorManager& err, std::vector<std::string>* warnings) {
  std::memset(&err, 0, sizeof err);
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.warnings = warnings;
}

// Called by libjpeg while it reads: a picture past kMaxScans ends as a libjpeg error would.
extern "C" void CheckScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxScans) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "More than %d scans", kMaxScans);
  std::longjmp(err->jump, 1);
}

// Huffman-coded data spend at least one bit on every block (its DC value), so data after the
// header holding fewer bits than the picture has blocks cannot fill it: a few hundred bytes could
// otherwise claim tens of millions of pixels and cost seconds and hundreds of megabytes of
// zeros. Arithmetic coding has no such floor.
bool DataCanFill(const jpeg_decompress_struct& cinfo) {
  if (cinfo.arith_code) return true;
  uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  return uint64_t(cinfo.src->bytes_in_buffer) * 8 >= blocks;
}

struct DecodeJob {
  const std::vector<uint8_t>* data = nullptr;
  bool smoothing = true;
  Bitmap* out = nullptr;
  jpeg_progress_mgr progress{};
  enum { kOk, kJpegError, kTooLarge, kTooShort, kNoMemory } result = kOk;
  std::vector<uint8_t> cmyk_row;
};

// Everything between setjmp and a possible longjmp lives outside this frame.
bool RunDecode(jpeg_decompress_struct* cinfo, ErrorManager* err, DecodeJob* job) {
  if (setjmp(err->jump)) {
    job->result = DecodeJob::kJpegError;
    return false;
  }
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kJpegMemoryLimit;
  job->progress.progress_monitor = CheckScans;
  cinfo->progress = &job->progress;
  jpeg_mem_src(cinfo, job->data->data(), static_cast<unsigned long>(job->data->size()));
  jpeg_read_header(cinfo, TRUE);
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  cinfo->do_block_smoothing = job->smoothing ? TRUE : FALSE;
  jpeg_calc_output_dimensions(cinfo);
  const int64_t w = cinfo->output_width, h = cinfo->output_height;
  auto pixels = CheckedMul(w, h);
  if (!pixels || *pixels > kMaxImagePixels || w > INT32_MAX || h > INT32_MAX) {
    job->result = DecodeJob::kTooLarge;
    return false;
  }
  if (!DataCanFill(*cinfo)) {
    job->result = DecodeJob::kTooShort;
    return false;
  }
  try {
    *job->out = Bitmap(int(w), int(h), PixelFormat::pf24bit);
    if (cmyk) job->cmyk_row.resize(size_t(w) * 4);
  } catch (...) {
    job->result = DecodeJob::kNoMemory;
    return false;
  }
  jpeg_start_decompress(cinfo);
  const bool inverted = cinfo->saw_Adobe_marker;  // Adobe writes CMYK inverted
  while (cinfo->output_scanline < cinfo->output_height) {
    uint8_t* row = job->out->ScanLine(int(cinfo->output_scanline));
    JSAMPROW rows[1] = {cmyk ? job->cmyk_row.data() : row};
    jpeg_read_scanlines(cinfo, rows, 1);
    if (cmyk) {
      for (int64_t x = 0; x < w; ++x) {
        const uint8_t* p = job->cmyk_row.data() + 4 * x;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          y = 255 - y;
          k = 255 - k;
        }
        row[3 * x] = uint8_t((y * k + 127) / 255);
        row[3 * x + 1] = uint8_t((m * k + 127) / 255);
        row[3 * x + 2] = uint8_t((c * k + 127) / 255);
      }
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

struct EncodeJob {
  const Bitmap* in = nullptr;
  int quality = 90;
  bool grayscale = false;
  bool progressive = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool RunEncode(jpeg_compress_struct* cinfo, ErrorManager* err, EncodeJob* job) {
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(cinfo);
  cinfo->mem->max_memory_to_use = kJpegMemoryLimit;
  jpeg_mem_dest(cinfo, &job->buffer, &job->size);
  cinfo->image_width = JDIMENSION(job->in->Width());
  cinfo->image_height = JDIMENSION(job->in->Height());
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, job->quality, TRUE);
  if (job->grayscale) jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
  if (job->progressive) jpeg_simple_progression(cinfo);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW rows[1] = {const_cast<uint8_t*>(job->in->ScanLine(int(cinfo->next_scanline)))};
    jpeg_write_scanlines(cinfo, rows, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

JpegImage::JpegImage() = default;
JpegImage::~JpegImage() = default;

std::unique_ptr<Graphic> JpegImage::NewInstance() const { return std::make_unique<JpegImage>(); }

int JpegImage::Width() const { return bitmap_ ? bitmap_->Width() : data_width_; }
int JpegImage::Height() const { return bitmap_ ? bitmap_->Height() : data_height_; }
bool JpegImage::Empty() const { return Width() == 0 || Height() == 0; }

void JpegImage::SetCompressionQuality(int quality) { quality_ = quality < 1 ? 1 : quality > 100 ? 100 : quality; }
void JpegImage::SetSmoothing(bool value) {
  if (value == smoothing_) return;
  smoothing_ = value;
  // Redecode on demand with the new setting.
  if (!data_.empty()) bitmap_.reset();
  Changed(this);
}
void JpegImage::SetGrayscale(bool value) { grayscale_ = value; }
void JpegImage::SetProgressiveEncoding(bool value) { progressive_ = value; }

void JpegImage::Decode(const std::vector<uint8_t>& data, Bitmap& out) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  std::vector<std::string> warnings;
  InitErrors(err, &warnings);
  cinfo.err = &err.pub;
  DecodeJob job;
  job.data = &data;
  job.smoothing = smoothing_;
  job.out = &out;
  bool ok = RunDecode(&cinfo, &err, &job);
  jpeg_destroy_decompress(&cinfo);
  for (const auto& w : warnings) Warning(this, 1, w);
  if (ok) return;
  switch (job.result) {
    case DecodeJob::kTooLarge: throw EInvalidGraphic("Image dimensions exceed the pixel limit");
    case DecodeJob::kTooShort: throw EInvalidGraphic("JPEG data too short for the picture size");
    case DecodeJob::kNoMemory: throw EOutOfMemory("Out of memory");
    default: throw EInvalidGraphic(std::string("JPEG error: ") + err.message);
  }
}

void JpegImage::Compress() {
  // An empty picture goes to libjpeg too, which refuses it with its own error.
  if (!bitmap_) bitmap_ = std::make_unique<Bitmap>();
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  InitErrors(err, nullptr);
  cinfo.err = &err.pub;
  EncodeJob job;
  job.in = bitmap_.get();
  job.quality = quality_;
  job.grayscale = grayscale_;
  job.progressive = progressive_;
  bool ok = RunEncode(&cinfo, &err, &job);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out;
  if (ok && job.buffer) out.assign(job.buffer, job.buffer + job.size);
  std::free(job.buffer);
  if (!ok) throw EInvalidGraphic(std::string("JPEG error: ") + err.message);
  data_ = std::move(out);
  data_width_ = bitmap_->Width();
  data_height_ = bitmap_->Height();
}

void JpegImage::DIBNeeded() {
  if (bitmap_ || data_.empty()) return;
  auto b = std::make_unique<Bitmap>();
  Decode(data_, *b);
  bitmap_ = std::move(b);
}

const Bitmap& JpegImage::GetBitmap() {
  DIBNeeded();
  if (!bitmap_) bitmap_ = std::make_unique<Bitmap>();
  return *bitmap_;
}

void JpegImage::LoadFromStream(Stream& stream) {
  Progress(this, ProgressStage::Starting, 0, false, Rect{}, "Loading...");
  bool done = false;
  try {
    int64_t n = stream.Remaining();
    if (n < 0) n = 0;
    std::vector<uint8_t> data(static_cast<size_t>(n));
    stream.ReadBuffer(data.data(), n);
    auto b = std::make_unique<Bitmap>();
    Decode(data, *b);
    data_ = std::move(data);
    bitmap_ = std::move(b);
    data_width_ = bitmap_->Width();
    data_height_ = bitmap_->Height();
    done = true;
  } catch (...) {
    Progress(this, ProgressStage::Ending, 0, false, Rect{}, "Loading...");
    throw;
  }
  Progress(this, ProgressStage::Ending, done ? 100 : 0, true, Rect{}, "Loading...");
  Changed(this);
}

void JpegImage::SaveToStream(Stream& stream) {
  if (data_.empty()) Compress();
  stream.WriteBuffer(data_.data(), int64_t(data_.size()));
}

void JpegImage::Assign(const Graphic& source) {
  if (&source == this) return;
  if (auto* j = dynamic_cast<const JpegImage*>(&source)) {
    data_ = j->data_;
    bitmap_ = j->bitmap_ ? std::make_unique<Bitmap>(*j->bitmap_) : nullptr;
    data_width_ = j->data_width_;
    data_height_ = j->data_height_;
    quality_ = j->quality_;
    smoothing_ = j->smoothing_;
    grayscale_ = j->grayscale_;
    progressive_ = j->progressive_;
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<const Bitmap*>(&source)) {
    auto copy = std::make_unique<Bitmap>(*b);
    copy->SetPixelFormat(PixelFormat::pf24bit);
    bitmap_ = std::move(copy);
    data_.clear();
    data_width_ = data_height_ = 0;
    Changed(this);
    return;
  }
  Graphic::Assign(source);
}

void JpegImage::AssignTo(Graphic& dest) const {
  if (auto* b = dynamic_cast<Bitmap*>(&dest)) {
    auto* self = const_cast<JpegImage*>(this);
    b->Assign(self->GetBitmap());
    return;
  }
  Graphic::AssignTo(dest);
}

void JpegImage::Draw(Bitmap& target, const Rect& dest) {
  const Bitmap& b = GetBitmap();
  if (b.Empty()) return;
  StretchCopy(target, dest, b, Bounds(0, 0, b.Width(), b.Height()));
}

void RegisterJpegFormat() {
  PictureRegistry::Instance().Register<JpegImage>("jpg", "JPEG Image File");
  PictureRegistry::Instance().Register<JpegImage>("jpeg", "JPEG Image File");
}

void UnregisterJpegFormat() { PictureRegistry::Instance().UnregisterClass<JpegImage>(); }

}  // namespace vexlo
