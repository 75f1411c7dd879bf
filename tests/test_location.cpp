// The location finder: the area filter, find_location by each order,
// find_location_spot by spot mode on small hand-made maps, the spot test,
// add_stuff (chance, copies, special-stuff blocks, relaxation, markers) and
// the fatal reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "GAME_Stuff.h"
#include "level_fixture.h"
#include "map_text.h"
#include "placement_fixture.h"

namespace {

// Draws of random_int between two generator states (-1 when more than 100000).
int draws_between(uint32_t from, uint32_t to) {
  // Saves the shared generator state, steps from `from` one random_int call at a time until the
  // state equals `to`, then restores it, so counting leaves the test's own sequence untouched.
  const uint32_t saved = rand_seed;
  rand_seed = from;
  int draws = 0;
  // The cap ends the walk when `to` is never reached from `from`; a search that drew 1400 times
  // returns 1400, while 100001 steps give -1.
  while (rand_seed != to && draws <= 100000) {
    random_int(1);
    ++draws;
  }
  rand_seed = saved;
  return draws <= 100000 ? draws : -1;
}

// The spec always passes its chance (constant 100), asks for one copy and allows up to 200 exits,
// so the exit limit does not refuse the hand-made areas.
LocationSpec furniture_spec(int furniture, int spot_mode) {
  LocationSpec spec{};
  spec.stuff_type = stuff_type::furniture;
  spec.stuff_id = narrow<uint16_t>(furniture);
  spec.spot_mode = narrow<uint8_t>(spot_mode);
  spec.chance = constant_dice(100);
  spec.amount = constant_dice(1);
  spec.max_exits = 200;
  return spec;
}

class LocationTest : public PlacementFixture {
 protected:
  LocationTest() : PlacementFixture(4242) {}

  // Paints a picture as area `number` of the kind and registers it with the
  // picture's bounding rectangle and its floor cells as cell count.
  static void add_area(int number, int x, int y, std::string_view picture, int kind = area_kind::room,
                       int direction = 1) {
    paint_map_text(x, y, picture, {1, 51, kind, number});
    // A raw-string picture opens with a newline right after R"(, which is dropped so the first row
    // lands on y.
    std::string_view text = picture.starts_with('\n') ? picture.substr(1) : picture;
    int width = 0, height = 0, floors = 0, column = 0;
    // Width is the longest row, height counts the newlines, and floors counts the '.' cells.
    for (char c : text) {
      if (c == '\n') {
        ++height;
        column = 0;
        continue;
      }
      width = std::max(width, ++column);
      if (c == '.') ++floors;
    }
    // A last row without a trailing newline still counts: room_9x7 has six newlines after the
    // dropped one, so height 7, width 9 and 7 x 5 = 35 floors, spanning (2, 2) to (10, 8) when
    // painted at (2, 2).
    if (!text.empty() && text.back() != '\n') ++height;
    add_to_areas(number, x, y, direction, x, y, x + width - 1, y + height - 1, kind, floors, 0, 0);
  }
  // Writes only the furniture byte, narrowed to uint8_t; the cell's other fields stay as they
  // were.
  static void put(int x, int y, int furniture) { map_cells(x, y).furniture = narrow<uint8_t>(furniture); }

};

// Painted at (2, 2) its inside is x 3..9, y 3..7, with the centre at (6, 5).
constexpr std::string_view room_9x7 = R"(
#########
#.......#
#.......#
#.......#
#.......#
#.......#
#########)";

// ---- Choosing the area --------------------------------------------------------

TEST_F(LocationTest, FindLocationTakesTheAreaTheOrderAsksFor) {
  // Three rooms fit, with 25, 49 and 49 cells; area 4 is a corridor and refuses furniture, so the
  // random order picks among three.
  add_to_areas(1, 2, 2, 1, 2, 2, 8, 8, area_kind::room, 25, 0, 0);
  add_to_areas(2, 10, 2, 1, 10, 2, 18, 10, area_kind::room, 49, 0, 0);
  add_to_areas(3, 2, 12, 1, 2, 12, 10, 20, area_kind::room, 49, 0, 0);
  add_to_areas(4, 12, 12, 1, 12, 12, 20, 14, area_kind::corridor, 60, 0, 0);  // refused: furniture
  // The random pick is drawn ahead and the seed restored, so find_location's own draw yields the
  // same number.
  uint32_t seed = rand_seed;
  const int random_pick = random_int(3) + 1;
  rand_seed = seed;
  struct Case {
    int order;
    int expected;
    int draws;
  } cases[] = {{1, 1, 0}, {2, 3, 0}, {3, 2, 0}, {0, random_pick, 1}};
  for (const Case& c : cases) {
    // Found areas are marked tried, as the next test shows, so each case clears the marks to
    // search all areas afresh.
    clear_tried_areas();
    LocationSpec spec = furniture_spec(12, 2);
    spec.area_order = narrow<uint8_t>(c.order);
    LocationSpec out{};
    // The seed is taken just before the search so draws_between counts only find_location's draws.
    seed = rand_seed;
    find_location(spec, 1, out);
    EXPECT_EQ(out.area, c.expected) << "order " << c.order;
    EXPECT_EQ(out.chosen_code, area_kind::room) << "order " << c.order;
    EXPECT_EQ(draws_between(seed, rand_seed), c.draws) << "order " << c.order;
  }
}

TEST_F(LocationTest, RepeatedSearchesWithoutClearingYieldTheNextAreaThenNone) {
  // Three equal 7 x 7 rooms of 25 cells at x 10, 18 and 26, so only the order tells them apart.
  for (int i = 1; i <= 3; ++i) add_to_areas(i, 2 + 8 * i, 2, 1, 2 + 8 * i, 2, 8 + 8 * i, 8, area_kind::room, 25, 0, 0);
  const struct {
    int order;
    std::vector<int> sequence;
  } cases[] = {{1, {1, 2, 3, 0}}, {2, {3, 2, 1, 0}}};
  for (const auto& c : cases) {
    clear_tried_areas();
    LocationSpec spec = furniture_spec(12, 2);
    spec.area_order = narrow<uint8_t>(c.order);
    std::vector<int> got;
    // The tried marks are not cleared within a case, so each search skips the areas already found:
    // order 1 walks up by index, order 2 down, and the fourth search finds none and gives area 0.
    for (size_t i = 0; i < c.sequence.size(); ++i) {
      LocationSpec out{};
      find_location(spec, 1, out);
      got.push_back(out.area);
    }
    EXPECT_EQ(got, c.sequence) << "order " << c.order;
  }
}

TEST_F(LocationTest, TemplateCodesAskForTheTemplateAndNameIt) {
  install_templates({make_template("vt_a"), make_template("vt_b"), make_template("vt_c")});
  add_to_areas(1, 2, 2, 1, 2, 2, 8, 8, area_kind::vault, 25, 2, 0);
  add_to_areas(2, 10, 2, 1, 10, 2, 18, 10, area_kind::vault, 49, 3, 0);
  areas[1].zones[2] = {3, 3, 5, 5};
  areas[2].zones[2] = {11, 3, 7, 7};
  LocationSpec spec = furniture_spec(12, 2);
  // need_kind 12 asks for template 3 (12 minus 9), so area 1, registered with 2, is passed over
  // although order 1 tries it first.
  spec.need_kind = 9 + 3;
  spec.area_order = 1;
  LocationSpec out{};
  find_location(spec, 1, out);
  EXPECT_EQ(out.area, 2);
  EXPECT_EQ(out.need_template, 3);
  EXPECT_EQ(out.chosen_code, 12);
  EXPECT_EQ(out.chosen_template, 3);
  // The templates are emptied again so later tests do not see them.
  install_templates({});
}

TEST_F(LocationTest, AreaFilterRefusesByEachRule) {
  struct Case {
    const char* rule;
    std::function<void(LocationSpec&, AreaRecord&)> change;
    bool fits;
  };
  // Each case makes one change to the spec or the area of a passing plain room; fits tells whether
  // area_fits should still accept it.
  const Case cases[] = {
      {"plain room", [](LocationSpec&, AreaRecord&) {}, true},
      {"tried", [](LocationSpec&, AreaRecord& a) { a.flags[tried_flag] = 1; }, false},
      {"max_exits 0 with an exit", [](LocationSpec& s, AreaRecord& a) { s.max_exits = 0; a.exit_cells = 1; }, false},
      {"max_exits 0 without exits", [](LocationSpec& s, AreaRecord&) { s.max_exits = 0; }, true},
      {"min_exits", [](LocationSpec& s, AreaRecord& a) { s.min_exits = 2; a.exit_cells = 1; }, false},
      {"min_size", [](LocationSpec& s, AreaRecord&) { s.min_size = 26; }, false},
      {"max_size", [](LocationSpec& s, AreaRecord&) { s.max_size = 24; }, false},
      {"need_kind", [](LocationSpec& s, AreaRecord&) { s.need_kind = area_kind::cave; }, false},
      {"corridor for furniture", [](LocationSpec&, AreaRecord& a) { a.kind = area_kind::corridor; }, false},
      {"corridor for a splash",
       [](LocationSpec& s, AreaRecord& a) {
         // A corridor refuses furniture but takes a splash.
         a.kind = area_kind::corridor;
         s.stuff_type = stuff_type::splash;
       },
       true},
      {"corridor asked for", [](LocationSpec& s, AreaRecord& a) { a.kind = s.need_kind = area_kind::corridor; }, true},
      {"no_content", [](LocationSpec& s, AreaRecord& a) { s.no_content = 1; a.content = 1; }, false},
      {"content_ref on a dressed area", [](LocationSpec& s, AreaRecord& a) { s.content_ref = 1; a.content = 1; }, false},
      {"need_content", [](LocationSpec& s, AreaRecord&) { s.need_content = 1; }, false},
      {"no_beings", [](LocationSpec& s, AreaRecord& a) { s.no_beings = 1; a.being_count = 1; }, false},
      {"no_special_stuff", [](LocationSpec& s, AreaRecord& a) { s.no_special_stuff = 1; a.flags[special_stuff_flag] = 1; }, false},
      {"no_content_stuff", [](LocationSpec& s, AreaRecord& a) { s.no_content_stuff = 1; a.flags[content_stuff_flag] = 1; }, false},
      {"doors_only_exits", [](LocationSpec& s, AreaRecord& a) { s.doors_only_exits = 1; a.open_exit_count = 1; }, false},
      {"single_touch_only", [](LocationSpec& s, AreaRecord& a) { s.single_touch_only = 1; a.flags[multi_touch_flag] = 1; }, false},
      {"need_passable", [](LocationSpec& s, AreaRecord&) { s.need_passable = 1; }, false},
      {"min_reachable", [](LocationSpec& s, AreaRecord& a) { s.min_reachable = 3; a.reachable_areas = 2; }, false},
      {"arrival area and an item",
       [](LocationSpec& s, AreaRecord& a) {
         // Only the stuff type changes here; the same arrival area with the default chest fits.
         a.flags[arrival_flag] = 1;
         s.stuff_type = stuff_type::item;
       },
       false},
      {"arrival area and a chest", [](LocationSpec&, AreaRecord& a) { a.flags[arrival_flag] = 1; }, true},
      {"arrival area and a teleporter",
       [](LocationSpec& s, AreaRecord& a) {
         // The arrival area also refuses furniture when it is the teleporter.
         a.flags[arrival_flag] = 1;
         s.stuff_id = furniture::teleporter;
       },
       false},
      {"no_portals_near with stairs close by",
       [](LocationSpec& s, AreaRecord&) {
         s.no_portals_near = 1;
         put(9, 5, furniture::stairs_down);  // 4 columns from the centre, map 30: radius 5
       },
       false},
      {"special area without the zone of place",
       [](LocationSpec& s, AreaRecord& a) {
         // zones[2] is set while place asks for zone 5, so the special area lacks the zone it
         // needs.
         a.kind = area_kind::special;
         a.zones[2] = {3, 3, 3, 3};
         s.place = 5;
       },
       false},
      {"polygon without its second zone", [](LocationSpec&, AreaRecord& a) { a.kind = area_kind::polygon; }, false},
  };
  for (const Case& c : cases) {
    // The map is reset for each case so furniture put by one case does not linger into the next.
    reset_test_map(30);
    // The room's 25 cells sit between the cases' min_size 26 and max_size 24, each of which
    // refuses it by one cell.
    add_to_areas(1, 2, 2, 1, 2, 2, 8, 8, area_kind::room, 25, 0, 0);
    LocationSpec spec = furniture_spec(12, 2);
    // The change edits areas[1] itself, since the lambdas take the record by reference.
    c.change(spec, areas[1]);
    EXPECT_EQ(area_fits(spec, 1), c.fits) << c.rule;
  }
}

TEST_F(LocationTest, AContentWithShutDoorsKeepsBeingsPortalsAndMustPlaceOut) {
  // Content 1 keeps its doors shut and dresses area 1; of the cases only the chest (12) and an
  // item fit there, while stairs, beings, trap groups and a must_place spec are refused.
  contents.resize_to(1);
  contents[1].shut_doors = 1;
  add_to_areas(1, 2, 2, 1, 2, 2, 8, 8, area_kind::room, 25, 0, 0);
  areas[1].content = 1;
  struct Case {
    int type, id;
    bool must_place;
    bool fits;
  } cases[] = {{stuff_type::furniture, 12, false, true},
               {stuff_type::furniture, furniture::stairs_down, false, false},
               {stuff_type::being, 5, false, false},
               {stuff_type::trap_group, 5, false, false},
               {stuff_type::item, 5, false, true},
               {stuff_type::furniture, 12, true, false}};
  for (const Case& c : cases) {
    LocationSpec spec = furniture_spec(c.id, 2);
    spec.stuff_type = narrow<uint8_t>(c.type);
    spec.must_place = c.must_place;
    EXPECT_EQ(area_fits(spec, 1), c.fits) << "type " << c.type << " id " << c.id;
  }
}

// ---- Spot modes on small maps ---------------------------------------------------

TEST_F(LocationTest, ATorchOnTheWallLandsTwoColumnsBesideFurnitureAboveTheCentre) {
  add_area(1, 2, 2, room_9x7);  // centre (6, 5); the wall row above the inside is y 2
  put(6, 2, 50);                // a painting right above the centre column
  LocationSpec out{};
  // Spot mode 5 is the wall mode; the torch goes on the wall row two columns from the painting, at
  // x 4 rather than x 8.
  add_stuff(furniture_spec(4, 5), 1, 1, out);
  EXPECT_EQ(out.placed_count, 1);
  EXPECT_EQ(map_text(2, 2, 10, 3),
            "##*#*####\n"
            "#.......#\n");
  // The map text draws both the painting and the torch as '*', so this check tells which one
  // stands at x 4.
  EXPECT_EQ(map_cells(4, 2).furniture, 4);
}

TEST_F(LocationTest, FormationNineWithSixCopiesLaysItsFourCorners) {
  add_area(1, 2, 2, room_9x9);  // centre (6, 6)
  LocationSpec spec = furniture_spec(45, 9);
  spec.amount = constant_dice(6);
  LocationSpec out{};
  const uint32_t seed = rand_seed;
  add_stuff(spec, 1, 1, out);
  // Six copies ask for six pieces but mode 9's figure has four, which land two cells diagonally
  // from the centre (6, 6), at (4, 4), (8, 4), (4, 8) and (8, 8).
  EXPECT_EQ(out.placed_count, 4);
  EXPECT_EQ(out.formation_piece, 5);  // the fifth and sixth copies found no piece
  EXPECT_EQ(draws_between(seed, rand_seed), 1) << "only the chance's percent";
  EXPECT_EQ(map_text(2, 2, 10, 10),
            "#########\n"
            "#.......#\n"
            "#.*...*.#\n"
            "#.......#\n"
            "#.......#\n"
            "#.......#\n"
            "#.*...*.#\n"
            "#.......#\n"
            "#########\n");
}

TEST_F(LocationTest, EveryFormationHasItsFigure) {
  // Counts are indexed by mode minus 6 and cover modes 6 through 23.
  const int counts[] = {5, 5, 5, 4, 4, 4, 4, 8, 6, 6, 8, 8, 8, 8, 3, 3, 6, 6};
  for (int mode = 6; mode <= 23; ++mode) {
    EXPECT_EQ(formation_piece_count(mode), counts[mode - 6]) << mode;
    int dx = 0, dy = 0;
    // Asking for the piece after the last fails, so pieces run from 1 to the count.
    EXPECT_FALSE(formation_offset(mode, counts[mode - 6] + 1, dx, dy)) << mode;
  }
  int dx = 0, dy = 0;
  // Piece 3 of mode 16 sits three columns left and one row up from the centre.
  ASSERT_TRUE(formation_offset(16, 3, dx, dy));
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, -1);
  // Mode 5 is no formation, so its count is 0.
  EXPECT_EQ(formation_piece_count(5), 0);
}

// With the centre (6, 5) taken by furniture 40 the search tries west (5, 5), then east (7, 5);
// furniture 60 starts below the centre, at (6, 6).
TEST_F(LocationTest, TheCentreModeTakesTheFirstFreeCellAroundTheCentre) {
  struct Case {
    const char* name;
    std::vector<Point> furnished;
    int furniture;
    Point expected;
  } cases[] = {
      {"free centre", {}, 26, {6, 5}},
      {"centre taken: west", {{6, 5}}, 26, {5, 5}},
      {"centre and west taken: east", {{6, 5}, {5, 5}}, 26, {7, 5}},
      {"a text goes below the centre first", {}, 60, {6, 6}},
  };
  for (const Case& c : cases) {
    reset_test_map(30);
    add_area(1, 2, 2, room_9x7);
    for (Point p : c.furnished) put(p.x, p.y, 40);
    LocationSpec spec = furniture_spec(c.furniture, 3);
    spec.area = 1;
    // A width or height of 0 is a fatal report, as the last test shows, so every direct spot
    // search here sets both to 1.
    spec.width = spec.height = 1;
    LocationSpec out{};
    find_location_spot(spec, 1, out);
    EXPECT_EQ((Point{out.result_x, out.result_y}), c.expected) << c.name;
  }
}

// Rubble covers every cell, so each search fails after its whole count: random mode makes 700
// tries of two draws (1400), a circular area four draws a try (2800), anywhere mode 12 x 9 x 10 =
// 1080 tries of two draws (2160), near-centre 31, and the centre, wall and formation modes none.
TEST_F(LocationTest, SearchesThatFindNothingMakeTheirFixedNumberOfDraws) {
  struct Case {
    const char* name;
    int kind;
    int spot_mode;
    int draws;
  } cases[] = {
      {"random mode in a 12 x 9 room: 700 tries of x then y", area_kind::room, 2, 1400},
      {"random mode in a circular area: four draws a try", area_kind::circular, 2, 2800},
      {"anywhere mode: 12 x 9 x 10 tries", area_kind::room, 1, 2160},
      {"near the centre: 31 tries", area_kind::room, 4, 31},
      {"centre mode draws nothing", area_kind::room, 3, 0},
      {"wall mode draws nothing", area_kind::room, 5, 0},
      {"a formation draws nothing", area_kind::room, 12, 0},
  };
  for (const Case& c : cases) {
    reset_test_map(30);
    add_area(1, 2, 2, R"(
############
#..........#
#..........#
#..........#
#..........#
#..........#
#..........#
#..........#
############)",
             c.kind);
    // x 2..13 and y 2..10 cover the whole 12 x 9 rectangle painted at (2, 2).
    for (int x = 2; x <= 13; ++x)
      for (int y = 2; y <= 10; ++y) put(x, y, 48);  // rubble everywhere, walls included
    LocationSpec spec = furniture_spec(26, c.spot_mode);
    spec.area = 1;
    spec.width = spec.height = 1;
    LocationSpec out{};
    const uint32_t seed = rand_seed;
    find_location_spot(spec, 1, out);
    // A result_x of 0 marks that no spot was found.
    EXPECT_EQ(out.result_x, 0) << c.name;
    EXPECT_EQ(draws_between(seed, rand_seed), c.draws) << c.name;
  }
}

TEST_F(LocationTest, StairsInACorridorTakeTheFixedCellOfItsDirection) {
  struct Case {
    int direction;
    Point expected;
  } cases[] = {{1, {3, 3}}, {2, {9, 3}}, {3, {3, 5}}, {4, {3, 5}}};
  for (const Case& c : cases) {
    reset_test_map(30);
    // The corridor spans (2, 2) to (10, 6) with the case's direction; directions 3 and 4 lead to
    // the same cell (3, 5).
    add_to_areas(1, 2, 2, c.direction, 2, 2, 10, 6, area_kind::corridor, 20, 0, 0);
    LocationSpec spec = furniture_spec(furniture::stairs_down, 2);
    spec.area = 1;
    spec.width = spec.height = 1;
    LocationSpec out{};
    find_location_spot(spec, 1, out);
    EXPECT_EQ((Point{out.result_x, out.result_y}), c.expected) << "direction " << c.direction;
  }
}

TEST_F(LocationTest, TheRandomModeFindsAFreeCellOfTheArea) {
  add_area(1, 2, 2, room_9x7);
  LocationSpec spec = furniture_spec(26, 2);
  spec.area = 1;
  spec.width = spec.height = 1;
  LocationSpec out{};
  find_location_spot(spec, 1, out);
  ASSERT_TRUE(on_map(out.result_x, out.result_y, 0));
  EXPECT_EQ(map_cells(out.result_x, out.result_y).area_index, 1);
  EXPECT_EQ(count_neighbours(out.result_x, out.result_y, 8, 1, {}, {}), 0) << "no wall beside furniture";
}

// A chest in a vault whose zone 2 has no cell finds no random spot and goes
// on anywhere in the vault, held to the anywhere mode's rule that refuses
// the prison cells (zones 31..38): only the centre is outside them.
TEST_F(LocationTest, AVaultContainerWithoutARandomSpotAvoidsThePrisonCells) {
  add_area(1, 2, 2, room_9x9, area_kind::vault);
  areas[1].zones[2] = {3, 3, 7, 7};
  for (int x = 3; x <= 9; ++x)
    for (int y = 3; y <= 9; ++y) map_cells(x, y).zone = 31;
  // Freeing only (6, 6) leaves the centre as the one inside cell outside zone 31.
  map_cells(6, 6).zone = 0;
  LocationSpec spec = furniture_spec(12, 2);
  spec.area = 1;
  spec.width = spec.height = 1;
  LocationSpec out{};
  find_location_spot(spec, 1, out);
  EXPECT_EQ((Point{out.result_x, out.result_y}), (Point{6, 6}));
}

// ---- The spot test ------------------------------------------------------------------

TEST_F(LocationTest, TheSpotTestAddsThePlacementRules) {
  struct Case {
    const char* rule;
    std::function<void(LocationSpec&)> setup;
    int tries_left, threshold;
    bool passes;
  };
  // Every case tests the centre (6, 5) of room_9x7 with furniture 26 unless it changes it;
  // second-phase cases pass tries_left 5 and threshold 10, the rest 1 and 0.
  const Case cases[] = {
      {"a free cell", [](LocationSpec&) {}, 1, 0, true},
      {"zone 54", [](LocationSpec&) { map_cells(6, 5).zone = 54; }, 1, 0, false},
      {"furniture beside furniture", [](LocationSpec&) { put(7, 6, 26); }, 1, 0, false},
      {"beside the disappearing wall", [](LocationSpec&) { put(7, 6, 37); }, 1, 0, true},
      {"furniture beside a wall", [](LocationSpec&) { map_cells(5, 4).block = 1; }, 1, 0, false},
      {"second phase: a chest below a chest", [](LocationSpec& s) { s.stuff_id = 12; put(6, 4, 12); }, 5, 10, false},
      {"second phase: a chair never", [](LocationSpec& s) { s.stuff_id = 40; }, 5, 10, false},
      {"second phase: a chest beside one piece",
       [](LocationSpec& s) {
         // In the second phase a chest may stand beside one piece of furniture, while a chair (40)
         // is refused outright.
         s.stuff_id = 12;
         put(7, 6, 26);
       },
       5, 10, true},
      {"second phase: a chest beside two pieces",
       [](LocationSpec& s) {
         // A second neighbour at (5, 6) refuses the chest that one neighbour at (7, 6) allowed.
         s.stuff_id = 12;
         put(7, 6, 26);
         put(5, 6, 26);
       },
       5, 10, false},
      {"second phase: a chest over furniture", [](LocationSpec& s) { s.stuff_id = 12; put(6, 6, 26); }, 5, 10, false},
      {"second phase: a chest over a text", [](LocationSpec& s) { s.stuff_id = 12; put(6, 6, 60); }, 5, 10, true},
      {"an item beside stairs",
       [](LocationSpec& s) {
         // Stairs one cell east refuse an item.
         s.stuff_type = stuff_type::item;
         put(7, 5, furniture::stairs_down);
       },
       1, 0, false},
      {"an item on an item",
       [](LocationSpec& s) {
         s.stuff_type = stuff_type::item;
         // Any item already on the cell refuses another.
         map_cells(6, 5).items[3] = 1;
       },
       1, 0, false},
      {"a splash beside its kind",
       [](LocationSpec& s) {
         // A splash refuses a neighbour of its own kind, 3 here, but not one of kind 4.
         s.stuff_type = stuff_type::splash;
         s.stuff_id = 3;
         map_cells(5, 5).splash = 3;
       },
       1, 0, false},
      {"a splash beside another kind",
       [](LocationSpec& s) {
         s.stuff_type = stuff_type::splash;
         s.stuff_id = 3;
         map_cells(5, 5).splash = 4;
       },
       1, 0, true},
      {"need_free_below over furniture",
       [](LocationSpec& s) {
         s.stuff_type = stuff_type::item;
         // The cell below the spot is (6, 6); furniture there refuses the item.
         s.need_free_below = 1;
         put(6, 6, 26);
       },
       1, 0, false},
      {"a being beside a cave wall",
       [](LocationSpec& s) {
         // In a cave a being is refused beside the diagonal wall at (5, 4).
         s.stuff_type = stuff_type::being;
         areas[1].kind = area_kind::cave;
         map_cells(5, 4).block = 1;
       },
       1, 0, false},
  };
  for (const Case& c : cases) {
    reset_test_map(30);
    add_area(1, 2, 2, room_9x7);
    LocationSpec spec = furniture_spec(26, 2);
    spec.area = 1;
    c.setup(spec);
    EXPECT_EQ(passes_spot_test(spec, 6, 5, c.tries_left, c.threshold), c.passes) << c.rule;
  }
}

// ---- add_stuff ----------------------------------------------------------------------

TEST_F(LocationTest, AChanceOfThirtyPlacesOnlyWhenThePercentDrawIsThirtyOrLess) {
  int placed = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    reset_test_map(30);
    add_area(1, 2, 2, room_9x7);
    // Each seed is spread by the multiplier; the percent is peeked and the seed restored so
    // add_stuff draws the same value.
    rand_seed = seed * 2654435761u;
    const uint32_t saved = rand_seed;
    const int percent = random_percent();
    rand_seed = saved;
    LocationSpec spec = furniture_spec(26, 3);
    spec.chance = constant_dice(30);
    LocationSpec out{};
    add_stuff(spec, 1, 1, out);
    // With a constant chance of 30 the spec passes exactly when the percent draw is at most 30.
    if (percent <= 30) {
      ++placed;
      EXPECT_EQ(out.placed_count, 1) << "percent " << percent;
      EXPECT_EQ(out.chance.bonus, 100) << "a repeated call passes without failing";
    } else {
      ++refused;
      EXPECT_EQ(out.placed_count, 0) << "percent " << percent;
      EXPECT_FALSE(dice_is_set(out.chance)) << "the chance is cleared";
      // A refusal makes one draw, the percent, and clears the chance.
      EXPECT_EQ(draws_between(saved, rand_seed), 1);
    }
  }
  // Across twelve seeds both a placement and a refusal must occur, so both branches are exercised.
  EXPECT_GT(placed, 0);
  EXPECT_GT(refused, 0);
}

// A rolled chance draws its dice first and the percent second; seeds where
// the other order would decide otherwise show which order ran.
TEST_F(LocationTest, ARolledChanceRollsItsDiceBeforeThePercentDraw) {
  int telling_seeds = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    reset_test_map(30);
    add_area(1, 2, 2, room_9x7);
    rand_seed = seed * 2654435761u;
    const uint32_t saved = rand_seed;
    // Two draws peeked from one state: first stands for the 1d100 roll, second for the percent.
    const int first = random_int(100) + 1, second = random_int(100) + 1;
    rand_seed = saved;
    const bool passes = first >= second;  // first the 1d100, then the percent
    // Only a seed with equal draws cannot tell the orders apart; any other seed flips the outcome
    // when the order is swapped.
    if (passes != (second >= first)) ++telling_seeds;
    LocationSpec spec = furniture_spec(26, 3);
    spec.chance = parse_dice("1d100");
    LocationSpec out{};
    add_stuff(spec, 1, 1, out);
    EXPECT_EQ(out.placed_count, passes ? 1 : 0) << "dice " << first << ", percent " << second;
  }
  // More than 5 of the 40 seeds must tell the orders apart.
  EXPECT_GT(telling_seeds, 5);
}

TEST_F(LocationTest, ASpecialBlockOfThreeByThreeNeedsNineFreeFloorCells) {
  const int rug = special_stuff_by_name("ss_rug_3x3");
  ASSERT_GT(rug, 0);
  // The special-stuff ids of the inside of a 7 x 7 room, relative to the rug's first id.
  auto ids_text = [rug] {
    // Prints the 5 x 5 inside (3..7, 3..7), with '.' for no special stuff and otherwise the id's
    // offset from the rug's first id plus 1.
    std::string text;
    for (int y = 3; y <= 7; ++y) {
      for (int x = 3; x <= 7; ++x) {
        const int id = map_cells(x, y).special_stuff;
        text += id == 0 ? '.' : static_cast<char>('1' + id - rug);
      }
      text += '\n';
    }
    return text;
  };
  // The rug's nine ids run down each column and then across, laid on (4..6, 4..6); a wall cell, a
  // cell of another area or a cell already holding special stuff inside that square stops the
  // whole block.
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string expected;
  } cases[] = {
      {"all nine free", [] {}, ".....\n.147.\n.258.\n.369.\n.....\n"},
      {"one cell is wall", [] { map_cells(4, 6).block = 1; }, ".....\n.....\n.....\n.....\n.....\n"},
      {"one cell of another area", [] { map_cells(6, 4).area_index = 2; }, ".....\n.....\n.....\n.....\n.....\n"},
      {"one cell holds special stuff", [rug] { map_cells(6, 6).special_stuff = narrow<uint16_t>(rug + 8); },
       ".....\n.....\n.....\n...9.\n.....\n"},
  };
  for (const Case& c : cases) {
    reset_test_map(30);
    add_area(1, 2, 2, R"(
#######
#.....#
#.....#
#.....#
#.....#
#.....#
#######)");
    c.spoil();
    LocationSpec spec{};
    spec.stuff_type = stuff_type::special;
    spec.stuff_id = narrow<uint16_t>(rug);
    spec.chance = constant_dice(100);
    spec.amount = constant_dice(1);
    LocationSpec out{};
    add_stuff(spec, 1, 1, out);
    // '5' is the rug's middle piece, so it marks a laid block; the spoil with a lone '9' shows
    // only the preset cell.
    const bool laid = c.expected.find('5') != std::string::npos;
    // A laid rug counts its nine cells as placed and flags the area as holding special stuff.
    EXPECT_EQ(out.placed_count, laid ? 9 : 0) << c.name;
    EXPECT_EQ(areas[1].flags[special_stuff_flag], laid ? 1 : 0) << c.name;
    EXPECT_EQ(ids_text(), c.expected) << c.name;
  }
}

TEST_F(LocationTest, SpecialStuffSizesComeFromTheIdentifier) {
  struct Case {
    const char* identifier;
    bool valid;
    int width, height;
  } cases[] = {{"ss_rug_3x3", true, 3, 3}, {"ss_mosaic_5x5", true, 5, 5}, {"ss_long_1x9", true, 1, 9},
               {"ss_none_0x3", false, 0, 0}, {"ss_wide_10x3", false, 0, 0}, {"ss_rug", false, 0, 0}};
  for (const Case& c : cases) {
    int w = -1, h = -1;
    // A failed parse sets both sizes to 0, overwriting the starting -1; widths 0 and 10 and a
    // missing size are refused.
    EXPECT_EQ(special_stuff_size(c.identifier, w, h), c.valid) << c.identifier;
    EXPECT_EQ(w, c.width) << c.identifier;
    EXPECT_EQ(h, c.height) << c.identifier;
  }
}

TEST_F(LocationTest, MustPlaceDropsNoContentWhenNoAreaIsFound) {
  contents.resize_to(1);
  add_area(1, 2, 2, room_9x7);
  // Area 1 already holds content 1, so no_content refuses the only area.
  areas[1].content = 1;
  for (const bool must_place : {false, true}) {
    clear_tried_areas();
    LocationSpec spec = furniture_spec(26, 3);
    spec.no_content = 1;
    spec.must_place = must_place;
    LocationSpec out{};
    // Area 0 makes add_stuff search for an area itself.
    add_stuff(spec, 0, 1, out);
    // With must_place the no_content rule is dropped, as out.no_content turning 0 shows, and the
    // furniture lands in the room.
    EXPECT_EQ(out.placed_count, must_place ? 1 : 0) << "must_place " << must_place;
    EXPECT_EQ(out.no_content, must_place ? 0 : 1);
  }
}

TEST_F(LocationTest, SpreadChoosesTheAreaAnewForEveryCopy) {
  add_area(1, 2, 2, room_9x7);
  add_area(2, 12, 2, room_9x7);
  LocationSpec spec = furniture_spec(26, 3);
  spec.amount = constant_dice(2);
  spec.area_order = 1;
  spec.spread = 1;
  LocationSpec out{};
  // Order 1 with spread takes area 1 for the first copy and area 2 for the second, each at its
  // centre; the result reports the last copy, (16, 5).
  add_stuff(spec, 0, 1, out);
  EXPECT_EQ(out.placed_count, 2);
  EXPECT_EQ(map_cells(6, 5).furniture, 26);
  EXPECT_EQ(map_cells(16, 5).furniture, 26);
  EXPECT_EQ((Point{out.result_x, out.result_y}), (Point{16, 5}));
}

TEST_F(LocationTest, PlacedFurnitureGetsItsCellMarkersAndHiddenBeing) {
  struct Case {
    int furniture;
    int hidden_count;
  } cases[] = {{33, 1}, {18, 0}};  // a statue watches the area; a coffin's dead does not count
  for (const Case& c : cases) {
    reset_test_map(30);
    add_area(1, 2, 2, room_9x7);
    LocationSpec spec = furniture_spec(c.furniture, 3);
    // Spec markers 1 and 2 land in the cell's content_markers 0 and 1.
    spec.cell_markers[1] = 4;
    spec.cell_markers[2] = 5;
    // A hidden_chance of 100 always adds hidden being 77, but only the statue (33) raises the
    // area's hidden_being_count.
    spec.hidden_chance = constant_dice(100);
    spec.hidden_being_kind = 77;
    LocationSpec out{};
    add_stuff(spec, 1, 1, out);
    const MapCell& cell = map_cells(6, 5);
    EXPECT_EQ(cell.furniture, c.furniture);
    EXPECT_EQ(cell.content_markers[0], 4);
    EXPECT_EQ(cell.content_markers[1], 5);
    EXPECT_EQ(int{cell.hidden_being}, 77);  // by value: the field is unaligned
    EXPECT_EQ(areas[1].hidden_being_count, c.hidden_count) << c.furniture;
  }
}

// ---- Fatal reports ---------------------------------------------------------------

TEST_F(LocationTest, ASpotSearchWithoutSizeOrWithAnInvalidAreaIsAFatalReport) {
  add_area(1, 2, 2, room_9x7);
  // Width 0 gives the missing-size report; area 150 exceeds the 99 areas the message names.
  struct Case {
    int width, area;
    const char* message;
  } cases[] = {{0, 1, "No width or height specified!"}, {1, 150, "Illegal area-index 150 (areas: 99)!"}};
  for (const Case& c : cases) {
    // The shutdown flag and captured messages are reset so each case checks its own single report.
    shutting_down = false;
    shown_.clear();
    LocationSpec spec = furniture_spec(26, 2);
    spec.area = narrow<uint16_t>(c.area);
    spec.width = narrow<uint8_t>(c.width);
    spec.height = 1;
    LocationSpec out{};
    find_location_spot(spec, 1, out);
    EXPECT_EQ(out.result_x, 0) << c.message;
    EXPECT_TRUE(shutting_down) << c.message;
    ASSERT_EQ(shown_.size(), 1u) << c.message;
    // The report is the message, two CRLF breaks and the shutdown notice.
    EXPECT_EQ(shown_[0], std::string(c.message) + "\r\n\r\nShutting down!");
  }
}

}  // namespace
