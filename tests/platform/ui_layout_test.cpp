/*
 * Checks the geometry beneath the widgets: how anchors, pivot and size delta give a rectangle, how
 * a canvas picks its scale, and how positions, scales and group states pass from parent to child.
 * The first two tests use a bare RectTransform and Canvas without an engine; the others build
 * small trees on the shared fixture. ScreenRectOf and CanvasScaleOf take the screen size as an
 * argument, so a test can ask about another resolution without changing the engine's own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

TEST(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
  const UiRect parent{{0.0f, 0.0f}, {400.0f, 200.0f}};
  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    UiRect expected;
  };
  // The anchors pick a part of the parent, the size delta is added to that part's size, and the
  // pivot is the point the position moves. With the top-right anchor at (400, 200) and the same
  // pivot, (-5, -5) puts the upper corner at (395, 195) and the lower one 50 back, at (345, 145).
  // Stretched with (-20, -10), the size is 380 x 190, centred in the parent.
  const Case cases[] = {
      {"fixed size at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{150, 75}, {250, 125}}},
      {"bottom-left corner, pivot at its own corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {{10, 20}, {40, 60}}},
      {"top-right anchor, pivot top-right, moved in", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {{345, 145}, {395, 195}}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {400, 200}}},
      {"stretched and inset by a negative delta", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {{10, 5}, {390, 195}}},
      {"right half, stretched in height", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{200, 0}, {400, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // It belongs to no game object: RectIn works from its own fields and the parent rectangle
    // passed in.
    auto rect = std::make_unique<RectTransform>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->anchoredPosition = c.position;
    rect->sizeDelta = c.sizeDelta;
    const UiRect got = rect->RectIn(parent);
    EXPECT_EQ(got.min, c.expected.min);
    EXPECT_EQ(got.max, c.expected.max);
  }
}

TEST(CanvasTest, ScaleFollowsTheReferenceResolutionBetweenWidthAndHeight) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  };
  // A match of 0 follows the width and 1 the height. At 640 x 720 those ratios are 0.5 and 1. At
  // 2560 x 720 they are 2 and 1, and half way between in log space is the square root of 2. A
  // width of 0 has no usable logarithm, so 1 is expected.
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f},   {{2560, 1440}, 0.5f, 2.0f}, {{1920, 1080}, 0.5f, 1.5f},
      {{640, 720}, 0.0f, 0.5f},    {{640, 720}, 1.0f, 1.0f},
      // Twice as wide and as high as the reference in log space: the geometric mean.
      {{2560, 720}, 0.5f, 1.41421356f},
      {{0, 720}, 0.5f, 1.0f},  // a minimised window keeps a usable scale
  };
  Canvas canvas;
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

TEST_F(UiTest, NestedElementsLandOnScreenInCanvasUnitsTimesTheScale) {
  GameObject* root = canvas();
  GameObject* panel = engine.CreateObject("Panel", root);
  auto* panelRect = panel->AddComponent<RectTransform>();
  // In canvas units the panel's right edge is 1280 - 100 = 1180 and its left edge 880, with y
  // 50..250. The doubled screen turns that into 1760..2360 and 100..500.
  panelRect->Place({1.0f, 0.0f}, {1.0f, 0.0f}, {-100.0f, 50.0f}, {300.0f, 200.0f});
  GameObject* inner = engine.CreateObject("Inner", panel);
  // An inset of 10 units on each side, which is 20 pixels at scale 2.
  inner->AddComponent<RectTransform>()->Stretch(10.0f);
  GameObject* bare = engine.CreateObject("Bare", inner);

  const glm::vec2 doubled(2560.0f, 1440.0f);
  const UiRect panelOnScreen = ScreenRectOf(*panel, doubled);
  EXPECT_EQ(panelOnScreen.min, glm::vec2(2560 - 200 - 600, 100));
  EXPECT_EQ(panelOnScreen.max, glm::vec2(2560 - 200, 500));
  const UiRect innerOnScreen = ScreenRectOf(*inner, doubled);
  EXPECT_EQ(innerOnScreen.min, panelOnScreen.min + glm::vec2(20.0f));
  EXPECT_EQ(innerOnScreen.max, panelOnScreen.max - glm::vec2(20.0f));
  // Without a RectTransform an object shares its parent's rectangle.
  EXPECT_EQ(ScreenRectOf(*bare, doubled).min, innerOnScreen.min);
  EXPECT_FLOAT_EQ(CanvasScaleOf(*bare, doubled), 2.0f);
}

TEST_F(UiTest, AScaledElementShrinksWithEverythingBelowAboutItsPivotAndIsHitWhereItIsDrawn) {
  GameObject* root = canvas();
  GameObject* window = engine.CreateObject("Window", root);
  window->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 200.0f});
  window->AddComponent<UiImage>();
  GameObject* corner = box(window, {0, 0}, {100, 50}, "Corner");
  GameObject* label = engine.CreateObject("Label", corner);
  auto* text = label->AddComponent<TextLabel>();
  text->text = "Ok";
  text->fontSize = 40.0f;
  // Measures the label as drawn, from the leftmost to the rightmost edge of its quads, so it
  // catches a scale that reaches the rectangles but not the glyphs.
  const auto labelWidth = [this, text] {
    float lo = 1e9f, hi = -1e9f;
    for (const UiQuad& q : ui().BuildDrawList().quads) {
      if (q.source != text) continue;
      lo = std::min(lo, q.position[0].x);
      hi = std::max(hi, q.position[2].x);
    }
    return hi - lo;
  };
  const glm::vec2 screen(1280, 720);
  const float fullWidth = labelWidth();
  EXPECT_EQ(ScreenRectOf(*window, screen).min, glm::vec2(440, 260));

  // The window spans 440..840 by 260..460; halved about its centre (640, 360) it spans 540..740 by
  // 310..410. The corner box shrinks from 100 x 50 to 50 x 25.
  window->transform().SetLocalScale(glm::vec3(0.5f, 0.5f, 1.0f));
  EXPECT_EQ(ScreenRectOf(*window, screen).min, glm::vec2(540, 310)) << "about its centre";
  EXPECT_EQ(ScreenRectOf(*window, screen).max, glm::vec2(740, 410));
  EXPECT_EQ(ScreenRectOf(*corner, screen).min, glm::vec2(540, 310)) << "children come along";
  EXPECT_EQ(ScreenRectOf(*corner, screen).max, glm::vec2(590, 335));
  EXPECT_FLOAT_EQ(CanvasScaleOf(*label, screen), 0.5f);
  EXPECT_FLOAT_EQ(CanvasScaleOf(*label, screen * 2.0f), 1.0f) << "times the canvas's scale";
  EXPECT_NEAR(labelWidth(), fullWidth * 0.5f, 1.0f) << "text shrinks with its window";
  EXPECT_EQ(ui().Raycast({450, 270}, screen), nullptr) << "inside the unscaled window only";
  // x 600 is right of the corner box, which ends at 590, so the window's own picture is hit.
  EXPECT_EQ(ui().Raycast({600, 360}, screen), window->GetComponent<UiImage>());

  // Together with the window's half, the factors become 1 and 0.25: the box is 100 x 12.5 and
  // grows from its unmoved lower-left corner. Text takes one factor for both axes, the smaller.
  corner->transform().SetLocalScale(glm::vec3(2.0f, 0.5f, 1.0f));
  EXPECT_EQ(ScreenRectOf(*corner, screen).max, glm::vec2(640, 322.5f)) << "scales multiply; a corner pivot stays put";
  EXPECT_FLOAT_EQ(CanvasScaleOf(*label, screen), 0.25f) << "the smaller axis";

  // A window animated from nothing collapses onto its pivot, children and all.
  window->transform().SetLocalScale(glm::vec3(0.0f));
  for (GameObject* o : {window, corner, label}) {
    EXPECT_EQ(ScreenRectOf(*o, screen).min, glm::vec2(640, 360)) << o->name();
    EXPECT_EQ(ScreenRectOf(*o, screen).max, glm::vec2(640, 360)) << o->name();
  }
  EXPECT_EQ(CanvasScaleOf(*label, screen), 0.0f);
}

TEST_F(UiTest, CanvasGroupsCombineDownTheHierarchy) {
  GameObject* root = canvas();
  auto* outer = root->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  GameObject* child = box(root, {0, 0}, {10, 10});
  auto* inner = child->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  inner->interactable = false;
  // Alphas multiply, 0.5 * 0.5, and one group that forbids interaction is enough. The root is
  // untouched, since a state is gathered from an object and those above it.
  EXPECT_FLOAT_EQ(GroupStateOf(*child).alpha, 0.25f);
  EXPECT_FALSE(GroupStateOf(*child).interactable);
  EXPECT_TRUE(GroupStateOf(*root).interactable);
  // A disabled group says nothing.
  inner->SetEnabled(false);
  EXPECT_TRUE(GroupStateOf(*child).interactable);
  EXPECT_FLOAT_EQ(GroupStateOf(*child).alpha, 0.5f);
}

}  // namespace
}  // namespace cw::test
