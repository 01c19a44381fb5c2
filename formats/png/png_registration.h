#pragma once
// Start-up and shut-down of the PNG unit: the chunk classes and the picture registry entry for
// "PNG" ("Portable Network Graphics"). Call from the main thread.

namespace vexlo {

void RegisterPNGFormat();
void UnregisterPNGFormat();

}  // namespace vexlo
