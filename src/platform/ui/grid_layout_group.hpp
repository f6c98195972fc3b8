#pragma once
// A grid of equal cells (a level select, a shop): children fill the cells one after another,
// along rows (startAxis Horizontal) or columns, from the start corner. With a fixed column or
// row count the grid has that many; flexible, as many columns and rows as fit the group. The
// block of used cells is aligned inside the padding by childAlignment.
#include "platform/ui/layout_group.hpp"

namespace cw {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  AxisSizes ContentSizes(int axis, const LayoutContext& context) const override;
  void ApplyLayout(int axis, const LayoutContext& context) override;

 private:
  // Columns (x) and rows (y) in use for n children in a group of that size.
  glm::ivec2 cellCounts(int n, glm::vec2 ownSize) const;
  // Cells of the axis that fit in that length.
  int fitting(int axis, float length) const;
};

}  // namespace cw
