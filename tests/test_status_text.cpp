// Status texts: line counting, measuring, fitting and centring on the display.
#include <gtest/gtest.h>

#include <string>

#include "Map_View.h"
#include "Picture.h"
#include "Status_Text.h"
#include "Text.h"

namespace {

// ink_of treats every pixel that differs from this colour as ink, so a cleared display must read
// back as pure black.
constexpr Color black{0, 0, 0};

// The smallest rectangle holding every pixel that is not black.
struct Ink {
  // The box starts inverted, with left and top far beyond any coordinate and right at -1, so the
  // first ink pixel sets all four sides. right stays -1 when no pixel is ink, which is what
  // empty() tests.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom inclusive
  bool empty() const { return right < 0; }
};
// Visits every pixel row by row. On a 640 x 640 display that is 409,600 calls to pixel.
Ink ink_of(const Picture& picture) {
  Ink ink;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != black) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

// Each CR LF ends a line, and text after the last CR LF adds one more line. So "DONE!\r\n" is 1
// line, a lone "\r\n" is 1 empty line, and "" is 0 lines.
TEST(StatusText, CountTextLines) {
  const struct {
    const char* text;
    int lines;
  } cases[] = {
      {"", 0},
      {"DONE!", 1},
      {"DONE!\r\n", 1},
      {"PLEASE WAIT\r\nGENERATING", 2},
      {"\r\n", 1},
      {"\r\n\r\n", 2},
      {"a\r\n \r\nb", 3},
      {"a\nb\rc", 1},  // only CR LF separates lines
      {please_wait_text, 3},
  };
  // The text is printed in quotes on failure, so empty texts and texts of separators only can be
  // told apart.
  for (const auto& c : cases) EXPECT_EQ(count_text_lines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(StatusText, MessageTexts) {
  // Four content lines with a " " spacer between each pair make the 7 lines counted below.
  EXPECT_EQ(mass_progress_text(3, 10),
            "PLEASE WAIT\r\n \r\nGENERATING DUNGEONS\r\n \r\n3 / 10\r\n \r\n[ESC] TO CANCEL");
  EXPECT_EQ(count_text_lines(mass_progress_text(3, 10)), 7);
  // The first 30 characters are the 11-character first line, its CR LF and the 17 characters of
  // "Dungeon Generator".
  EXPECT_EQ(splash_text().substr(0, 30), "K A V R E L\r\nDungeon Generator");
  EXPECT_EQ(count_text_lines(splash_text()), 7);
}

TEST(StatusText, MeasureSkipsEmptyLinesAndAddsSpacingBetweenLines) {
  Picture picture(100, 100);
  // Only the font height is fixed here. Widths come from text_size, so the expected width is the
  // measured "WWWW" rather than a constant.
  picture.font.height = 20;
  const int wide = text_size(picture, "WWWW").width;
  // Empty lines add neither height nor spacing, but a line of one space counts as a full line.
  // Spacing is spacing x font height, rounded, and is added only between counted lines. For
  // example, 0.25 x 20 = 5 gives 2 x 20 + 5 = 45.
  const struct {
    const char* text;
    float spacing;
    int width, height;
  } cases[] = {
      {"", 0.0f, 0, 0},
      {"\r\n\r\n", 0.0f, 0, 0},
      {"WWWW", 0.0f, wide, 20},
      {"i\r\nWWWW\r\n \r\n", 0.0f, wide, 60},
      {"i\r\n\r\nWWWW", 0.0f, wide, 40},  // the empty line takes no room
      {"i\r\nWWWW\r\ni", 0.5f, wide, 80},  // 3 x 20 + 2 x round(10)
      {"i\r\nWWWW", 0.25f, wide, 45},
  };
  for (const auto& c : cases) {
    const TextSize size = measure_text_block(picture, c.text, c.spacing);
    EXPECT_EQ(size.width, c.width) << '"' << c.text << '"';
    EXPECT_EQ(size.height, c.height) << '"' << c.text << '"';
  }
}

// Counts repaint requests, so a test can check that one draw asks for exactly one repaint.
// TearDown removes the handler so the lambda holding this cannot outlive the fixture.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    repaints = 0;
    set_repaint_handler([this] { ++repaints; });
  }
  void TearDown() override { set_repaint_handler(nullptr); }
  int repaints = 0;
};

TEST_F(DisplayTest, ShortTextKeepsTheLargestHeightAndIsCentred) {
  display_picture.set_size(640, 640);
  draw_status_text(true, done_text);
  // 42 is the starting height. A short text on a 640-pixel display fits at once, so the height is
  // not reduced.
  EXPECT_EQ(display_picture.font.height, 42);
  EXPECT_EQ(repaints, 1);
  const Ink ink = ink_of(display_picture);
  ASSERT_FALSE(ink.empty());
  // Centred within a few pixels of glyph side bearings.
  EXPECT_NEAR(ink.left, 639 - ink.right, 6);
  EXPECT_NEAR(ink.top, 639 - ink.bottom, 12);
  // The top row above the text's horizontal middle stays black, so the text was not drawn from the
  // top edge.
  EXPECT_EQ(display_picture.pixel(ink.left + (ink.right - ink.left) / 2, 0), black);
}

TEST_F(DisplayTest, SplashFitsInsideTheMargin) {
  display_picture.set_size(640, 640);
  draw_status_text(true, splash_text());
  const Ink ink = ink_of(display_picture);
  // A 32-pixel margin on each side; the width limit 640 - 64 below is both margins together.
  EXPECT_GE(ink.left, 32);
  EXPECT_GE(ink.top, 32);
  EXPECT_LE(ink.right, 640 - 32);
  EXPECT_LE(ink.bottom, 640 - 32);
  EXPECT_NEAR(ink.left, 639 - ink.right, 6);
  const TextSize block = measure_text_block(display_picture, splash_text(), 0.0f);
  // The measure skips empty lines, so 7 full font heights show that none of the splash's seven
  // lines is empty.
  EXPECT_EQ(block.height, 7 * display_picture.font.height);
  EXPECT_LE(block.width, 640 - 64);
}

TEST_F(DisplayTest, LongTextShrinksToEightPixelsAndIsStillDrawn) {
  display_picture.set_size(128, 128);
  const std::string text = "THIS LINE IS FAR TOO LONG FOR A SMALL DISPLAY";
  draw_status_text(true, text);
  // 8 pixels is the floor: shrinking stops there even though this text is still wider than the
  // picture.
  EXPECT_EQ(display_picture.font.height, 8);
  const Ink ink = ink_of(display_picture);
  ASSERT_FALSE(ink.empty());
  // Centring a line wider than 128 pixels gives a negative x, so its ink is clipped at column 0.
  EXPECT_EQ(ink.left, 0) << "wider than the picture: drawn from before its left edge";
  // Centred on its height even though it does not fit.
  EXPECT_NEAR(ink.top + ink.bottom, 127, 8);
}

// Three lines too wide at every height: drawn at 8 pixels, centred on the
// last measurement, made at 9 pixels: the first line's top is
// 10 + (180 - 3 x 9) div 2 = 86, not 10 + (180 - 3 x 8) div 2 = 88.
TEST(FitTextBlock, TextThatNeverFitsIsCentredOnItsNinePixelMeasurement) {
  const std::string line(60, 'W');
  const std::string text = line + "\r\n" + line + "\r\n" + line;
  Picture fitted(200, 200);
  fitted.font = Font{"Verdana", 20, Color{255, 255, 255}};
  // A height of 20 and an offset of 10 leave a 180-pixel box (200 - 2 x 10), which 60 Ws overflow
  // at every height tried.
  fit_text_block(fitted, 20, 10, text, 0.0f);
  ASSERT_EQ(fitted.font.height, 8);

  Picture expected(200, 200);
  expected.font = Font{"Verdana", 8, Color{255, 255, 255}};
  // brush.clear is set to match the state fit_text_block leaves, which the last test checks, so
  // the glyphs are drawn without a background box.
  expected.brush.clear = true;
  // x is centred on the 8-pixel line width while y uses the 9-pixel block height. The byte
  // comparison below holds both.
  const int x = 10 + (180 - text_size(expected, line).width) / 2;
  for (int k = 0; k < 3; ++k) draw_text(expected, x, 86 + 8 * k, line);
  EXPECT_EQ(fitted.bytes(), expected.bytes());
}

TEST_F(DisplayTest, TextShrinksUntilItFits) {
  display_picture.set_size(256, 256);
  draw_status_text(true, please_wait_text);  // max height 17
  const int height = display_picture.font.height;
  EXPECT_LE(height, 17);
  EXPECT_GT(height, 8);
  const TextSize block = measure_text_block(display_picture, please_wait_text, 0.0f);
  EXPECT_LE(block.width, 256 - 64);
  // One pixel taller must overflow the 192-pixel width, which shows the chosen height is the
  // largest that fits. This is only checked below the maximum of 17.
  display_picture.font.height = height + 1;
  if (height < 17) {
    EXPECT_GT(measure_text_block(display_picture, please_wait_text, 0.0f).width, 256 - 64);
  }
}

TEST_F(DisplayTest, ClearingAndEmptyTexts) {
  display_picture.set_size(64, 64);
  // A non-black fill, so clearing to black can be told apart from pixels that were left untouched.
  display_picture.fill(Color{9, 9, 9});
  // A text of separators only still clears the display and asks for one repaint, but leaves no
  // ink.
  draw_status_text(true, "\r\n\r\n");
  EXPECT_TRUE(ink_of(display_picture).empty()) << "cleared, nothing drawn";
  EXPECT_EQ(repaints, 1);

  display_picture.fill(Color{9, 9, 9});
  // With false the display is not cleared, so the corner keeps the fill while the text is drawn
  // over it.
  draw_status_text(false, "H");
  EXPECT_EQ(display_picture.pixel(0, 0), (Color{9, 9, 9})) << "not cleared";
  bool grey = false;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) grey = grey || display_picture.pixel(x, y) == Color{170, 170, 170};
  EXPECT_TRUE(grey) << "drawn in light grey";
}

TEST(FitTextBlock, LinesAreOneFontHeightApartAndTheBrushIsLeftClear) {
  Picture single(200, 200), stacked(200, 200);
  for (Picture* p : {&single, &stacked}) p->font = Font{"Verdana", 20, Color{255, 255, 255}};
  // The " " middle line takes a full 20 pixels, so the 60-pixel block centred in the same box
  // starts 20 higher and ends 20 lower than the single line.
  fit_text_block(stacked, 20, 10, "A\r\n \r\nA", 0.0f);
  fit_text_block(single, 20, 10, "A", 0.0f);
  EXPECT_TRUE(stacked.brush.clear);
  const Ink one = ink_of(single), three = ink_of(stacked);
  // Three lines of 20 centred: the first A starts 20 pixels above the single one.
  EXPECT_EQ(three.top, one.top - 20);
  EXPECT_EQ(three.bottom, one.bottom + 20);
  EXPECT_EQ(three.left, one.left);
}

}  // namespace
