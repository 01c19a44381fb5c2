#pragma once
// What a GIF picture keeps of its painters: the drawing options, the locked
// list of the painters drawing it and the paint event type they fire.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vexlo {

class TGIFPainter;

// Bits of TGIFPicture::PaintFlags.
namespace PaintFlag {
inline constexpr uint16_t Asynchronous = 0x0001;  // painters run in threads of their own
inline constexpr uint16_t Transparent = 0x0002;   // transparent frames are drawn through their mask
inline constexpr uint16_t Animate = 0x0004;       // a picture of several frames is drawn by a painter
inline constexpr uint16_t Loop = 0x0008;          // a painter repeats the frames
inline constexpr uint16_t LoopForever = 0x0010;   // whatever the loop count
inline constexpr uint16_t Validate = 0x0020;      // a painter checks its target before composing a frame
inline constexpr uint16_t Direct = 0x0040;        // a painter paints on the destination, not ImageBitmap
inline constexpr uint16_t ClearFirst = 0x0080;    // the first frame of a pass starts on the backdrop
inline constexpr uint16_t Tile = 0x0100;          // frames and ImageBitmap repeat over the destination
inline constexpr uint16_t Dither = 0x0200;        // render for palette displays
inline constexpr uint16_t AutoDither = 0x0400;    // dither only on displays of 8 bits or fewer
}  // namespace PaintFlag

// A paint event, called with the painter as sender.
using PaintEvent = std::function<void(TGIFPainter& sender)>;

// The lock is recursive: the main thread holds it in Draw while it runs the
// painters' synchronised steps, and a painter's detaching takes it again there.
struct TGIFPainterList {
  std::recursive_mutex Lock;
  std::vector<TGIFPainter*> Items;
};

}  // namespace vexlo
