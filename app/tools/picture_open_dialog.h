#pragma once
// The picture open dialog of the crop and resize tools: a file dialog for one existing
// file, starting in a given folder, with the filters of every registered picture format
// and the preview of the file under the cursor beside the list.
#include <QFileDialog>
#include <string>

#include "app/tools/picture_preview.h"

namespace vexlo {

class PictureOpenDialog : public QFileDialog {
 public:
  PictureOpenDialog(QWidget* parent, const QString& folder, const QString& qtFilters);
  PicturePreview* Preview() const { return preview_; }

 private:
  PicturePreview* preview_;
};

// Runs the dialog; the chosen path, or "" for a cancel.
std::string RunPictureOpenDialog(const std::string& folder, const std::string& qtFilters);

}  // namespace vexlo
