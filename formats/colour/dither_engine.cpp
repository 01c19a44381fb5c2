/*
 * Dither engines for a row-by-row serpentine walk. The base engine only maps each colour through
 * the lookup. The error engines add the rounded error stored for the pixel, clamp, map, spread the
 * new error and step the column, and their EndRow readies the error storage for the next row
 * before flipping the direction. Floyd-Steinberg keeps one error row with running sums; the kernel
 * engines keep rolling rows filled from a weight table.
 */
#include "formats/colour/dither_engine.h"

#include <algorithm>

namespace vexlo {

namespace {
int32_t Clamp255(int32_t v) { return std::clamp<int32_t>(v, 0, 255); }
}  // namespace

TDitherEngine::TDitherEngine(int rowWidth, TColorLookup* lookup)
    : Lookup_(lookup), RowWidth_(rowWidth) {}

uint8_t TDitherEngine::DitherPixel(int R, int G, int B, uint8_t& outR, uint8_t& outG,
                                   uint8_t& outB) {
  const uint8_t index = Lookup_->MapColor(R, G, B, outR, outG, outB);
  AdvanceColumn();
  return index;
}

void TDitherEngine::EndRow() {
  // Flips the walking direction and puts the column where the next row starts: 0 going right,
  // RowWidth - 1 going left.
  Step_ = -Step_;
  Column_ = Step_ == 1 ? 0 : RowWidth_ - 1;
}

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int rowWidth, TColorLookup* lookup)
    : TDitherEngine(rowWidth, lookup) {
  // The two extra cells give the walk room at both row ends; all cells start at zero.
  for (auto& row : ErrRow_) row.assign(static_cast<size_t>(rowWidth) + 2, 0);
}

uint8_t TFloydSteinbergDitherer::DitherPixel(int R, int G, int B, uint8_t& outR, uint8_t& outG,
                                             uint8_t& outB) {
  const int in[3] = {R, G, B};
  for (int c = 0; c < 3; ++c)
    Carry_[c] = Clamp255(in[c] + (ErrRow_[c][ErrCell_[c]] + Carry_[c] + 8) / 16);
  const uint8_t index = TDitherEngine::DitherPixel(Carry_[0], Carry_[1], Carry_[2], outR, outG, outB);
  const int chosen[3] = {outR, outG, outB};
  for (int c = 0; c < 3; ++c) {
    const int32_t e = Carry_[c] - chosen[c];
    // Each written cell ends as e(i-2) + 5e(i-1) + 3e(i) through the pending sums; errors 4, 2, 1
    // give 4 + 10 + 3 = 17.
    ErrRow_[c][ErrCell_[c]] = BelowBehind_[c] + 3 * e;
    BelowBehind_[c] = Below_[c] + 5 * e;
    Below_[c] = e;
    Carry_[c] = 7 * e;
    ErrCell_[c] += Step_;
  }
  return index;
}

void TFloydSteinbergDitherer::EndRow() {
  for (int c = 0; c < 3; ++c) {
    // Flushes the last pending sum into the cell past the row and clears the sums, so no error
    // crosses from one row's end to the next row's start.
    ErrRow_[c][ErrCell_[c]] = BelowBehind_[c];
    Carry_[c] = Below_[c] = BelowBehind_[c] = 0;
  }
  TDitherEngine::EndRow();
  // The next row reads cells from the end it starts at: 0 going right, RowWidth + 1 going left.
  for (int c = 0; c < 3; ++c) ErrCell_[c] = Step_ == 1 ? 0 : RowWidth_ + 1;
}

TKernelDitherer::TKernelDitherer(int rowWidth, TColorLookup* lookup, int rows, int pad)
    : TDitherEngine(rowWidth, lookup), Rows_(rows), Pad_(pad) {
  for (auto& channel : ErrRows_)
    channel.assign(rows, std::vector<int32_t>(static_cast<size_t>(rowWidth) + 2 * pad, 0));
}

int32_t& TKernelDitherer::CellAt(int channel, int row, int offset) {
  return ErrRows_[channel][row][Column_ + Pad_ + offset];
}

uint8_t TKernelDitherer::DitherPixel(int R, int G, int B, uint8_t& outR, uint8_t& outG,
                                     uint8_t& outB) {
  const int in[3] = {R, G, B};
  int32_t corrected[3];
  for (int c = 0; c < 3; ++c)
    corrected[c] = Clamp255(in[c] + (CellAt(c, 0, 0) + Divisor_ / 2) / Divisor_);
  // The kernel sits around the pixel's own column: spread, then move on.
  const uint8_t index = Lookup_->MapColor(corrected[0], corrected[1], corrected[2], outR, outG, outB);
  const int chosen[3] = {outR, outG, outB};
  for (int c = 0; c < 3; ++c) {
    const int32_t e = corrected[c] - chosen[c];
    if (e != 0) Spread(c, e);
  }
  AdvanceColumn();
  return index;
}

void TKernelDitherer::SpreadKernel(int channel, int32_t e, const DitherWeight* kernel, size_t count) {
  for (size_t i = 0; i < count; ++i)
    CellAt(channel, kernel[i].row, kernel[i].offset * Step_) += kernel[i].weight * e;
}

void TKernelDitherer::EndRow() {
  for (auto& channel : ErrRows_) {
    std::fill(channel[0].begin(), channel[0].end(), 0);
    // Clears the finished current row and rotates it to the back, so row 1 becomes current and a
    // zeroed row becomes the deepest.
    std::rotate(channel.begin(), channel.begin() + 1, channel.end());
  }
  TDitherEngine::EndRow();
}

namespace {
// Each divisor set below equals the sum of its kernel's weights: Stucki 42, Sierra 32, JaJuNi 48,
// SteveArche 200, Burkes 32.
constexpr DitherWeight kStucki[] = {
    {0, 1, 8},  {0, 2, 4},                                               //
    {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},            //
    {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}};
constexpr DitherWeight kSierra[] = {
    {0, 1, 5},  {0, 2, 3},                                               //
    {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},            //
    {2, -1, 2}, {2, 0, 3},  {2, 1, 2}};
constexpr DitherWeight kJaJuNi[] = {
    {0, 1, 7},  {0, 2, 5},                                               //
    {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},            //
    {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}};
constexpr DitherWeight kSteveArche[] = {
    {0, 2, 32},                                                          //
    {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16},                    //
    {2, -2, 12}, {2, 0, 26},  {2, 2, 12},                                //
    {3, -3, 5},  {3, -1, 12}, {3, 1, 12}, {3, 3, 5}};
constexpr DitherWeight kBurkes[] = {
    {0, 1, 8},  {0, 2, 4},                                               //
    {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}};
}  // namespace

TStuckiDitherer::TStuckiDitherer(int rowWidth, TColorLookup* lookup) : T5by3Ditherer(rowWidth, lookup) {
  Divisor_ = 42;
}
void TStuckiDitherer::Spread(int channel, int32_t e) {
  SpreadKernel(channel, e, kStucki, std::size(kStucki));
}

TSierraDitherer::TSierraDitherer(int rowWidth, TColorLookup* lookup) : T5by3Ditherer(rowWidth, lookup) {
  Divisor_ = 32;
}
void TSierraDitherer::Spread(int channel, int32_t e) {
  SpreadKernel(channel, e, kSierra, std::size(kSierra));
}

TJaJuNiDitherer::TJaJuNiDitherer(int rowWidth, TColorLookup* lookup) : T5by3Ditherer(rowWidth, lookup) {
  Divisor_ = 48;
}
void TJaJuNiDitherer::Spread(int channel, int32_t e) {
  SpreadKernel(channel, e, kJaJuNi, std::size(kJaJuNi));
}

TSteveArcheDitherer::TSteveArcheDitherer(int rowWidth, TColorLookup* lookup)
    : TKernelDitherer(rowWidth, lookup, 4, 3) {
  Divisor_ = 200;
}
void TSteveArcheDitherer::Spread(int channel, int32_t e) {
  SpreadKernel(channel, e, kSteveArche, std::size(kSteveArche));
}

TBurkesDitherer::TBurkesDitherer(int rowWidth, TColorLookup* lookup)
    : TKernelDitherer(rowWidth, lookup, 2, 2) {
  Divisor_ = 32;
}
void TBurkesDitherer::Spread(int channel, int32_t e) {
  SpreadKernel(channel, e, kBurkes, std::size(kBurkes));
}

std::unique_ptr<TDitherEngine> MakeDitherEngine(int ditherMethod, int rowWidth, TColorLookup* lookup) {
  // Any other number, negatives included, gives null; the caller owns the engine but not the
  // lookup.
  switch (ditherMethod) {
    case 0: return std::make_unique<TDitherEngine>(rowWidth, lookup);
    case 1: return std::make_unique<TFloydSteinbergDitherer>(rowWidth, lookup);
    case 2: return std::make_unique<TStuckiDitherer>(rowWidth, lookup);
    case 3: return std::make_unique<TSierraDitherer>(rowWidth, lookup);
    case 4: return std::make_unique<TJaJuNiDitherer>(rowWidth, lookup);
    case 5: return std::make_unique<TSteveArcheDitherer>(rowWidth, lookup);
    case 6: return std::make_unique<TBurkesDitherer>(rowWidth, lookup);
    default: return nullptr;
  }
}

}  // namespace vexlo
