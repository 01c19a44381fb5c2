/*
 * Saves or loads a single item through a file stream opened for that purpose.
 */
#include "formats/gif/gif_item.h"

#include "platform/stream.h"

namespace vexlo {

void TGIFItem::SaveToFile(const std::string& path) {
  WriteFileReplacing(path, [this](Stream& stream) { SaveToStream(stream); });
}

void TGIFItem::LoadFromFile(const std::string& path) {
  FileStream stream(path, FileMode::OpenRead);
  LoadFromStream(stream);
}

}  // namespace vexlo
