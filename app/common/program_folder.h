#pragma once
// The folder of the running program file, with a trailing '/'.
#include <string>

namespace vexlo {

// Folder of /proc/self/exe with a trailing '/'; empty when it cannot be read.
const std::string& ProgramFolder();

// Path with a '/' appended when it is not empty and does not end with one. The name is
// the one the program's units know this helper by; the separator on Linux is '/'.
std::string AppendBackslash(const std::string& path);

}  // namespace vexlo
