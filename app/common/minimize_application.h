#pragma once
// Minimising and restoring the application as a whole: every shown top-level window
// of the program goes down together and the same set comes back. The minimise button
// of the main window uses it, and so do commands that put the program aside while a
// tool or the desktop is shown.
namespace vexlo {

// Minimises every shown, not yet minimised top-level window of the program (menus,
// hints and the splash aside) and records them.
void MinimizeApplication();

// Restores the windows MinimizeApplication recorded that are still shown; the window
// that was active when they were minimised comes back on top. When the user restores
// one of them (from the task bar), the others follow.
void RestoreApplication();

}  // namespace vexlo
