/*
 * Decides whether a picture may be dropped, asking only when it was modified.
 */
#include "app/tools/tool_close_rule.h"

namespace vexlo {

bool MayLetPictureGo(bool modified, const std::function<ChangeAnswer()>& ask, const std::function<bool()>& save) {
  if (!modified) return true;
  // A missing ask counts as Cancel, so the picture is kept.
  switch (ask ? ask() : ChangeAnswer::Cancel) {
    case ChangeAnswer::No: return true;
    case ChangeAnswer::Cancel: return false;
    case ChangeAnswer::Yes: return save && save();
  }
  return false;
}

}  // namespace vexlo
