#pragma once
// The save, export and Images Library commands of the main window's menu items and
// the Save button's popup, as ids the window dispatches to its FrameCommands.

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

}  // namespace vexlo
