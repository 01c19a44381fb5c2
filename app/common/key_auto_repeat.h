#pragma once
// A key held down on X11 repeats as pairs of release and press. Qt marks a pair as
// auto-repeated only when the press is already queued as the release is handled, so
// many releases of a held key pass as real ones. The program's windows act when a key is
// let go, so the start-up (RunApplication) asks the X server for detectable auto-repeat
// before it makes any window: a held key then repeats as presses alone, and its one
// release comes when it is let go.
namespace vexlo {

// Asks the X server of the application's connection (when the platform is xcb) for
// detectable auto-repeat, for every window of the connection; true when it does it.
// Other platforms: nothing, false.
bool UseDetectableAutoRepeat();

}  // namespace vexlo
