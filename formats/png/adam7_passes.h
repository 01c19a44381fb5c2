#pragma once
// Adam7 interlace geometry, from the PNG standard (ISO/IEC 15948, section 8.2): the seven passes
// with the first row, row step, first column and column step of each.

#include <array>
#include <cstdint>

namespace vexlo {

struct Adam7Pass {
  uint32_t FirstRow;
  uint32_t RowStep;
  uint32_t FirstColumn;
  uint32_t ColumnStep;
};

inline constexpr std::array<Adam7Pass, 7> kAdam7Passes = {{
    {0, 8, 0, 8},
    {0, 8, 4, 8},
    {4, 8, 0, 4},
    {0, 4, 2, 4},
    {2, 4, 0, 2},
    {0, 2, 1, 2},
    {1, 2, 0, 1},
}};

}  // namespace vexlo
