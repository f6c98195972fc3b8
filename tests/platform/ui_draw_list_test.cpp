/*
 * Checks the list of textured quads the UI builds for drawing: their corners, texture coordinates,
 * colours and order. Tests place pictures and labels on canvases, change their fields and build
 * the list again, so fill, slicing, clipping, sort order and text effects show up as plain
 * numbers. Positions are in screen pixels with y upward, while texture v runs downward, so a
 * picture's bottom edge has v = 1. The default screen is 1280 x 720, and a build for twice that
 * size doubles the canvas scale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/common.hpp>

#include "platform/ui/button.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/text_label.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

// Takes all four corners into account, because in a radial fill the lowest and highest values need
// not sit at fixed corner indices.
glm::vec2 low(const UiQuad& q) { return glm::min(glm::min(q.position[0], q.position[1]), glm::min(q.position[2], q.position[3])); }
glm::vec2 high(const UiQuad& q) { return glm::max(glm::max(q.position[0], q.position[1]), glm::max(q.position[2], q.position[3])); }

TEST_F(UiTest, FilledImagesDrawOnlyTheirShareWithMatchingTextureCoordinates) {
  // The picture covers x 100..300 and y 100..200, so a quarter of its width is 50 pixels and half
  // its height is 50 as well.
  UiImage* image = box(canvas(), {100, 100}, {200, 100})->GetComponent<UiImage>();
  image->type = ImageType::Filled;
  struct Case {
    const char* what;
    FillMethod method;
    int origin;
    float amount;
    glm::vec2 min, max;      // of the drawn rectangle
    glm::vec2 uvBottomLeft;  // texture coordinate at its bottom-left corner
    glm::vec2 uvTopRight;
  };
  const Case cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {100, 100}, {150, 200}, {0, 1}, {0.25f, 0}},
      {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {250, 100}, {300, 200}, {0.75f, 1}, {1, 0}},
      {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, {100, 100}, {300, 150}, {0, 1}, {1, 0.5f}},
      {"vertical from the top", FillMethod::Vertical, 1, 0.5f, {100, 150}, {300, 200}, {0, 0.5f}, {1, 0}},
      {"amount above 1 is whole", FillMethod::Horizontal, 0, 3.0f, {100, 100}, {300, 200}, {0, 1}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One image serves all the cases, so each case sets all three fill fields and nothing carries
    // over from the one before.
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    const auto& quads = ui().BuildDrawList().quads;
    ASSERT_EQ(quads.size(), 1u);
    // Corner 0 is the bottom left and corner 2 the top right. A fill from the right starts at x
    // 250 with u 0.75, so the texture is cut off, not squeezed.
    EXPECT_EQ(quads[0].position[0], c.min);
    EXPECT_EQ(quads[0].position[2], c.max);
    EXPECT_EQ(quads[0].uv[0], c.uvBottomLeft);
    EXPECT_EQ(quads[0].uv[2], c.uvTopRight);
  }
  // An empty fill yields no quad at all, rather than one of zero size.
  image->fillAmount = 0.0f;
  EXPECT_TRUE(ui().BuildDrawList().quads.empty());
}

TEST_F(UiTest, RadialFillSweepsClockwiseFromTheTopOneQuarterPerQuad) {
  // At the origin with sides of 100, so a corner's texture coordinate is simply its position
  // divided by 100, with v turned over.
  UiImage* image = box(canvas(), {0, 0}, {100, 100})->GetComponent<UiImage>();
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Radial360;
  struct Case {
    float amount;
    std::size_t quads;
    glm::vec2 min, max;  // bounds of everything drawn
  };
  // A quad covers at most a quarter turn, so their number is four times the amount, rounded up:
  // 0.125 gives one, 0.75 gives three. An eighth of a turn ends exactly at the square's corner,
  // which is why its bounds already equal those of the full quarter.
  const Case cases[] = {
      {0.125f, 1, {50, 50}, {100, 100}},  // to the top-right corner
      {0.25f, 1, {50, 50}, {100, 100}},
      {0.5f, 2, {50, 0}, {100, 100}},     // the right half
      {0.75f, 3, {0, 0}, {100, 100}},
      {1.0f, 4, {0, 0}, {100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    image->fillAmount = c.amount;
    const auto& quads = ui().BuildDrawList().quads;
    ASSERT_EQ(quads.size(), c.quads);
    // Start values beyond any real corner, so the first quad replaces both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const UiQuad& q : quads) {
      lo = glm::min(lo, low(q));
      hi = glm::max(hi, high(q));
      for (std::size_t i = 0; i < 4; ++i) {
        // Every corner shows the texture where it lies: u with x, v against y.
        EXPECT_NEAR(q.uv[i].x, q.position[i].x / 100.0f, 1e-5f);
        EXPECT_NEAR(q.uv[i].y, 1.0f - q.position[i].y / 100.0f, 1e-5f);
      }
    }
    EXPECT_NEAR(lo.x, c.min.x, 1e-3f);
    EXPECT_NEAR(lo.y, c.min.y, 1e-3f);
    EXPECT_NEAR(hi.x, c.max.x, 1e-3f);
    EXPECT_NEAR(hi.y, c.max.y, 1e-3f);
  }
  image->fillClockwise = false;
  image->fillAmount = 0.5f;
  // Half a turn takes two quads; the second must end at the middle line, x 50, where a clockwise
  // fill would reach 100.
  EXPECT_NEAR(high(ui().BuildDrawList().quads[1]).x, 50.0f, 1e-3f) << "counter-clockwise fills the left half";
}

TEST_F(UiTest, QuadsAreClippedToTheScreenWithTheirTextureCoordinates) {
  GameObject* root = canvas();
  // The picture spans x -100..100 and y 600..800, so the screen keeps its right half and its lower
  // 120 pixels. That gives u = 100/200 = 0.5 at the left edge and v = 1 - 120/200 = 0.4 at the
  // top.
  box(root, {-100, 600}, {200, 200}, "Corner");
  // Entirely off the screen, so it adds no quad.
  box(root, {2000, 2000}, {10, 10}, "Away");
  const auto& quads = ui().BuildDrawList().quads;
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].position[0], glm::vec2(0, 600));
  EXPECT_EQ(quads[0].position[2], glm::vec2(100, 720));
  EXPECT_EQ(quads[0].uv[0], glm::vec2(0.5f, 1.0f));
  EXPECT_FLOAT_EQ(quads[0].uv[2].x, 1.0f);
  EXPECT_FLOAT_EQ(quads[0].uv[2].y, 0.4f);
}

TEST_F(UiTest, DrawOrderFollowsCanvasesThenHierarchyAndColoursCarryTintsAndGroupAlpha) {
  // The canvas with the higher sort order is made first, so drawing in order of creation would
  // fail the test.
  GameObject* top = canvas(2);
  GameObject* bottom = canvas(1);
  GameObject* second = box(top, {0, 0}, {10, 10}, "Second");
  GameObject* first = box(bottom, {0, 0}, {10, 10}, "First");
  GameObject* child = box(second, {0, 0}, {5, 5}, "Child");
  // The group's alpha reaches all the way down to the grandchild, whereas the red set on "Second"
  // stays with that picture: the child's expected colour has no red tint in it.
  top->AddComponent<CanvasGroup>()->alpha = 0.5f;
  second->GetComponent<UiImage>()->color = {1, 0, 0, 1};
  auto* button = child->AddComponent<Button>();
  button->interactable = false;
  box(bottom, {0, 0}, {10, 10}, "Invisible")->GetComponent<UiImage>()->color.a = 0.0f;

  const auto& quads = ui().BuildDrawList().quads;
  ASSERT_EQ(quads.size(), 3u) << "fully transparent pictures are left out";
  EXPECT_EQ(quads[0].source->gameObject(), first);
  EXPECT_EQ(quads[1].source->gameObject(), second);
  EXPECT_EQ(quads[2].source->gameObject(), child);
  EXPECT_EQ(quads[1].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(quads[2].color, button->disabledColor * glm::vec4(1, 1, 1, 0.5f));
}

TEST_F(UiTest, ACanvasInsideAnotherDrawsItsTreeInItsOwnTurnAndChangesKeepTheOrder) {
  GameObject* back = canvas(0);
  GameObject* front = canvas(3);
  GameObject* a = box(back, {0, 0}, {10, 10}, "A");
  GameObject* inner = box(a, {0, 0}, {10, 10}, "Inner");
  auto* innerCanvas = inner->AddComponent<Canvas>();
  // By hierarchy alone "Inner" would come between A and B. As a canvas of order 5 it leaves the
  // turn of its outer canvas and draws after the canvas of order 3.
  innerCanvas->sortOrder = 5;
  box(inner, {0, 0}, {5, 5}, "Inner child");
  GameObject* b = box(back, {0, 0}, {10, 10}, "B");
  box(front, {0, 0}, {10, 10}, "F");
  // Has no canvas above it, so it must not appear in any of the lists.
  box(nullptr, {0, 0}, {10, 10}, "Outside every canvas");
  const auto drawn = [this] {
    std::vector<std::string> names;
    for (const Graphic* g : ui().GraphicsInDrawOrder()) names.push_back(g->gameObject()->name());
    return names;
  };
  EXPECT_EQ(drawn(), (std::vector<std::string>{"A", "B", "F", "Inner", "Inner child"}));

  innerCanvas->SetEnabled(false);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"A", "B", "F"})) << "a switched-off canvas still bounds its tree";
  innerCanvas->SetEnabled(true);
  // Switching a picture off and on must return it to its place in the hierarchy, not append it at
  // the end.
  a->GetComponent<UiImage>()->SetEnabled(false);
  a->GetComponent<UiImage>()->SetEnabled(true);
  // B now belongs to the front canvas as its last child, so it follows F.
  b->SetParent(front);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"A", "F", "B", "Inner", "Inner child"}));
}

TEST_F(UiTest, LabelsDrawOneAtlasQuadPerVisibleCharacterScaledWithTheCanvas) {
  GameObject* object = engine.CreateObject("Label", canvas());
  object->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {10, 10}, {400, 60});
  auto* label = object->AddComponent<TextLabel>();
  label->text = "Уровень 1";
  label->fontSize = 30.0f;
  ASSERT_NE(ui().font(), nullptr);
  const auto& quads = ui().BuildDrawList().quads;
  // Nine characters, of which the space draws nothing. The Cyrillic letters take two bytes each in
  // UTF-8, so counting bytes would give more quads.
  ASSERT_EQ(quads.size(), 8u);
  for (const UiQuad& q : quads) EXPECT_EQ(q.texture, ui().font()->atlas());
  // From the left edge of the first glyph to the right edge of the last; this relies on the quads
  // following the text.
  const float width = high(quads.back()).x - low(quads.front()).x;
  const float doubledWidth = [&] {
    const auto& big = ui().BuildDrawList({2560, 1440}).quads;
    return high(big.back()).x - low(big.front()).x;
  }();
  EXPECT_NEAR(doubledWidth, 2 * width, 1.0f);
}

// The cuts between the parts of a sliced picture, from the quads drawn.
struct Cuts {
  std::size_t quads = 0;
  std::vector<float> xs, ys;
};
// Gathers the distinct x and y values of the corners. Nine parts in a grid share their edges, so
// they leave four values on each axis.
Cuts cutsOf(const std::vector<UiQuad>& quads) {
  Cuts cuts;
  cuts.quads = quads.size();
  for (const UiQuad& q : quads) {
    for (const glm::vec2& p : q.position) {
      cuts.xs.push_back(p.x);
      cuts.ys.push_back(p.y);
    }
  }
  for (auto* list : {&cuts.xs, &cuts.ys}) {
    std::sort(list->begin(), list->end());
    // Removing repeats needs the sorted order and compares exactly. Neighbouring parts must
    // therefore agree on their shared edge to the last bit, or the list grows by an entry.
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  return cuts;
}

TEST_F(UiTest, SlicedImagesKeepTheirCornersStretchTheEdgesAndFillTheCentre) {
  GameObject* object = box(canvas(), {100, 100}, {300, 200});
  auto* image = object->GetComponent<UiImage>();
  image->type = ImageType::Sliced;
  image->sprite.pixelSize = {64, 64};
  image->sprite.border = {16, 8, 16, 24};  // left, bottom, right, top
  struct Case {
    const char* what;
    glm::vec2 size;
    float multiplier;
    glm::vec2 screen;
    bool fillCenter;
    std::size_t quads;
    std::vector<float> xs, ys;
  };
  // The picture covers 100..400 by 100..300, so borders of 16 left and right cut x at 116 and 384,
  // and 8 and 24 cut y at 108 and 276. A multiplier of 2 halves the borders. At a width of 20 the
  // side borders, 32 together, shrink to 10 each; the middle column vanishes and six quads remain.
  const Case cases[] = {
      {"corners keep their pixels", {300, 200}, 1, {1280, 720}, true, 9, {100, 116, 384, 400}, {100, 108, 276, 300}},
      {"a picture of twice the pixels", {300, 200}, 2, {1280, 720}, true, 9, {100, 108, 392, 400}, {100, 104, 288, 300}},
      {"a screen of twice the pixels", {300, 200}, 1, {2560, 1440}, true, 9, {200, 232, 768, 800}, {200, 216, 552, 600}},
      {"too narrow: the corners share the width", {20, 200}, 1, {1280, 720}, true, 6, {100, 110, 120}, {100, 108, 276, 300}},
      {"a frame without its middle", {300, 200}, 1, {1280, 720}, false, 8, {100, 116, 384, 400}, {100, 108, 276, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object->GetComponent<RectTransform>()->sizeDelta = c.size;
    image->pixelsPerUnitMultiplier = c.multiplier;
    image->fillCenter = c.fillCenter;
    const Cuts cuts = cutsOf(ui().BuildDrawList(c.screen).quads);
    EXPECT_EQ(cuts.quads, c.quads);
    EXPECT_EQ(cuts.xs, c.xs);
    EXPECT_EQ(cuts.ys, c.ys);
  }

  // The last case left out the middle, so the settings go back to the full nine parts before the
  // texture coordinates are checked.
  object->GetComponent<RectTransform>()->sizeDelta = {300, 200};
  image->pixelsPerUnitMultiplier = 1;
  image->fillCenter = true;
  const auto& quads = ui().BuildDrawList().quads;
  ASSERT_EQ(quads.size(), 9u);
  // Bottom-left corner first, the centre in the middle; texture v counts from the top.
  EXPECT_EQ(quads[0].uv[0], glm::vec2(0, 1));
  // The left border is 16 of 64 texels, hence u 0.25; the bottom one is 8 of 64, counted up from v
  // = 1.
  EXPECT_EQ(quads[0].uv[2], glm::vec2(0.25f, 1 - 8 / 64.0f));
  EXPECT_EQ(quads[4].uv[0], glm::vec2(0.25f, 1 - 8 / 64.0f));
  EXPECT_EQ(quads[4].uv[2], glm::vec2(0.75f, 24 / 64.0f));
  EXPECT_EQ(quads[8].uv[2], glm::vec2(1, 0));
}

TEST_F(UiTest, TextEffectsDrawTintedCopiesOfTheGlyphsBehindThem) {
  GameObject* object = engine.CreateObject("Label", canvas());
  object->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {400, 60});
  object->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* label = object->AddComponent<TextLabel>();
  label->text = "Hi";
  label->fontSize = 30.0f;
  label->effectColor = {0, 0, 0, 0.8f};
  ASSERT_NE(ui().font(), nullptr);
  // A copy, because the effects below are compared with these positions after further builds.
  const std::vector<UiQuad> plain = ui().BuildDrawList().quads;
  ASSERT_EQ(plain.size(), 2u);

  label->effect = TextEffect::Shadow;
  label->effectDistance = {3, -2};
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    const std::vector<UiQuad> glyphs = ui().BuildDrawList(glm::vec2(1280, 720) * scale).quads;
    // Two shadow glyphs come first and then the two real ones, so quad 0 is the shadow of quad 2.
    // At scale 2 the distance of (3, -2) becomes (6, -4) pixels.
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].position[0], glyphs[2].position[0] + glm::vec2(3, -2) * scale) << "canvas units";
    EXPECT_EQ(glyphs[0].uv, glyphs[2].uv);
    // The effect's own alpha of 0.8 times the group's 0.5.
    EXPECT_EQ(glyphs[0].color, glm::vec4(0, 0, 0, 0.4f)) << "fades with the label";
    EXPECT_EQ(glyphs[3].color, glm::vec4(1, 1, 1, 0.5f)) << "the glyphs come last, over the shadow";
  }

  label->effect = TextEffect::Outline;
  label->effectDistance = {2, 2};
  const auto& outlined = ui().BuildDrawList().quads;
  ASSERT_EQ(outlined.size(), 18u) << "eight copies of each glyph, then the glyphs";
  // Vectors have no built-in order to sort by. This one matches the nested loops below, which
  // build the expected offsets by x and then by y.
  const auto ordered = [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  std::vector<glm::vec2> offsets, around;
  // The copies alternate between the two glyphs, so every second quad belongs to the first one.
  // Sorting then makes the test independent of the order in which the eight directions are drawn.
  for (std::size_t i = 0; i < 16; i += 2) offsets.push_back(outlined[i].position[0] - plain[0].position[0]);
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    for (float y : {-2.0f, 0.0f, 2.0f}) {
      if (x != 0.0f || y != 0.0f) around.emplace_back(x, y);
    }
  }
  std::sort(offsets.begin(), offsets.end(), ordered);
  EXPECT_EQ(offsets, around) << "all round the glyph";
  EXPECT_EQ(outlined[17].position, plain[1].position);
}

TEST_F(UiTest, TheOnScreenControlsDrawTheirPicturesButNotTheirTouchAreas) {
  BuildOnScreenControls(engine);
  std::size_t pictures = 0;
  for (const UiQuad& q : ui().BuildDrawList().quads) {
    // Graphics of other kinds, such as labels, give a null pointer here and are not counted.
    if (dynamic_cast<const UiImage*>(q.source)) ++pictures;
    EXPECT_GT(q.color.a, 0.0f);
  }
  EXPECT_EQ(pictures, 2u + 4u) << "base, knob and four buttons";
}

}  // namespace
}  // namespace cw::test
