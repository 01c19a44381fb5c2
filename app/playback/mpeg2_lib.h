#pragma once
// TQuillon: the program's binding of the decoder library libquillon.so.
//
// The library keeps one decoder state per loaded copy of its file. The first live
// binding loads the file itself; every further one loads a private temporary copy
// (deleted when the binding is destroyed), so bindings decode independently.
// A binding is used by one thread at a time.
#include <atomic>
#include <cstdint>
#include <string>

#include "app/playback/frame_decoder.h"
#include "platform/exceptions.h"
#include "quillon.h"

namespace vexlo {

// Loading the library or binding an export failed; the text is dlerror()'s.
class ELoadLibraryError : public Exception {
 public:
  using Exception::Exception;
};

// Opening or reading a video failed.
class EMPEG2Error : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char kQuillonFileName[] = "libquillon.so";

class TQuillon : public FrameDecoder {
 public:
  // Loads libquillon.so from folder (the program's folder when empty) and binds the
  // twelve exports. Throws ELoadLibraryError; InstanceCount is then unchanged and no
  // temporary copy is left behind.
  explicit TQuillon(const std::string& folder = {});
  // Closes the video, unloads the library and deletes the private copy.
  ~TQuillon() override;
  TQuillon(const TQuillon&) = delete;
  TQuillon& operator=(const TQuillon&) = delete;

  // Opens a region of a file (count -1: to the end) and reads its stream information.
  // Throws EMPEG2Error "Unable to open video file: <path>" when the library refuses the
  // file and "Error decoding video" when it found no picture; Length() is then 0.
  void Open(const std::string& fileName, int64_t start, int64_t count);
  // Refreshes Width, Height, FrameRate and Length; throws EMPEG2Error.
  void ReadStreamInfo();
  void Seek(int64_t position);
  int64_t GetPosition();
  void SetPixelFormat(uint8_t format) override;
  void SetRGBScale(bool value);
  const uint8_t* GetFrame() override;

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  // Length of the open region in bytes; 0 while no video is open.
  int64_t Length() const { return length_; }
  double FrameRate() const { return frameRate_; }
  bool RGBScale() const { return rgbScale_; }
  uint8_t PixelFormat() const override { return pixelFormat_; }
  // Path of the private copy this binding loaded; empty for the first binding.
  const std::string& TempCopy() const { return tempCopy_; }

  // Number of live bindings.
  static int32_t InstanceCount();

 private:
  void Release() noexcept;
  void* Bind(const char* name);

  void* handle_ = nullptr;
  std::string tempCopy_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t length_ = 0;
  double frameRate_ = 0.0;
  bool rgbScale_ = false;
  uint8_t pixelFormat_ = kPixelFormatRgb24;
  bool counted_ = false;

  decltype(&::OpenMPEG2File) openMPEG2File_ = nullptr;
  decltype(&::OpenMPEG2Disk) openMPEG2Disk_ = nullptr;
  decltype(&::OpenMPEG2Stream) openMPEG2Stream_ = nullptr;
  decltype(&::CloseMPEG2File) closeMPEG2File_ = nullptr;
  decltype(&::GetMPEG2FrameInfo) getMPEG2FrameInfo_ = nullptr;
  decltype(&::GetMPEG2FileInfo) getMPEG2FileInfo_ = nullptr;
  decltype(&::GetMPEG2Frame) getMPEG2Frame_ = nullptr;
  decltype(&::SkipMPEG2Frames) skipMPEG2Frames_ = nullptr;
  decltype(&::MPEG2Seek) mpeg2Seek_ = nullptr;
  decltype(&::SetMPEG2PixelFormat) setMPEG2PixelFormat_ = nullptr;
  decltype(&::SetRGBScaleFlag) setRGBScaleFlag_ = nullptr;
  decltype(&::WriteDataToFile) writeDataToFile_ = nullptr;
};

}  // namespace vexlo
