// The shape primitives of the builders: the line walk, the circle outline
// and line tables, and the routines that draw, fill, ring, test, measure,
// centre and place shapes in the stencil.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Circle_Outline_Walk.h"
#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_Map.h"
#include "map_text.h"

namespace {

// Stencil values used throughout. stencil_text shows any value from 1 to 50 as '#' and anything
// above 50 as '.', so wall (14) draws as '#' and floor_block (71) as '.'.
constexpr int wall = 14, floor_block = 71;

// The stencil x1..x2 by y1..y2 as text: ' ' empty, '#' wall, '.' floor.
std::string stencil_text(int x1, int y1, int x2, int y2) {
  std::string text;
  // Rows run in y and each ends in a newline, so a picture of x1..x2 by y1..y2 has y2-y1+1 lines
  // of x2-x1+1 characters. The expected strings below are read that way.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int v = stencil_layer(x, y);
      text += v == 0 ? ' ' : v <= 50 ? '#' : '.';
    }
    text += '\n';
  }
  return text;
}

std::vector<std::pair<int, int>> points_of(const LinePoints& line) {
  std::vector<std::pair<int, int>> points;
  // A LinePoints keeps its cells from index 1 through count, so this reads exactly count cells and
  // never index 0.
  for (int i = 1; i <= line.count; ++i) points.emplace_back(line.points[i].x, line.points[i].y);
  return points;
}

class Shapes : public ::testing::Test {
 protected:
  // Each fixture test begins on a fresh map from reset_test_map(20). The tests treat 1..20 on each
  // axis as on the map, so 21, and 0 or less, lie off it.
  void SetUp() override { reset_test_map(20); }
};

}  // namespace

TEST(LinePoints, WalksAlongTheLongerAxisWithoutTheStartPoint) {
  using Points = std::vector<std::pair<int, int>>;
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  // Each expected list starts one step past the start and ends on the end point. For 0,0 -> 4,2, x
  // is the longer axis and y advances 0.5 per step; the cells 1,1 and 3,2 show those halves going
  // up. The zero-length case yields no cells.
  const Case cases[] = {
      {0, 0, 0, 0, {}},
      {0, 0, 4, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {0, 0, 4, 2, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {5, 5, 4, 2, {{5, 4}, {4, 3}, {4, 2}}},
      {0, 0, 3, 3, {{1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, -1, {{2, 0}, {1, -1}, {0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    EXPECT_EQ(points_of(line_points(c.x1, c.y1, c.x2, c.y2)), c.expected);
  }
}

TEST(LinePoints, KeepsAtMost200Points) {
  const LinePoints line = line_points(0, 0, 250, 0);
  // A 250-step walk is cut after its first 200 cells, so count stops at 200 and the last kept cell
  // is 200,0 rather than the end point 250,0.
  ASSERT_EQ(line.count, 200);
  EXPECT_EQ(line.points[200], (Point{200, 0}));
}

TEST(GeometryTables, RadiusOneOutlineRunsOnceRoundInAngleOrder) {
  init_geometry_tables();
  const CircleOutline& outline = circle_outline[1];
  std::vector<std::pair<int, int>> offsets;
  for (int i = 1; i <= outline.count; ++i)
    offsets.emplace_back(outline.offsets[i].dx, outline.offsets[i].dy);
  // The round starts on the positive x axis and turns towards positive y, so 1,0 comes first and
  // 1,-1 closes it. Each of the eight neighbours appears exactly once.
  const std::vector<std::pair<int, int>> expected = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                                     {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  EXPECT_EQ(offsets, expected);
}

TEST(GeometryTables, EveryOutlineHoldsDistinctPointsOnItsCircle) {
  init_geometry_tables();
  for (int r = 1; r <= circle_radius_limit; ++r) {
    SCOPED_TRACE(testing::Message() << "radius " << r);
    const CircleOutline& outline = circle_outline[r];
    // Every radius from 1 to circle_radius_limit must hold at least the eight points of radius one
    // and must fit in circle_outline_capacity.
    ASSERT_GE(outline.count, 8);
    ASSERT_LE(outline.count, circle_outline_capacity);
    std::set<std::pair<int, int>> seen;
    for (int i = 1; i <= outline.count; ++i) {
      const Step p = outline.offsets[i];
      EXPECT_TRUE(seen.insert({p.dx, p.dy}).second) << "repeated " << int(p.dx) << "," << int(p.dy);
      // The tolerance admits offsets up to 0.71 from r on either side. At r = 1, the diagonal 1,1
      // lies at about 1.414, which is 0.414 from r and so within it.
      EXPECT_NEAR(std::hypot(p.dx, p.dy), r, 0.71);
    }
    // The four axis points at distance exactly r must each be present; for r = 3 these are 3,0,
    // 0,3, -3,0 and 0,-3.
    for (auto axis : {std::pair{r, 0}, {0, r}, {-r, 0}, {0, -r}}) EXPECT_TRUE(seen.count(axis));
  }
}

TEST(GeometryTables, EachLineRunsFromTheCentreToItsOutlinePoint) {
  init_geometry_tables();
  for (int r = 1; r <= circle_radius_limit; ++r)
    for (int i = 1; i <= circle_outline[r].count; ++i) {
      const Step end = circle_outline[r].offsets[i];
      const CircleLine& line = circle_lines[r][i];
      SCOPED_TRACE(testing::Message() << "radius " << r << " point " << i);
      // A line from the centre takes one cell per step of its longer axis, so its count equals
      // max(|dx|, |dy|); an end of 3,-1 gives 3 cells.
      ASSERT_EQ(line.count, std::max(std::abs(end.dx), std::abs(end.dy)));
      // A zero count has no last cell to compare, and the checks below would otherwise read
      // outside the line.
      if (line.count == 0) continue;
      EXPECT_EQ(line.cells[line.count].dx, end.dx);
      EXPECT_EQ(line.cells[line.count].dy, end.dy);
      int x = 0, y = 0;
      // Starting from the centre 0,0, each cell may move at most one on each axis from the one
      // before, so a line has no gaps.
      for (int k = 1; k <= line.count; ++k) {
        EXPECT_LE(std::abs(line.cells[k].dx - x), 1);
        EXPECT_LE(std::abs(line.cells[k].dy - y), 1);
        x = line.cells[k].dx;
        y = line.cells[k].dy;
      }
    }
}

// The outlines come from a table generated at build time; each must be the
// angle walk itself, offset for offset in walk order, on this machine.
TEST(GeometryTables, OutlinesAreTheAngleWalkOfEveryRadius) {
  init_geometry_tables();
  for (int r = 1; r <= circle_radius_limit; ++r) {
    const CircleOutline& outline = circle_outline[r];
    std::vector<std::pair<int, int>> offsets;
    for (int i = 1; i <= outline.count; ++i) offsets.emplace_back(outline.offsets[i].dx, outline.offsets[i].dy);
    // walk_circle_outline returns the offsets as pairs, so the comparison checks both the points
    // and their order against the stored table.
    EXPECT_EQ(offsets, walk_circle_outline(r, circle_outline_capacity)) << "radius " << r;
  }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  // Exact halves go to the even neighbour for both signs (2.5 -> 2, -1.5 -> -2, 12.5 -> 12), while
  // 0.49 lies below the half and goes to 0.
  const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0},
                                          {-1.5, -2}, {7.5, 8}, {12.5, 12}, {0.49, 0}};
  for (auto [value, expected] : cases) EXPECT_EQ(round_half_even(value), expected) << value;
}

TEST_F(Shapes, RectStencilHasWallBorderAndFloorInside) {
  // The fifth and sixth arguments are the inside value and then the border value. The 5 by 4
  // rectangle from 2,2 to 6,5 is shown with one empty cell on each side.
  EXPECT_TRUE(draw_rect_stencil(2, 2, 6, 5, floor_block, wall));
  EXPECT_EQ(stencil_text(1, 1, 7, 6),
            "       \n"
            " ##### \n"
            " #...# \n"
            " #...# \n"
            " ##### \n"
            "       \n");
}

TEST_F(Shapes, RectStencilFailsOffTheMapOrOnDugCellsButDrawsEveryOnMapCell) {
  // Here x2 = 21 lies off the 20-wide map. The call reports failure but still draws its on-map
  // cells, as the picture shows with the east border missing.
  EXPECT_FALSE(draw_rect_stencil(18, 18, 21, 20, floor_block, wall));
  EXPECT_EQ(stencil_text(17, 17, 20, 20),
            "    \n"
            " ###\n"
            " #..\n"
            " ###\n");
  // Cleared so that the second draw is judged on its own cells only.
  stencil_layer.clear();
  dug_layer(3, 3) = 1;
  // The dug cell 3,3 lies inside the rectangle. The call fails, yet the whole 4 by 4 frame and its
  // floor are still drawn.
  EXPECT_FALSE(draw_rect_stencil(2, 2, 5, 5, floor_block, wall));
  EXPECT_EQ(stencil_text(2, 2, 5, 5), "####\n#..#\n#..#\n####\n");
}

TEST_F(Shapes, CircleStencilIsAClosedOutlineFilledWithFloor) {
  // Unlike draw_rect_stencil, the circle takes the outline value before the fill value. The
  // radius-4 outline at 10,10 spans rows and columns 6 to 14.
  EXPECT_TRUE(draw_circle_stencil(10, 10, 4, wall, floor_block));
  EXPECT_EQ(stencil_text(5, 5, 15, 15),
            "           \n"
            "   #####   \n"
            "  ##...##  \n"
            " ##.....## \n"
            " #.......# \n"
            " #.......# \n"
            " #.......# \n"
            " ##.....## \n"
            "  ##...##  \n"
            "   #####   \n"
            "           \n");
}

TEST_F(Shapes, CircleStencilFailsWhenTheOutlineLeavesTheMapOrMeetsDugFloor) {
  // The leftmost outline cell would be x = 3 - 4 = -1, which is off the map.
  EXPECT_FALSE(draw_circle_stencil(3, 10, 4, wall, floor_block));
  stencil_layer.clear();
  dug_layer(10, 6) = 1;  // on the outline's top
  EXPECT_FALSE(draw_circle_stencil(10, 10, 4, wall, floor_block));
  stencil_layer.clear();
  dug_layer(10, 6) = 0;
  dug_layer(10, 10) = 1;  // the centre, reached only by the fill
  EXPECT_FALSE(draw_circle_stencil(10, 10, 4, wall, floor_block));
}

TEST_F(Shapes, FloodFillFillsTheEnclosedRegionOnly) {
  // An inside value of 0 draws only the wall frame and leaves the 3 by 2 inside empty for the
  // fill.
  draw_rect_stencil(3, 3, 7, 6, 0, wall);  // a ring of walls, empty inside
  // The fill starts inside the frame and stops at walls, so it turns just the six empty cells into
  // floor.
  EXPECT_TRUE(flood_fill_stencil(5, 4, floor_block));
  EXPECT_EQ(stencil_text(2, 2, 8, 7),
            "       \n"
            " ##### \n"
            " #...# \n"
            " #...# \n"
            " ##### \n"
            "       \n");
}

TEST_F(Shapes, FloodFillThroughAGapRunsToTheMapEdgeAndFails) {
  draw_rect_stencil(3, 3, 7, 6, 0, wall);
  // Opening one border cell lets the fill escape the frame.
  stencil_layer(7, 4) = 0;
  EXPECT_FALSE(flood_fill_stencil(5, 4, floor_block));
  // A leaking fill does not stop at the failure. It covers the empty map out to both opposite
  // corners before returning false.
  EXPECT_EQ(stencil_layer(1, 1), floor_block);
  EXPECT_EQ(stencil_layer(20, 20), floor_block);
}

TEST_F(Shapes, FloodFillFailsWhenAnExaminedNeighbourIsDug) {
  draw_rect_stencil(3, 3, 7, 6, 0, wall);
  dug_layer(7, 4) = 1;  // a wall cell next to the filled region
  EXPECT_FALSE(flood_fill_stencil(5, 4, floor_block));
  dug_layer(7, 4) = 0;
  dug_layer(1, 1) = 1;  // far outside: never examined
  // Redrawing with inside value 0 empties the floor the first fill wrote, so the second fill
  // starts from the same frame.
  draw_rect_stencil(3, 3, 7, 6, 0, wall);
  EXPECT_TRUE(flood_fill_stencil(5, 4, floor_block));
}

TEST_F(Shapes, WallRingSurroundsFloorWithItsEightNeighbours) {
  // There are four floor cells: one at 5,4, above a row of three from 4,5 to 6,5.
  stencil_layer(5, 4) = floor_block;
  stencil_layer(4, 5) = floor_block;
  stencil_layer(5, 5) = floor_block;
  stencil_layer(6, 5) = floor_block;
  // Every empty cell among the eight neighbours of a floor cell, inside the rectangle 2,2 to 8,7,
  // becomes wall. The diagonal cells 3,4 and 7,4 are why the second row reads ##.##.
  EXPECT_TRUE(wall_ring_stencil(2, 2, 8, 7, wall, floor_block));
  EXPECT_EQ(stencil_text(2, 2, 8, 7),
            "       \n"
            "  ###  \n"
            " ##.## \n"
            " #...# \n"
            " ##### \n"
            "       \n");
}

TEST_F(Shapes, WallRingFailsOnADugCellAndLeavesCellsOutsideItsRectangle) {
  stencil_layer(5, 5) = floor_block;
  dug_layer(4, 4) = 1;
  // The ring rectangle 4,4 to 6,5 holds the dug cell 4,4, so the call fails.
  EXPECT_FALSE(wall_ring_stencil(4, 4, 6, 5, wall, floor_block));
  // The walls inside the rectangle are still drawn. Row 6 lies outside it and stays empty, even
  // though it borders the floor at 5,5.
  EXPECT_EQ(stencil_text(4, 4, 6, 6), "###\n#.#\n   \n");
}

TEST_F(Shapes, StencilIsFreeTestsOnlyTheShapesCells) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    bool naturals_only;
    int kind_under_shape;
    bool dug_under_shape, dug_beside_shape;
    bool expected;
  };
  // The shape is a wall at 4,4 and a floor at 5,5, with the area kind set under the floor. Only
  // cells the stencil marks are checked, so a dug empty cell beside them passes. With
  // naturals_only, a room under the shape blocks it but a tunnel or cave does not; without it, a
  // room does not block.
  const Case cases[] = {
      {"free", 3, 3, 6, 6, false, 0, false, false, true},
      {"rectangle off the map", 15, 15, 21, 18, false, 0, false, false, false},
      {"dug under the shape", 3, 3, 6, 6, false, 0, true, false, false},
      {"dug beside the shape", 3, 3, 6, 6, false, 0, false, true, true},
      {"room under a shape for naturals", 3, 3, 6, 6, true, area_kind::room, false, false, false},
      {"tunnel under a shape for naturals", 3, 3, 6, 6, true, area_kind::tunnel, false, false, true},
      {"cave under a shape for naturals", 3, 3, 6, 6, true, area_kind::cave, false, false, true},
      {"room under a built shape", 3, 3, 6, 6, false, area_kind::room, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh map, so one case's dug cells and area kind do not carry into
    // the next.
    reset_test_map(20);
    stencil_layer(4, 4) = wall;
    stencil_layer(5, 5) = floor_block;
    map_cells(5, 5).area_kind = narrow<uint8_t>(c.kind_under_shape);
    if (c.dug_under_shape) dug_layer(4, 4) = 1;
    if (c.dug_beside_shape) dug_layer(4, 5) = 1;
    EXPECT_EQ(stencil_is_free(c.x1, c.y1, c.x2, c.y2, c.naturals_only), c.expected);
  }
}

TEST_F(Shapes, BoundsMeasureTheShapeAndPickTheOutermostFloorsWithTieBreaks) {
  for (auto [x, y] : {std::pair{3, 2}, {5, 2}, {7, 4}, {7, 6}, {4, 8}, {6, 8}, {2, 5}, {2, 7}})
    stencil_layer(x, y) = floor_block;
  stencil_layer(1, 9) = wall;  // widens the box, never an extreme
  const StencilBox box = stencil_bounds();
  // The box covers every nonzero cell, walls included. The wall at 1,9 sets x1 = 1 and y2 = 9,
  // giving width 7 - 1 + 1 = 7, height 9 - 2 + 1 = 8 and nine cells counted.
  EXPECT_EQ((std::vector<int>{box.x1, box.y1, box.x2, box.y2}), (std::vector<int>{1, 2, 7, 9}));
  EXPECT_EQ(box.width, 7);
  EXPECT_EQ(box.height, 8);
  EXPECT_EQ(box.cell_count, 9);
  // The four extremes are chosen among floor cells only, and each tie goes to the smaller other
  // coordinate: top picks 3,2 over 5,2, right 7,4 over 7,6, bottom 4,8 over 6,8 and left 2,5 over
  // 2,7.
  EXPECT_EQ(box.top, (Point{3, 2}));
  EXPECT_EQ(box.right, (Point{7, 4}));
  EXPECT_EQ(box.bottom, (Point{4, 8}));
  EXPECT_EQ(box.left, (Point{2, 5}));
}

TEST_F(Shapes, CentringMovesTheBoxCornerToTheMiddleOfTheMap) {
  draw_rect_stencil(2, 3, 4, 4, floor_block, wall);  // 3 by 2
  const Point offset = center_first_area();
  // With integer division, the offset is x (20 - 3) / 2 - 2 = 8 - 2 = 6 and y (20 - 2) / 2 - 3 = 9
  // - 3 = 6.
  EXPECT_EQ(offset, (Point{(20 - 3) / 2 - 2, (20 - 2) / 2 - 3}));
  const StencilBox box = stencil_bounds();
  EXPECT_EQ(box.x1, 8);
  EXPECT_EQ(box.y1, 9);
  EXPECT_EQ(box.cell_count, 6);
  // The shape is moved, not copied. Its old corner 2,3 is empty afterwards, and all six cells of
  // the 3 by 2 frame now start at 8,9.
  EXPECT_EQ(stencil_layer(2, 3), 0);
}

TEST(RoomRectAtMark, CentredRectangleHasTheMarkInTheMiddleOfItsNearWall) {
  struct Case {
    int dir;
    CellRect expected;
  };
  const Case cases[] = {
      {1, {8, 7, 12, 10}}, {2, {10, 8, 13, 12}}, {3, {8, 10, 12, 13}}, {4, {7, 8, 10, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << c.dir);
    rand_seed = 99;
    const CellRect r = room_rect_at_mark(10, 10, c.dir, 5, 4, true);
    EXPECT_EQ((std::vector<int>{r.x1, r.y1, r.x2, r.y2}),
              (std::vector<int>{c.expected.x1, c.expected.y1, c.expected.x2, c.expected.y2}));
    EXPECT_EQ(rand_seed, 99u) << "a centred rectangle draws nothing";
  }
}

TEST(RoomRectAtMark, UncentredRectangleDrawsOncePlacingTheMarkOffItsCorners) {
  std::set<int> starts;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    rand_seed = seed;
    // One draw from the same seed gives the state the call under test must leave behind, which
    // checks that it draws exactly once.
    random_int(1);
    const uint32_t after_one_draw = rand_seed;
    rand_seed = seed;
    const CellRect r = room_rect_at_mark(20, 10, 3, 7, 4, false);
    EXPECT_EQ(rand_seed, after_one_draw);
    EXPECT_EQ(r.x2 - r.x1 + 1, 7);
    EXPECT_EQ(r.y1, 10);
    EXPECT_EQ(r.y2, 13);
    starts.insert(r.x1);
  }
  // With the mark at x 20 and width 7, x1 runs from 15 to 19 and keeps the mark off both corners.
  // x1 = 15 puts the mark at x2 - 1 = 20, and x1 = 19 puts it at x1 + 1.
  EXPECT_EQ(starts, (std::set<int>{15, 16, 17, 18, 19}));
}

// A builder's try at a shape known from its outline must leave the stencil
// exactly as drawing the outline, filling it and ringing it would.
TEST(KnownShapes, EqualTheDrawnOutlineFillAndRingForEveryRadius) {
  reset_test_map(40);
  // These are set to the same pair the reference drawing below uses, so the two pictures can be
  // compared.
  dungeon.built_wall = wall;
  dungeon.built_floor = floor_block;
  const Point centre{20, 20};
  for (int r = 1; r <= 9; ++r) {
    // The tables for radius r are built before its outline is read.
    build_geometry_tables(r);
    const CircleOutline& circle = circle_outline[r];
    const std::vector<Step> outline(circle.offsets.begin(), circle.offsets.begin() + circle.count);
    struct Mode {
      bool outline_wall, ring;
    };
    for (const Mode mode : {Mode{true, false}, Mode{false, true}}) {
      stencil_layer.clear();
      // There are two references: the outline drawn as wall around a fill, or the outline as
      // floor, filled and then ringed with wall.
      if (mode.outline_wall) {
        draw_circle_stencil(centre.x, centre.y, r, wall, floor_block);
      } else {
        for (const Step o : outline) stencil_layer(centre.x + o.dx, centre.y + o.dy) = floor_block;
        flood_fill_stencil(centre.x, centre.y, floor_block);
        const StencilBox box = stencil_bounds();
        // The ring rectangle is the box grown by one on each side, so the walls beside the
        // outermost floor cells fall inside it.
        wall_ring_stencil(box.x1 - 1, box.y1 - 1, box.x2 + 1, box.y2 + 1, wall, floor_block);
      }
      // The whole 40 by 40 map is captured, so the known shape must match cell for cell, including
      // the cells it leaves empty.
      const std::string drawn = stencil_text(1, 1, 40, 40);
      stencil_layer.clear();
      // An empty result would mean no closed shape, and the comparison below would then say
      // nothing.
      const std::vector<ShapeCell> cells = closed_shape_cells(outline, mode.outline_wall, mode.ring);
      ASSERT_FALSE(cells.empty()) << "radius " << r;
      EXPECT_TRUE(try_known_shape(centre, cells, false));
      EXPECT_EQ(stencil_text(1, 1, 40, 40), drawn) << "radius " << r << (mode.ring ? " with ring" : "");
    }
  }
}

TEST(KnownShapes, AnOpenOutlineHasNoKnownShape) {
  build_geometry_tables(4);
  const CircleOutline& circle = circle_outline[4];
  std::vector<Step> outline(circle.offsets.begin(), circle.offsets.begin() + circle.count);
  outline.erase(std::remove_if(outline.begin(), outline.end(), [](Step o) { return o.dx == 4 && o.dy == 0; }),
                outline.end());  // a gap on the east side: the fill would leak
  // An empty cell list is how an open outline reports that it has no known shape.
  EXPECT_TRUE(closed_shape_cells(outline, true, false).empty());
}

TEST(KnownShapes, ADugCellFailsTheTryWhichDrawsOnlyWhenItIsTheLast) {
  reset_test_map(40);
  dungeon.built_wall = wall;
  dungeon.built_floor = floor_block;
  build_geometry_tables(5);
  const CircleOutline& circle = circle_outline[5];
  const std::vector<ShapeCell> cells = closed_shape_cells(
      std::vector<Step>(circle.offsets.begin(), circle.offsets.begin() + circle.count), true, false);
  dug_layer(20, 20) = 1;  // the centre, inside the shape
  stencil_layer.clear();
  // A failed try whose last flag is false leaves the stencil untouched.
  EXPECT_FALSE(try_known_shape({20, 20}, cells, false));
  EXPECT_EQ(stencil_layer.extent().x1, map_storage + 1) << "a failed try that is not the last draws nothing";
  EXPECT_FALSE(try_known_shape({20, 20}, cells, true));
  // Radius 5 puts the top of the outline at 20,15, drawn as wall. The dug centre is still drawn as
  // floor.
  EXPECT_EQ(stencil_layer(20, 15), wall) << "the last try leaves its shape in the stencil";
  EXPECT_EQ(stencil_layer(20, 20), floor_block);
}

TEST_F(Shapes, ARectangleTryThatDoesNotFitDrawsOnlyWhenItIsTheLast) {
  dungeon.built_wall = wall;
  dungeon.built_floor = floor_block;
  dug_layer(5, 5) = 1;
  // over_dug covers the dug cell 5,5, off_map reaches x 22 past the 20-wide map, and clear touches
  // neither.
  const CellRect over_dug{3, 3, 7, 6}, off_map{15, 15, 22, 18}, clear{10, 3, 13, 6};
  for (const CellRect& r : {over_dug, off_map}) {
    stencil_layer.clear();
    // A try that is not the last fails without drawing. The same rectangle as the last try fails
    // too, but it leaves its frame in place, corner wall included.
    EXPECT_FALSE(try_rect_stencil(r, false));
    EXPECT_EQ(stencil_layer.extent().x1, map_storage + 1);
    EXPECT_FALSE(try_rect_stencil(r, true));
    EXPECT_EQ(stencil_layer(r.x1, r.y1), wall);
  }
  stencil_layer.clear();
  EXPECT_TRUE(try_rect_stencil(clear, false));
  EXPECT_EQ(stencil_text(10, 3, 13, 6), "####\n#..#\n#..#\n####\n");
}
