#pragma once
// The crop and resize tools' share of the start-up: both register "psd" and "pdd" again
// for TQXPSDGraphic, described as "Photoshop Image File", which is how the tools' open
// dialog names them.
namespace vexlo {

void RegisterToolPictureFormats();
// Removes TQXPSDGraphic from the picture registry again (every extension it has).
void UnregisterToolPictureFormats();

}  // namespace vexlo
