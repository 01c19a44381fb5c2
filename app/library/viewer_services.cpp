/*
 * Pairs the given message handler with the program's default picture save UI.
 */
#include "app/library/viewer_services.h"

#include "app/common/picture_save_dialog.h"

namespace vexlo {

ViewerServices DefaultViewerServices(WindowMessageHandler sendMessage) {
  return ViewerServices{std::move(sendMessage), DefaultPictureSaveUi()};
}

}  // namespace vexlo
