/*
 * Sizes a grid of equal cells and puts children in them, one axis per call. The size query and the
 * placement both take their counts from cellCounts, which for a flexible grid asks fitting how
 * many cells the group's current length holds. Placement then aligns the block of used cells and
 * gives each child its cell on that axis. Because a flexible grid filled by rows derives its row
 * count from its width, the width has to be settled before the height is asked for.
 */
#include "platform/ui/grid_layout_group.hpp"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "platform/game_object.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {
namespace {

// Rounds up, so 7 children in lines of 3 make (7 + 2) / 3 = 3 lines.
int ceilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

// A line of cells has one gap fewer than cells, so one spacing is added before dividing: length
// 320 without padding, cells of 100 and spacing 10 give 330.001 / 110, so 3. The result is at
// least 1, which keeps it usable as a divisor.
int GridLayoutGroup::fitting(int axis, float length) const {
  const auto a = static_cast<glm::length_t>(axis);
  const float step = cellSize[a] + spacing[a];
  if (step <= 0.0f) return 1;
  // A hair of slack, so cells that fit exactly are not lost to rounding.
  const float room = length - paddingTotal(axis) + spacing[a] + 0.001f;
  return std::max(1, static_cast<int>(std::floor(room / step)));
}

glm::ivec2 GridLayoutGroup::cellCounts(int n, glm::vec2 ownSize) const {
  if (n <= 0) return {0, 0};
  const int count = std::max(1, constraintCount);
  int perLine = 0;  // cells along the start axis before the next row or column begins
  switch (constraint) {
    case Constraint::FixedColumnCount:
      // Columns beyond the children are not counted, so alignment works on the cells in use.
      return {std::min(count, n), ceilDiv(n, count)};
    case Constraint::FixedRowCount:
      return {ceilDiv(n, count), std::min(count, n)};
    case Constraint::Flexible:
      break;
  }
  if (startAxis == Axis::Horizontal) {
    perLine = std::min(fitting(0, ownSize.x), n);
    return {perLine, ceilDiv(n, perLine)};
  }
  perLine = std::min(fitting(1, ownSize.y), n);
  return {ceilDiv(n, perLine), perLine};
}

AxisSizes GridLayoutGroup::ContentSizes(int axis, const LayoutContext& context) const {
  const auto a = static_cast<glm::length_t>(axis);
  const int n = static_cast<int>(layoutChildren(context).size());
  const auto span = [&](int cells) {
    return cells <= 0 ? 0.0f : static_cast<float>(cells) * cellSize[a] + static_cast<float>(cells - 1) * spacing[a];
  };
  AxisSizes sizes;
  if (constraint == Constraint::Flexible) {
    if (axis == (startAxis == Axis::Horizontal ? 0 : 1)) {
      // Along the start axis a flexible grid can be one cell thin, and would like to be square.
      sizes.min = span(std::min(n, 1));
      // Ten children prefer ceil(sqrt(10)) = 4 cells along the start axis.
      sizes.preferred = span(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    } else {
      // Across it, as many lines as the group's current length along the start axis makes.
      const glm::ivec2 counts = cellCounts(n, CanvasSizeOf(*gameObject(), context.screenSize));
      sizes.min = sizes.preferred = span(counts[a]);
    }
  } else {
    // Fixed counts do not depend on the group's size, so zero will do.
    const glm::ivec2 counts = cellCounts(n, glm::vec2(0.0f));
    sizes.min = sizes.preferred = span(counts[a]);
  }
  sizes.min += paddingTotal(axis);
  sizes.preferred += paddingTotal(axis);
  return sizes;
}

void GridLayoutGroup::ApplyLayout(int axis, const LayoutContext& context) {
  const std::vector<RectTransform*> children = layoutChildren(context);
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const auto a = static_cast<glm::length_t>(axis);
  const glm::vec2 ownSize = CanvasSizeOf(*gameObject(), context.screenSize);
  const glm::ivec2 counts = cellCounts(n, ownSize);
  const float used = static_cast<float>(counts[a]) * cellSize[a] + static_cast<float>(counts[a] - 1) * spacing[a];
  const float start = paddingBefore(axis) + (ownSize[a] - paddingTotal(axis) - used) * alignmentOn(axis);
  const int corner = static_cast<int>(startCorner);
  // Odd corner values are on the right, and values 2 and 3 are at the bottom.
  const bool fromFarEnd = axis == 0 ? corner % 2 == 1 : corner / 2 == 1;
  const int perLine = startAxis == Axis::Horizontal ? counts.x : counts.y;
  for (int i = 0; i < n; ++i) {
    const glm::ivec2 cell = startAxis == Axis::Horizontal ? glm::ivec2(i % perLine, i / perLine) : glm::ivec2(i / perLine, i % perLine);
    int index = cell[a];
    // Mirrors the cell: of 3 columns, index 0 becomes 2.
    if (fromFarEnd) index = counts[a] - 1 - index;
    PlaceAlongAxis(*children[static_cast<std::size_t>(i)], axis, start + static_cast<float>(index) * (cellSize[a] + spacing[a]), cellSize[a]);
  }
}

}  // namespace cw
