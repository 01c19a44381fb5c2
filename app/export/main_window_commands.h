#pragma once
// Qt glue: puts the save and export commands behind the main window's menu items,
// with Qt's save dialog and question box. Compiled into the program, not into
// vexlo_frame_writers.
#include "app/export/frame_commands.h"
#include "app/mainwindow/frame_commands.h"

namespace vexlo {

class TVexlo_MainForm;

// Sets form's frame command handler. Save and export commands run FrameCommands;
// any other command goes to previous (which may be empty). A write error is
// rethrown as vexlo::Exception, so the window's command runner shows it and
// playback stays paused. Members of ui that are set replace the Qt save dialog,
// the overwrite question and the error report (tests run them headless).
void InstallFrameCommands(TVexlo_MainForm& form, FrameCommandHandler previous = {}, FrameCommandUi ui = {});

}  // namespace vexlo
