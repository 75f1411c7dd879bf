// find_location_spot: the cell of an area that takes one copy of a
// specification, by spot mode, and the spot test that adds the placement
// rules on top of the free-floor test.
#include <array>

#include "GAME_Stuff.h"
#include "GAME_Stuff_location_internal.h"

namespace {
// Inclusive at both ends, so in_range(f, 12, 31) accepts 12 and 31.
bool in_range(int value, int low, int high) { return value >= low && value <= high; }

// Off-map cells read as no furniture, so neighbour scans at the map edge need no bounds checks of
// their own.
int furniture_on(int x, int y) { return on_map(x, y, 0) ? get_furniture(x, y, 0) : 0; }
// Ids 12..31 together with 38 form the set that the second phase of passes_spot_test still accepts
// and that a vault sends to the anywhere fallback.
bool is_container_or_switch(int f) { return in_range(f, 12, 31) || f == 38; }

// Neighbours among the eight holding furniture other than the disappearing wall.
int furnished_neighbours(int x, int y) {
  int count = 0;
  for (int n = 1; n <= 8; ++n) {
    const int f = furniture_on(x + neighbour_step[n].dx, y + neighbour_step[n].dy);
    if (f != 0 && f != 37) ++count;
  }
  return count;
}
bool has_wall_neighbour(int x, int y) { return count_neighbours(x, y, 8, 1, {}, {}) > 0; }
bool neighbour_holds_portal(int x, int y) {
  for (int n = 1; n <= 8; ++n)
    if (in_range(furniture_on(x + neighbour_step[n].dx, y + neighbour_step[n].dy), 1, 3)) return true;
  return false;
}
bool splash_near(int x, int y, int kind) {
  for (int n = 0; n <= 8; ++n) {
    const int nx = x + neighbour_step[n].dx, ny = y + neighbour_step[n].dy;
    if (on_map(nx, ny, 0) && map_cells(nx, ny).splash == kind) return true;
  }
  return false;
}

bool is_furniture_stuff(const LocationSpec& spec) { return spec.stuff_type == stuff_type::furniture; }
bool is_item_stuff(const LocationSpec& spec) {
  return spec.stuff_type == stuff_type::item || spec.stuff_type == stuff_type::item_group;
}
bool is_being_stuff(const LocationSpec& spec) {
  return spec.stuff_type == stuff_type::being || spec.stuff_type == stuff_type::being_group;
}
bool is_trap_stuff(const LocationSpec& spec) {
  return spec.stuff_type == stuff_type::trap || spec.stuff_type == stuff_type::trap_group;
}

// The area's candidate tests, bound to one specification and its rectangle.
struct SpotSearch {
  const LocationSpec& spec;
  int area;
  const AreaRecord& record;
  SearchRect rect;

  // Delegates the size, type and id rules to is_free_floor, using the spec's width and height
  // (add_stuff sets both to 1).
  bool free_spot(int x, int y) const {
    return is_free_floor(x, y, spec.width, spec.height, spec.stuff_type, spec.stuff_id, 0);
  }
  bool in_area(int x, int y) const { return on_map(x, y, 0) && map_cells(x, y).area_index == area; }
  bool fits(int x, int y) const {
    // A zone of 0 in the rectangle accepts any zone, which is what every non-template area gets
    // from search_rect.
    return free_spot(x, y) && in_area(x, y) && (rect.zone == 0 || map_cells(x, y).zone == rect.zone);
  }
};

// Always true, so a search can return found(out, x, y) directly once a cell is chosen.
bool found(LocationSpec& out, int x, int y) {
  out.result_x = narrow<uint8_t>(x);
  out.result_y = narrow<uint8_t>(y);
  return true;
}

// Containers of the area inside the search rectangle; the first one holding
// no items, else one of the first 20 found by random_int. Every container
// suits every item (the item catalogue decides otherwise in the game).
bool into_container(const SpotSearch& s, LocationSpec& out) {
  // Empty containers are never stored: the first empty one is returned at once in x-outer, y-inner
  // order, and only occupied ones are collected for the random pick.
  std::array<Point, 20> found_cells{};
  int count = 0;
  for (int x = s.rect.x; x < s.rect.x + s.rect.width; ++x)
    for (int y = s.rect.y; y < s.rect.y + s.rect.height; ++y) {
      if (!s.in_area(x, y) || (s.rect.zone != 0 && map_cells(x, y).zone != s.rect.zone)) continue;
      if (!in_range(furniture_on(x, y), 12, 31)) continue;
      if (map_cells(x, y).items[3] == 0) return found(out, x, y);
      if (count < 20) found_cells[static_cast<size_t>(count++)] = {x, y};
    }
  if (count == 0) return false;
  const Point pick = found_cells[static_cast<size_t>(random_int(count))];
  return found(out, pick.x, pick.y);
}

// A cell of the rectangle in the area where an item already lies.
bool onto_item_stack(const SpotSearch& s, LocationSpec& out) {
  std::array<Point, 10> found_cells{};
  int count = 0;
  // Both loops stop at ten hits, so the pick is among the first ten stacks in scan order, not
  // across the whole rectangle.
  for (int x = s.rect.x; x < s.rect.x + s.rect.width && count < 10; ++x)
    for (int y = s.rect.y; y < s.rect.y + s.rect.height && count < 10; ++y)
      if (s.in_area(x, y) && map_cells(x, y).items[3] != 0) found_cells[static_cast<size_t>(count++)] = {x, y};
  if (count == 0) return false;
  const Point pick = found_cells[static_cast<size_t>(random_int(count))];
  return found(out, pick.x, pick.y);
}

// A trap beside a door of the area: the first free cell of the area (x
// outer, y inner) with a door among its four neighbours.
bool beside_door(const SpotSearch& s, LocationSpec& out) {
  // Scans the area's whole bounding rectangle rather than the search rectangle, so zones are
  // ignored; the first match in scan order wins and nothing is random.
  for (int x = s.record.x1; x <= s.record.x2; ++x)
    for (int y = s.record.y1; y <= s.record.y2; ++y) {
      if (!s.in_area(x, y) || !s.free_spot(x, y)) continue;
      for (int d = 1; d <= 4; ++d)
        if (is_door(x + direction_step[d].dx, y + direction_step[d].dy, -1, 0)) return found(out, x, y);
    }
  return false;
}

bool is_switch_room(int area) {
  const ContentRecord* content = content_of_area(area);
  return content && content->content_code.str().starts_with("co_switch_room");
}

// The switch of a switch room sits three cells south, east or west of the
// centre or four north, with one more fitting cell beyond it.
bool switch_room_spot(const SpotSearch& s, LocationSpec& out) {
  const int xc = s.rect.centre_x, yc = s.rect.centre_y;
  const bool west_first = random_percent() > 50;
  const std::array<Step, 4> steps{Step{0, 3}, west_first ? Step{-3, 0} : Step{3, 0},
                                  west_first ? Step{3, 0} : Step{-3, 0}, Step{0, -4}};
  for (const Step step : steps) {
    const int x = xc + step.dx, y = yc + step.dy;
    // One step further in the same direction as the offset: for step (-3, 0) the switch sits at
    // x-3 and the checked cell beyond it at x-4.
    const int bx = x + (step.dx > 0) - (step.dx < 0), by = y + (step.dy > 0) - (step.dy < 0);
    // Only the switch cell faces the spot test, with tries_left 1 and threshold 0, which makes it
    // a first-phase test.
    if (s.fits(x, y) && s.fits(bx, by) && passes_spot_test(s.spec, x, y, 1, 0)) return found(out, x, y);
  }
  return false;
}

bool random_spot(const SpotSearch& s, LocationSpec& out) {
  const SearchRect& r = s.rect;
  // Ten tries per cell of the rectangle: a 5 x 4 rectangle gets 200, an empty one none.
  const int tries = r.width > 0 && r.height > 0 ? r.width * r.height * 10 : 0;
  const bool portal = is_furniture_stuff(s.spec) && in_range(s.spec.stuff_id, 1, 3);
  // Portals keep threshold 0, so every try stays in the strict first phase; other furniture
  // relaxes for the last width * height tries.
  const int threshold = portal ? 0 : r.width * r.height;
  for (int i = 0; i < tries; ++i) {
    int x, y;
    if (s.record.kind == area_kind::circular) {
      const int h = r.width / 2;
      // The difference of two draws peaks at 0, so circular areas favour the centre; with width 9,
      // h is 4 and each offset lies in -3..3.
      const int a = random_int(h), b = random_int(h), c = random_int(h), d = random_int(h);
      x = r.centre_x + b - a;
      y = r.centre_y + d - c;
    } else {
      x = r.x + random_int(r.width + 1);
      y = r.y + random_int(r.height + 1);
    }
    // tries - i counts down from tries to 1, so passes_spot_test learns how many tries remain and
    // switches phase once that reaches the threshold.
    if (s.fits(x, y) && passes_spot_test(s.spec, x, y, tries - i, threshold)) return found(out, x, y);
  }
  return false;
}

// A being of a special zone takes the first cell of the zone that passes.
bool first_zone_cell(const SpotSearch& s, LocationSpec& out) {
  for (int x = s.rect.x; x < s.rect.x + s.rect.width; ++x)
    for (int y = s.rect.y; y < s.rect.y + s.rect.height; ++y)
      if (s.in_area(x, y) && map_cells(x, y).zone == s.spec.place && s.free_spot(x, y) &&
          passes_spot_test(s.spec, x, y, 1, 0))
        return found(out, x, y);
  return false;
}

bool centre_spot(const SpotSearch& s, LocationSpec& out) {
  const int xc = s.rect.centre_x, yc = s.rect.centre_y;
  // centre, west, east, north, south, north-east, south-east, south-west, north-west
  constexpr std::array<Step, 9> order{Step{0, 0},  Step{-1, 0}, Step{1, 0},  Step{0, -1}, Step{0, 1},
                                      Step{1, -1}, Step{1, 1},  Step{-1, 1}, Step{-1, -1}};
  auto take = [&](int x, int y) {
    // Furniture must not touch a wall, but none of these cells faces passes_spot_test.
    return s.fits(x, y) && (!is_furniture_stuff(s.spec) || !has_wall_neighbour(x, y));
  };
  // Id 60 first tries the cell directly below the centre before the usual order.
  if (is_furniture_stuff(s.spec) && s.spec.stuff_id == 60 && take(xc, yc + 1)) return found(out, xc, yc + 1);
  for (const Step step : order)
    if (take(xc + step.dx, yc + step.dy)) return found(out, xc + step.dx, yc + step.dy);
  return false;
}

// Four copies of the centre among 24 entries give it a 4 in 24 chance per draw; the rest covers
// the 5 x 5 square around the centre without its corners.
constexpr std::array<Step, 24> near_centre_offsets{
    Step{0, 0},   Step{0, 0},   Step{0, 0},  Step{0, 0},  Step{-1, -2}, Step{0, -2},
    Step{1, -2},  Step{-2, -1}, Step{-1, -1}, Step{0, -1}, Step{1, -1},  Step{2, -1},
    Step{-2, 0},  Step{-1, 0},  Step{1, 0},  Step{2, 0},  Step{-2, 1},  Step{-1, 1},
    Step{0, 1},   Step{1, 1},   Step{2, 1},  Step{-1, 2}, Step{0, 2},   Step{1, 2}};

bool near_centre_spot(const SpotSearch& s, LocationSpec& out) {
  // Thirty-one independent draws, so a cell may be drawn twice and a small free set can still be
  // missed.
  constexpr int tries = 31;
  for (int i = 0; i < tries; ++i) {
    const Step offset = near_centre_offsets[static_cast<size_t>(random_int(24))];
    const int x = s.rect.centre_x + offset.dx, y = s.rect.centre_y + offset.dy;
    if (s.fits(x, y) && passes_spot_test(s.spec, x, y, tries - i, 0)) return found(out, x, y);
  }
  return false;
}

// A light on the wall row above the search rectangle, in the column nearest
// the centre whose wall and both side walls are free.
bool wall_above_spot(const SpotSearch& s, LocationSpec& out) {
  const SearchRect& r = s.rect;
  const int y = r.y - 1;
  auto take = [&](int x) {
    // The two end columns of the rectangle are excluded. For x = 10 and width 7 the columns tried
    // are 11..15, starting at the centre and then alternating left before right.
    return x >= r.x + 1 && x <= r.x + r.width - 2 && is_free_wall(x, y, 0) &&
           is_free_wall(x - 1, y, 0) && is_free_wall(x + 1, y, 0);
  };
  if (take(r.centre_x)) return found(out, r.centre_x, y);
  for (int k = 1; k <= r.width / 2; ++k) {
    if (take(r.centre_x - k)) return found(out, r.centre_x - k, y);
    if (take(r.centre_x + k)) return found(out, r.centre_x + k, y);
  }
  return false;
}

// The next piece of the figure; a piece that does not fit is used up too.
bool formation_spot(const SpotSearch& s, LocationSpec& out) {
  // The piece only advances while it is at most the figure's count, so after the last piece it
  // stays one past the end and every later call fails in formation_offset. For a five-piece figure
  // it goes 0, 1, ... 5, then 6.
  if (out.formation_piece <= formation_piece_count(s.spec.spot_mode))
    out.formation_piece = narrow<uint8_t>(out.formation_piece + 1);
  int dx = 0, dy = 0;
  if (!formation_offset(s.spec.spot_mode, out.formation_piece, dx, dy)) return false;
  const int x = s.rect.centre_x + dx, y = s.rect.centre_y + dy;
  // Every furniture passes its own formation test: its rules are the game's.
  if (s.free_spot(x, y) && s.in_area(x, y)) return found(out, x, y);
  return false;
}

// Anywhere in the area's bounding rectangle; zones do not matter.
bool anywhere_spot(const SpotSearch& s, LocationSpec& out) {
  const AreaRecord& a = s.record;
  // Draws x in a1.x1 + 1 .. a1.x1 + width - 1 and y likewise; the second half of the tries uses
  // the relaxed phase of the spot test.
  const int tries = a.width * a.height * 10;
  const int threshold = a.width * a.height;
  for (int i = 0; i < tries; ++i) {
    const int x = a.x1 + 1 + random_int(a.width - 1);
    const int y = a.y1 + 1 + random_int(a.height - 1);
    if (s.in_area(x, y) && s.free_spot(x, y) && passes_spot_test(s.spec, x, y, tries - i, threshold))
      return found(out, x, y);
  }
  return false;
}
}  // namespace

bool is_template_shaped(const AreaRecord& area) {
  return area.kind == area_kind::polygon || area.kind == area_kind::special ||
         area.kind == area_kind::vault;
}

SearchRect search_rect(const AreaRecord& area, int place) {
  SearchRect r;
  if (is_template_shaped(area)) {
    // Zones outside 1..60 leave the rectangle and its centre at 0, which the callers then treat as
    // off the map.
    r.zone = place == 0 ? 2 : place;
    if (in_range(r.zone, 1, 60)) {
      const ZoneRect& z = area.zones[r.zone];
      r.x = z.x;
      r.y = z.y;
      r.width = z.width;
      r.height = z.height;
    }
    // For a zone at x 4 with width 5, the centre column is 6.
    r.centre_x = r.x + r.width / 2;
    r.centre_y = r.y + r.height / 2;
  } else {
    r.x = area.x1 + 1;
    r.y = area.y1 + 1;
    // The bounding rectangle less its border; an area 10 wide gives a search rectangle 8 wide.
    r.width = area.width - 2;
    r.height = area.height - 2;
    r.centre_x = area.centre_x;
    r.centre_y = area.centre_y;
  }
  return r;
}

void find_location_spot(const LocationSpec& spec, int depth, LocationSpec& out) {
  depth = trace_enter(depth, trace_id::find_location_spot);
  LocationSpec work = spec;
  work.result_x = 0;
  work.result_y = 0;
  auto finish = [&] { out = work; };
  if (work.width == 0 || work.height == 0) {
    report_error(depth, "No width or height specified!", true);
    return finish();
  }
  if (work.spot_mode == 0) work.spot_mode = 2;
  if (!is_area(work.area)) {
    report_error(depth, format_text("Illegal area-index %d (areas: %d)!", work.area, areas.highest()), true);
    return finish();
  }
  const AreaRecord& area = areas[work.area];

  // Corridors place these types on a fixed inner corner chosen by direction, with no free-floor or
  // spot test.
  if (area.kind == area_kind::corridor && in_range(work.stuff_type, 1, 3)) {
    if (area.direction == 1) {
      found(work, area.x1 + 1, area.y1 + 1);
    } else if (area.direction == 2) {
      found(work, area.x2 - 1, area.y1 + 1);
    } else {
      found(work, area.x1 + 1, area.y2 - 1);
    }
    return finish();
  }

  // SpotSearch holds its spec by reference, so it is bound to this fixed copy while the search
  // functions write their results into work.
  const LocationSpec tested = work;  // the rules the candidates are held to
  SpotSearch s{tested, work.area, area, search_rect(area, work.place)};
  if (is_template_shaped(area)) {
    // Mode 1 is exempt because anywhere_spot searches the bounding rectangle, not the zone.
    if (!on_map(s.rect.x, s.rect.y, 0) && work.spot_mode != 1) return finish();
    // A one-cell zone is taken as soon as it is free, without the spot test.
    if (s.rect.width == 1 && s.rect.height == 1 && s.free_spot(s.rect.x, s.rect.y)) {
      found(work, s.rect.x, s.rect.y);
      return finish();
    }
  } else if (!on_map(s.rect.x, s.rect.y, 0)) {
    return finish();
  }

  if (is_item_stuff(work)) {
    // No item kind is container loot without the item catalogue.
    if (random_percent() > work.floor_item_chance && area.container_count > 0 && into_container(s, work))
      return finish();
    if (random_percent() <= work.stack_item_chance && onto_item_stack(s, work)) return finish();
  }
  if (is_trap_stuff(work)) {
    if (work.trap_at_door) {
      // The trap routes end the search whether or not they found a cell; a miss leaves result_x
      // and result_y at 0.
      beside_door(s, work);
      return finish();
    }
    if (work.trap_in_container && area.container_count > 0) {
      into_container(s, work);
      return finish();
    }
  }
  if (is_furniture_stuff(work) && work.stuff_id == 38 && work.spot_mode == 2 && is_switch_room(work.area) &&
      switch_room_spot(s, work))
    return finish();

  switch (work.spot_mode) {
    case 1:
      anywhere_spot(s, work);
      break;
    case 2:
      if (random_spot(s, work)) break;
      if (is_being_stuff(work) && in_range(work.place, 43, 46)) {
        first_zone_cell(s, work);
      } else if (area.kind == area_kind::vault && is_furniture_stuff(work) &&
                 (in_range(work.stuff_id, 12, 31) || work.stuff_id == 38)) {
        // Containers and switches of a vault go on as the anywhere mode,
        // held to its rules (prison cells refused) with the zone dropped.
        LocationSpec anywhere = tested;
        anywhere.spot_mode = 1;
        anywhere.place = 0;
        anywhere_spot(SpotSearch{anywhere, work.area, area, s.rect}, work);
      }
      break;
    case 3:
      centre_spot(s, work);
      break;
    case 4:
      near_centre_spot(s, work);
      break;
    case 5:
      wall_above_spot(s, work);
      break;
    default:
      // Any other mode outside 6..23 leaves the result at 0.
      if (in_range(work.spot_mode, 6, 23)) formation_spot(s, work);
      break;
  }
  finish();
}

bool passes_spot_test(const LocationSpec& spec, int x, int y, int tries_left, int threshold) {
  // With threshold 20 and 200 tries, tries_left runs 200..1, so the first 180 tries are strict and
  // the last 20 relaxed. A threshold of 0 keeps every try strict.
  const bool first_phase = threshold == 0 || tries_left > threshold;
  const MapCell& cell = map_cells(x, y);
  const int kind = is_area(spec.area) ? areas[spec.area].kind : 0;
  if (cell.zone == 54) return false;
  // In natural areas a cell next to a wall is refused unless a being is placed and its owning
  // content allows beings near walls.
  if (is_natural_kind(kind) && has_wall_neighbour(x, y)) {
    const ContentRecord* owner =
        spec.owner_content >= 1 && spec.owner_content <= contents.highest() ? &contents[spec.owner_content] : nullptr;
    if (!(is_being_stuff(spec) && owner && owner->beings_near_walls)) return false;
  }
  if ((kind == area_kind::special || kind == area_kind::vault) && spec.spot_mode == 1 &&
      (is_furniture_stuff(spec) || is_being_stuff(spec)) && in_range(cell.zone, 31, 38))
    return false;
  if (is_furniture_stuff(spec)) {
    if (has_wall_neighbour(x, y)) return false;
    if (first_phase) {
      if (furnished_neighbours(x, y) > 0) return false;
      const bool avoid = spec.owner_content >= 1 && spec.owner_content <= contents.highest() &&
                         contents[spec.owner_content].avoid_special_stuff;
      if (avoid && cell.special_stuff != 0) return false;
    } else {
      if (!is_container_or_switch(spec.stuff_id)) return false;
      if (furnished_neighbours(x, y) > 1) return false;
      const int below = furniture_on(x, y + 1);
      if (below != 0 && below != 60) return false;
    }
    // In both phases a container or switch on the cell at y - 1 blocks the spot.
    if (is_container_or_switch(furniture_on(x, y - 1))) return false;
  }
  // Items avoid cells that already hold one and cells beside furniture 1..3.
  if (is_item_stuff(spec) && (cell.items[3] != 0 || neighbour_holds_portal(x, y))) return false;
  // Its loop starts at step 0, one step more than the eight-neighbour loops above.
  if (spec.stuff_type == stuff_type::splash && splash_near(x, y, spec.stuff_id)) return false;
  if (spec.need_free_below && !(is_floor(x, y + 1, 0) && furniture_on(x, y + 1) == 0)) return false;
  return true;
}

// ---- Formations ----------------------------------------------------------

namespace {
struct Figure {
  int count;
  std::array<Step, 8> pieces;
};
// Modes 6..23, offsets from the centre in laying order.
constexpr std::array<Figure, 18> figures{{
    {5, {{{0, -3}, {-2, -2}, {2, -2}, {-3, 0}, {3, 0}}}},
    {5, {{{0, -4}, {-3, -3}, {3, -3}, {-4, 0}, {4, 0}}}},
    {5, {{{0, -4}, {-2, -2}, {2, -2}, {-4, 0}, {4, 0}}}},
    {4, {{{-2, -2}, {2, -2}, {-2, 2}, {2, 2}}}},
    {4, {{{-3, -3}, {3, -3}, {-3, 3}, {3, 3}}}},
    {4, {{{0, -2}, {-2, 0}, {2, 0}, {0, 2}}}},
    {4, {{{3, 0}, {-3, 0}, {0, -3}, {0, 3}}}},
    {8, {{{0, -4}, {-2, -2}, {2, -2}, {-4, 0}, {4, 0}, {-2, 2}, {2, 2}, {0, 4}}}},
    {6, {{{-3, -2}, {0, -2}, {3, -2}, {-3, 2}, {0, 2}, {3, 2}}}},
    {6, {{{-3, -3}, {0, -3}, {3, -3}, {-3, 3}, {0, 3}, {3, 3}}}},
    {8, {{{-1, -3}, {1, -3}, {-3, -1}, {3, -1}, {-3, 1}, {3, 1}, {-1, 3}, {1, 3}}}},
    {8, {{{0, -3}, {-2, -2}, {2, -2}, {-3, 0}, {3, 0}, {-2, 2}, {2, 2}, {0, 3}}}},
    {8, {{{0, -4}, {-3, -3}, {3, -3}, {-4, 0}, {4, 0}, {-3, 3}, {3, 3}, {0, 4}}}},
    {8, {{{-3, -3}, {0, -3}, {3, -3}, {-3, 0}, {3, 0}, {-3, 3}, {0, 3}, {3, 3}}}},
    {3, {{{0, -2}, {-2, 2}, {2, 2}}}},
    {3, {{{0, -3}, {-3, 2}, {3, 2}}}},
    {6, {{{-2, -3}, {2, -3}, {-2, 0}, {2, 0}, {-2, 3}, {2, 3}}}},
    {6, {{{-3, -3}, {3, -3}, {-3, 0}, {3, 0}, {-3, 3}, {3, 3}}}},
}};
}  // namespace

int formation_piece_count(int mode) {
  // Mode 6 maps to figures[0]; for example, mode 9 is figures[3], the four diagonal cells at
  // distance 2.
  return in_range(mode, 6, 23) ? figures[static_cast<size_t>(mode - 6)].count : 0;
}

bool formation_offset(int mode, int piece, int& dx, int& dy) {
  // Also guards modes outside 6..23, whose count of 0 rejects every piece before the array is
  // indexed.
  if (piece < 1 || piece > formation_piece_count(mode)) return false;
  const Step step = figures[static_cast<size_t>(mode - 6)].pieces[static_cast<size_t>(piece - 1)];
  dx = step.dx;
  dy = step.dy;
  return true;
}

bool formation_fits(const LocationSpec& spec, int area) {
  if (!is_area(area)) return false;
  const SearchRect rect = search_rect(areas[area], spec.place == 0 ? 2 : spec.place);
  const int count = formation_piece_count(spec.spot_mode);
  for (int piece = 1; piece <= count; ++piece) {
    int dx = 0, dy = 0;
    formation_offset(spec.spot_mode, piece, dx, dy);
    const int x = rect.centre_x + dx, y = rect.centre_y + dy;
    // Every piece must be free floor of this very area; a single miss fails the whole figure.
    if (!is_free_floor(x, y, 1, 1, spec.stuff_type, spec.stuff_id, 0) || map_cells(x, y).area_index != area)
      return false;
  }
  // A mode with no figure fits nowhere.
  return count > 0;
}
