#pragma once
// The save, export and Images Library commands of the main window. They slot in
// through FrameCommandHandler: the main window hands each command the capture
// context (pause, capture into CaptureBitmap, resume).
#include <functional>

#include "platform/bitmap.h"

namespace vexlo {

enum class FrameCommand {
  SaveToBmp,
  SaveToJpg,
  SaveToPng,
  SaveToGif,
  SaveToWbmp,
  SaveToImagesLibrary,
  ExportPdf,
  ExportHtmlColor,
  ExportHtmlGrayscale,
  ExportHtmlMono,
};

struct CaptureContext {
  Bitmap& captureBitmap;
  bool wasPlaying;
  // Pauses playback and copies the panel's surface into captureBitmap.
  std::function<void()> pauseAndCapture;
  // Starts playback again.
  std::function<void()> resume;
};

using FrameCommandHandler = std::function<void(FrameCommand command, CaptureContext& context)>;

}  // namespace vexlo
