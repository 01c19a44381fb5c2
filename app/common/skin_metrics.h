#pragma once
// The sizes of the skin every skinned window shares, in pixels.

namespace vexlo {

inline constexpr int kSkinCaptionHeight = 29;  // the caption band across the top
inline constexpr int kSkinBorder = 3;          // the frame at the sides and the bottom
inline constexpr int kSkinCornerSize = 5;      // the rounded top corners (ShapeWindow's radius)
// Glyph buttons of the caption band: 19 x 19 at this distance from the band's top, one
// every kSkinButtonStep pixels leftwards from the border.
inline constexpr int kSkinButtonTop = 5;
inline constexpr int kSkinButtonStep = 22;

}  // namespace vexlo
