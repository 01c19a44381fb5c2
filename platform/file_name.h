#pragma once
// File-name helpers with the platform's rules ('/' separates folders).
#include <string>

namespace vexlo {

// The extension of the file name from its last dot, dot included ("frame.BMP"
// gives ".BMP", "x." gives ".", "frame" and "a.b/frame" give "").
std::string ExtractFileExt(const std::string& path);
// The text after the last '/'.
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last '/' ("" when there is none).
std::string ExtractFilePath(const std::string& path);
// Path with its extension (as ExtractFileExt finds it) replaced by Ext.
std::string ChangeFileExt(const std::string& path, const std::string& ext);

}  // namespace vexlo
