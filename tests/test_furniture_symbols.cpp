// The "Furniture" map option: a symbol in every furniture cell that people
// look for, inside that cell, in every style and cell size, drawn without
// random numbers, and nothing at all while the option is off; stairs up
// from the portal table.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Ascii_Map.h"
#include "Cell_Raster.h"
#include "GAME_File.h"
#include "GAME_Level.h"
#include "GAME_Dice.h"
#include "GAME_Map.h"
#include "Map_Furniture.h"
#include "Map_Picture.h"
#include "Map_View.h"
#include "map_text.h"

namespace {

// One cell of each symbol along a corridor, west to east: stairs down,
// stairs up, teleporter, torch, crystal formation, chest, statue, pillar,
// broken pillar, and a table (a container too) and a chair (no symbol).
constexpr int symbol_furniture[] = {1, 2, 3, 4, 61, 12, 32, 45, 46, 26, 40};
constexpr int corridor_length = 11;

class FurnitureSymbols : public testing::Test {
 protected:
  void SetUp() override {
    reset_test_map(corridor_length + 2);
    paint_map_text(1, 1, std::string(corridor_length + 2, '#') + "\n#" + std::string(corridor_length, '.') + "#\n" +
                             std::string(corridor_length + 2, '#'),
                   {1, 51, 2, 1});
    for (int i = 0; i < corridor_length; ++i) map_cells(2 + i, 2).furniture = static_cast<uint8_t>(symbol_furniture[i]);
    map_options = MapOptions{};
    map_options.grid = map_options.area_numbers = false;
    step_mode_active = false;
  }
  void render(Picture& target, int cell_size) {
    draw_cell_raster();
    target.set_size(cell_size * map_size, cell_size * map_size);
    draw_map_picture(target);
  }
};

TEST_F(FurnitureSymbols, OffByDefaultAndThenThePictureIgnoresFurniture) {
  EXPECT_FALSE(MapOptions{}.furniture);
  Picture with_furniture, without;
  render(with_furniture, 7);
  for (int x = 2; x <= corridor_length + 1; ++x) map_cells(x, 2).furniture = 0;
  render(without, 7);
  EXPECT_EQ(with_furniture.bytes(), without.bytes());
}

// With the option on, in every style and at 5, 10 and 15 pixels per cell:
// each cell with a symbol changes, no other pixel does, and no random
// number is drawn (grain stays off).
TEST_F(FurnitureSymbols, EverySymbolStaysInItsCellInEveryStyleAndSize) {
  for (int style = 0; style <= 3; ++style)
    for (const int cs : {5, 10, 15}) {
      SCOPED_TRACE("style " + std::to_string(style) + ", cell size " + std::to_string(cs));
      map_options.style = style;
      map_options.furniture = false;
      Picture plain, marked;
      render(plain, cs);
      map_options.furniture = true;
      rand_seed = 1234;
      render(marked, cs);
      EXPECT_EQ(rand_seed, 1234u);
      for (int x = 1; x <= map_size; ++x)
        for (int y = 1; y <= map_size; ++y) {
          int changed = 0;
          for (int px = (x - 1) * cs; px < x * cs; ++px)
            for (int py = (y - 1) * cs; py < y * cs; ++py) changed += plain.pixel(px, py) != marked.pixel(px, py);
          const bool has_symbol = furniture_symbol(map_cells(x, y).furniture) != FurnitureSymbol::none;
          if (has_symbol)
            EXPECT_GE(changed, cs * cs / 6) << "a faint symbol at " << x << "," << y;
          else
            EXPECT_EQ(changed, 0) << "a symbol spilled into " << x << "," << y;
        }
    }
}

// The symbols at the default export's 7 pixels per cell in "Tabletop RPG
// white": the corridor row only, one character per pixel.
TEST_F(FurnitureSymbols, SmallMapPinned) {
  map_options.style = style_white;
  map_options.line_walls = false;
  map_options.furniture = true;
  Picture target;
  render(target, 7);
  const std::map<char, Color> legend = {{'.', {187, 187, 187}}, {' ', {255, 255, 255}}, {'#', {34, 34, 34}},
                                        {'o', {255, 170, 0}},   {'c', {90, 200, 255}},  {'w', {150, 95, 40}},
                                        {'s', {150, 150, 150}}, {'m', {200, 60, 220}}};
  std::string text;
  for (int py = 7; py < 14; ++py) {
    for (int px = 7; px < 7 * (corridor_length + 1); ++px) {
      char c = '?';
      for (const auto& [symbol, color] : legend)
        if (target.pixel(px, py) == color) c = symbol;
      text += c;
    }
    text += '\n';
  }
  // stairs down, stairs up, teleporter, torch, crystal, chest, statue,
  // pillar, broken pillar, table, chair
  EXPECT_EQ(text,
            ".............................................................................\n"
            ".#####..#.......mmm....###.....#....#####....#.....###....###...#####........\n"
            "...............m...m..#ooo#...#c#...#www#...#s#...#####..#...#..#www#........\n"
            ".###....###....m.#.m..#ooo#..#ccc#..#www#..#sss#..#####..#...#..#www#........\n"
            "...............m...m..#ooo#...#c#...#www#...#s#...#####..#...#..#www#........\n"
            ".#......#####...mmm....###.....#....#####....#.....###....###...#####........\n"
            ".............................................................................\n");
}

}  // namespace

// Stairs up stand in the portal table only, as in the game: the picture
// with furniture draws their symbol and the text map shows '<' there,
// while the map cell stays plain floor. A portal of another level or one
// not placed shows nowhere.
TEST_F(FurnitureSymbols, StairsUpFromThePortalTable) {
  for (int x = 2; x <= corridor_length + 1; ++x) map_cells(x, 2).furniture = 0;
  current_level.level_index = 5;
  portals.resize_to(3);
  const struct {
    int level, x, y;
  } records[] = {{5, 4, 2}, {6, 6, 2}, {5, 0, 0}};
  for (int i = 1; i <= 3; ++i) {
    portals[i] = PortalRecord{};
    portals[i].portal_level = static_cast<int16_t>(records[i - 1].level);
    portals[i].placement.stuff_id = furniture::stairs_up;
    portals[i].portal_x = static_cast<uint8_t>(records[i - 1].x);
    portals[i].portal_y = static_cast<uint8_t>(records[i - 1].y);
  }
  EXPECT_EQ(ascii_map_text().substr(map_size + 1, map_size + 1), "#..<........#\n");
  Picture plain, marked;
  render(plain, 7);
  map_options.furniture = true;
  render(marked, 7);
  // Paint the stairs up as furniture to draw the symbol the portal must give.
  map_cells(4, 2).furniture = furniture::stairs_up;
  Picture expected;
  render(expected, 7);
  map_cells(4, 2).furniture = 0;
  EXPECT_NE(marked.bytes(), plain.bytes());
  EXPECT_EQ(marked.bytes(), expected.bytes());
  EXPECT_EQ(map_cells(4, 2).furniture, 0) << "the map cell stays as it is";
  portals.resize_to(0);
}
