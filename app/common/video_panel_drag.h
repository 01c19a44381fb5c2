#pragma once
// The drag of a video panel, which the Images Library list accepts: a MIME type of its
// own and no data (the drag's source is the panel).
#include <QMimeData>

namespace vexlo {

inline constexpr char kVideoPanelMimeType[] = "application/x-vexlo-video-panel";

// Whether a drag comes from a video panel.
inline bool IsVideoPanelDrag(const QMimeData* data) { return data && data->hasFormat(kVideoPanelMimeType); }

}  // namespace vexlo
