/*
 * Splits '/'-separated paths into folder, name and extension; a dot starts the extension only when
 * it follows the last '/'.
 */
#include "platform/file_name.h"

namespace vexlo {

namespace {

// Position of the extension's dot, or npos.
size_t ExtDot(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder name, so "a.b/frame" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

}  // namespace

std::string ExtractFileExt(const std::string& path) {
  size_t dot = ExtDot(path);
  return dot == std::string::npos ? "" : path.substr(dot);
}

std::string ExtractFileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  size_t dot = ExtDot(path);
  // With no extension, Ext is simply appended.
  return (dot == std::string::npos ? path : path.substr(0, dot)) + ext;
}

}  // namespace vexlo
