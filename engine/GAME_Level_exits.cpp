// Area exits and door states: how the areas of a dug map hang together.
// Everything here is worked out from the map. The exit calculation and the
// door-state scan keep compact copies of what they read of it, and while a
// level is created they read again only the columns written since.
#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"

namespace {

constexpr int neighbour_slots = 100;

bool is_floor_cell(int x, int y) { return map_cells(x, y).block > 50; }

// Empties the connection fields that the exit calculation rebuilds.
void reset_area_exits(AreaRecord& area) {
  area.exit_cells = 0;
  area.reachable_areas = 0;
  area.neighbour_count = 0;
  area.room_neighbour_count = 0;
  area.dead_end_origin = 0;
  area.flags[multi_touch_flag] = 0;
  area.neighbours.fill(0);
  area.neighbour_kind.fill(0);
  area.neighbour_passage.fill(0);
  area.neighbour_touch.fill(0);
}

// One bit per cell index of a column.
using ColumnCandidates = std::array<uint64_t, 2>;

// What the exit calculation reads of the map, one number per cell: 0 for a
// wall, else the floor cell's area number + 1. Reading it once keeps the
// calculation off the wide map cells and lets a repeated calculation be
// recognised by comparing two of these.
struct ExitInputs {
  int size = 0;
  CheckedGrid<uint16_t, map_storage> cells{};
  // The columns read since these inputs were last known to equal the
  // memo's copy: only they can differ from it.
  std::bitset<map_storage + 1> fresh;
  // Per inner column, the cells that can add exits (column_candidates), as
  // worked out for a map of candidates_size.
  CheckedArray<ColumnCandidates, 1, map_storage> candidates{};
  int candidates_size = 0;

  uint16_t cell(int x, int y) const { return cells(x, y); }
  // Reads the whole map, or only the columns noted as changed when map
  // writes are being noted and the map kept its size.
  void read_map() {
    const int copy_size = size;
    size = map_size;
    read_changed_columns(map_column_changes.for_exits, copy_size, [this](int x) {
      read_column(x);
      fresh.set(static_cast<size_t>(x));
    });
  }
  void read_column(int x) {
    const std::span<const MapCell> from = std::as_const(map_cells).column_run(x, 1, size);
    const std::span<uint16_t> to = cells.column_run(x, 1, size);
    for (size_t i = 0; i < to.size(); ++i)
      to[i] = from[i].block > 50 ? static_cast<uint16_t>(from[i].area_index + 1) : 0;
  }
  // Whether the fresh columns hold what `previous` holds (every other
  // column does).
  bool same_fresh_columns(const ExitInputs& previous) const {
    if (size != previous.size) return false;
    for (int x = 1; x <= size; ++x)
      if (fresh.test(static_cast<size_t>(x)) &&
          std::memcmp(cells.cells[x - 1], previous.cells.cells[x - 1], sizeof cells.cells[0]) != 0)
        return false;
    return true;
  }
  // Makes these inputs equal to `from`, copying only its fresh columns when
  // the rest are known to be equal already.
  void take_from(const ExitInputs& from, bool only_fresh) {
    size = from.size;
    for (int x = 1; x <= size; ++x)
      if (!only_fresh || from.fresh.test(static_cast<size_t>(x)))
        std::memcpy(cells.cells[x - 1], from.cells.cells[x - 1], sizeof cells.cells[0]);
  }
  // Whether (x, y) is a floor cell of `own` that the inner-map scan visits
  // before (bx, by) does, i.e. earlier in x-major order.
  bool visited_earlier(int own, int x, int y, int bx, int by) const {
    if (!in_bounds(x, 2, size - 1) || !in_bounds(y, 2, size - 1)) return false;
    if (x > bx || (x == bx && y >= by)) return false;
    return cell(x, y) == own + 1;
  }
  // Whether the outside cell (nx, ny) has already been counted for area
  // `own` by a floor cell of `own` scanned before (bx, by). The scan reaches
  // a cell from its four neighbours in the order west, north, south, east.
  bool counted_before(int own, int nx, int ny, int bx, int by) const {
    for (int d = 1; d <= 4; ++d) {
      const Step s = direction_step[d];
      if (visited_earlier(own, nx + s.dx, ny + s.dy, bx, by)) return true;
    }
    return false;
  }
};

// Counts the outside floor neighbour (nx, ny) of a floor cell of area `own`
// and links the area it belongs to.
void count_exit_cell(int own, int nx, int ny) {
  areas[own].exit_cells += 1;
  link_areas(own, map_cells(nx, ny).area_index);
}

// Follows every chain of two-neighbour areas that starts at a one-neighbour
// area and writes that area's number into the chain's dead_end_origin.
void mark_dead_end_chains() {
  for (int d = 1; d <= areas.highest(); ++d) {
    if (areas[d].neighbour_count != 1) continue;
    int previous = d;
    int current = areas[d].neighbours[1];
    while (is_area(current) && areas[current].neighbour_count == 2) {
      AreaRecord& link = areas[current];
      link.dead_end_origin = d;
      const int next = link.neighbours[1] == previous ? link.neighbours[2] : link.neighbours[1];
      previous = current;
      current = next;
    }
  }
}

// reachable_areas of every area: how many other areas its neighbour lists
// lead to. Areas that reach each other (a strongly connected component)
// reach the same set; Tarjan's search finishes the components so that every
// component a component leads to is finished before it, and a component's
// set is the union of those sets and its own members, kept as bit sets.
class ReachableCounter {
 public:
  void count() {
    highest_ = areas.highest();
    index_.resize_to(highest_);
    low_.resize_to(highest_);
    component_of_.resize_to(highest_);
    for (int i = 0; i <= highest_; ++i) index_[i] = 0;
    reach_.clear();
    stack_.clear();
    next_index_ = 1;
    for (int i = 1; i <= highest_; ++i)
      if (index_[i] == 0) visit(i);
    for (int i = 1; i <= highest_; ++i)
      areas[i].reachable_areas = static_cast<int>(reach_[static_cast<size_t>(component_of_[i])].count()) - 1;
  }

 private:
  using AreaSet = std::bitset<256>;

  template <class Each>
  static void each_neighbour(int area, Each each) {
    const AreaRecord& p = areas[area];
    for (int s = 1; s <= neighbour_slots && p.neighbours[s] != 0; ++s) each(static_cast<int>(p.neighbours[s]));
  }

  void visit(int v) {
    index_[v] = low_[v] = next_index_++;
    component_of_[v] = -1;  // on the stack
    stack_.push_back(v);
    each_neighbour(v, [&](int n) {
      if (index_[n] == 0) {
        visit(n);
        low_[v] = std::min(low_[v], low_[n]);
      } else if (component_of_[n] == -1) {
        low_[v] = std::min(low_[v], index_[n]);
      }
    });
    if (low_[v] != index_[v]) return;
    const int component = static_cast<int>(reach_.size());
    reach_.emplace_back();
    AreaSet& set = reach_.back();
    size_t first = stack_.size();  // v and the members above it
    while (stack_[--first] != v) {
    }
    for (size_t k = first; k < stack_.size(); ++k) component_of_[stack_[k]] = component;
    for (size_t k = first; k < stack_.size(); ++k) {
      const int member = stack_[k];
      set.set(static_cast<size_t>(member));
      each_neighbour(member, [&](int n) {
        if (component_of_[n] != component) set |= reach_[static_cast<size_t>(component_of_[n])];
      });
    }
    stack_.resize(first);
  }

  int highest_ = 0, next_index_ = 1;
  CheckedTable<int> index_, low_, component_of_;
  std::vector<AreaSet> reach_;
  std::vector<int> stack_;
};

// Counts the exits of the floor cell at index i of column x (cell y = i + 1).
void count_cell_exits(const ExitInputs& inputs, int x, size_t i, int highest) {
  const std::span<const uint16_t> west = inputs.cells.column_run(x - 1, 1, inputs.size),
                                  here = inputs.cells.column_run(x, 1, inputs.size),
                                  east = inputs.cells.column_run(x + 1, 1, inputs.size);
  const int y = static_cast<int>(i) + 1;
  const int input = here[i];
  const int own = input - 1;
  if (own <= 0 || own > highest) return;
  // The four neighbours in direction order: north, east, south, west.
  const int around[4] = {here[i - 1], east[i], here[i + 1], west[i]};
  for (int d = 1; d <= 4; ++d) {
    const int outside = around[d - 1];
    if (outside == 0 || outside == input) continue;
    const int nx = x + direction_step[d].dx;
    const int ny = y + direction_step[d].dy;
    if (inputs.counted_before(own, nx, ny, x, y)) continue;
    count_exit_cell(own, nx, ny);
  }
}

// The inner cells of column x that can add exits: floor cells with a floor
// neighbour of another input, bit i for index i. Eight cells are tested at
// a time.
ColumnCandidates column_candidates(const ExitInputs& inputs, int x) {
  const int size = inputs.size;
  const std::span<const uint16_t> west = inputs.cells.column_run(x - 1, 1, size),
                                  here = inputs.cells.column_run(x, 1, size),
                                  east = inputs.cells.column_run(x + 1, 1, size);
  ColumnCandidates found{};
  auto add = [&found](size_t i, uint64_t bits) { found[i / 64] |= bits << (i % 64); };
  using Lanes = uint16_t __attribute__((vector_size(16)));
  constexpr size_t lanes = sizeof(Lanes) / sizeof(uint16_t);
  auto load = [](const uint16_t* from) {
    Lanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
  };
  // Inner cells are 1..last; a block of lanes also reads one cell past its end.
  const size_t last = static_cast<size_t>(size - 2);
  size_t i = 1;
  for (; i + lanes - 1 <= last; i += lanes) {
    const Lanes c = load(&here[i]);
    auto other_floor = [&c](Lanes n) { return (n != c) & (n != 0); };
    const auto counts = (c != 0) & (other_floor(load(&here[i - 1])) | other_floor(load(&east[i])) |
                                    other_floor(load(&here[i + 1])) | other_floor(load(&west[i])));
    // One bit per lane, lane k at bit k: each half holds four lanes of 16
    // bits, and the multiplication gathers their low bits into bits 48..51.
    uint64_t halves[2];
    std::memcpy(halves, &counts, sizeof halves);
    constexpr uint64_t low_bits = 0x0001000100010001, gather = 0x0001000200040008;
    const uint64_t bits = (((halves[0] & low_bits) * gather) >> 48) | ((((halves[1] & low_bits) * gather) >> 48) << 4);
    if (bits != 0) {
      add(i, bits & ((uint64_t{1} << std::min<size_t>(lanes, 64 - i % 64)) - 1));
      if (i % 64 + lanes > 64) add(i + (64 - i % 64), bits >> (64 - i % 64));
    }
  }
  for (; i <= last; ++i) {
    const uint16_t c = here[i];
    auto other_floor = [c](uint16_t n) { return n != c && n != 0; };
    if (c != 0 && (other_floor(here[i - 1]) || other_floor(east[i]) || other_floor(here[i + 1]) ||
                   other_floor(west[i])))
      add(i, 1);
  }
  return found;
}

// Brings the candidates of every inner column up to date with the inputs:
// a column's candidates change only when it or a column beside it was read
// again since they were worked out.
void update_candidates(ExitInputs& inputs) {
  const int size = inputs.size;
  const bool all = inputs.candidates_size != size;
  for (int x = 2; x <= size - 1; ++x)
    if (all || inputs.fresh.test(static_cast<size_t>(x - 1)) || inputs.fresh.test(static_cast<size_t>(x)) ||
        inputs.fresh.test(static_cast<size_t>(x + 1)))
      inputs.candidates[x] = column_candidates(inputs, x);
  inputs.candidates_size = size;
}

// The exit calculation's results depend only on its inputs (which cells
// are floor and their area numbers), on the size of the areas table and on
// the areas' kinds. ExitMemo keeps those and every field the calculation
// writes as they stood after its last run; when they are the same again,
// the fields are put back instead of being recalculated.
class ExitMemo {
 public:
  bool unchanged(const ExitInputs& inputs) const {
    if (!valid_ || kinds_.size() != static_cast<size_t>(areas.highest() + 1)) return false;
    for (int i = 1; i <= areas.highest(); ++i)
      if (kinds_[static_cast<size_t>(i)] != areas[i].kind) return false;
    return inputs.same_fresh_columns(inputs_);
  }
  void store(const ExitInputs& inputs) {
    inputs_.take_from(inputs, valid_ && inputs_.size == inputs.size);
    valid_ = true;
    kinds_.assign(static_cast<size_t>(areas.highest() + 1), 0);
    results_.resize(static_cast<size_t>(areas.highest() + 1));
    for (int i = 1; i <= areas.highest(); ++i) {
      kinds_[static_cast<size_t>(i)] = areas[i].kind;
      copy_results(areas[i], results_[static_cast<size_t>(i)]);
    }
  }
  void restore() const {
    for (int i = 1; i <= areas.highest(); ++i) copy_results(results_[static_cast<size_t>(i)], areas[i]);
  }

 private:
  static void copy_results(const AreaRecord& from, AreaRecord& to) {
    to.exit_cells = from.exit_cells;
    to.reachable_areas = from.reachable_areas;
    to.neighbour_count = from.neighbour_count;
    to.room_neighbour_count = from.room_neighbour_count;
    to.dead_end_origin = from.dead_end_origin;
    to.flags[multi_touch_flag] = from.flags[multi_touch_flag];
    to.neighbours = from.neighbours;
    to.neighbour_kind = from.neighbour_kind;
    to.neighbour_passage = from.neighbour_passage;
    to.neighbour_touch = from.neighbour_touch;
  }

  bool valid_ = false;
  std::vector<int32_t> kinds_;
  std::vector<AreaRecord> results_;
  ExitInputs inputs_;
};

ExitMemo exit_memo;

}  // namespace

void count_reachable_areas() {
  static ReachableCounter counter;
  counter.count();
}

void calculate_area_exits(int depth) {
  trace_enter(depth, trace_id::calculate_area_exits);
  static ExitInputs inputs;
  inputs.read_map();
  if (exit_memo.unchanged(inputs)) {
    inputs.fresh.reset();
    exit_memo.restore();
    return;
  }
  const int highest = areas.highest();
  for (int i = 1; i <= highest; ++i) reset_area_exits(areas[i]);
  update_candidates(inputs);
  for (int x = 2; x <= map_size - 1; ++x)
    for (size_t half = 0; half < 2; ++half)
      for (uint64_t bits = inputs.candidates[x][half]; bits != 0; bits &= bits - 1)
        count_cell_exits(inputs, x, half * 64 + static_cast<size_t>(std::countr_zero(bits)), highest);
  mark_dead_end_chains();
  count_reachable_areas();
  exit_memo.store(inputs);
  inputs.fresh.reset();
}

void calculate_area_exits_by_slot(int depth) {
  trace_enter(depth, trace_id::calculate_area_exits);
  for (int i = 1; i <= areas.highest(); ++i) {
    reset_area_exits(areas[i]);
    fill_visited_layer.clear();
    for (int x = 2; x <= map_size - 1; ++x) {
      for (int y = 2; y <= map_size - 1; ++y) {
        if (map_cells(x, y).area_index != i || !is_floor_cell(x, y)) continue;
        for (int d = 1; d <= 4; ++d) {
          const int nx = x + direction_step[d].dx;
          const int ny = y + direction_step[d].dy;
          if (!is_floor_cell(nx, ny) || map_cells(nx, ny).area_index == i) continue;
          if (fill_visited_layer(nx, ny) != 0) continue;
          fill_visited_layer(nx, ny) = 1;
          count_exit_cell(i, nx, ny);
        }
      }
    }
  }
  mark_dead_end_chains();
  count_reachable_areas();
}

void link_areas(int a, int b) {
  if (!is_area(a) || !is_area(b)) return;
  AreaRecord& area = areas[a];
  const int b_kind = areas[b].kind;
  int free_slot = 0;
  int corridor_slot = 0;
  // The neighbours fill the slots from 1 without gaps, so the first empty
  // slot ends the list.
  for (int s = 1; s <= neighbour_slots; ++s) {
    if (area.neighbours[s] == 0) {
      free_slot = s;
      break;
    }
    if (area.neighbours[s] == b) {
      area.neighbour_touch[s] = narrow<uint8_t>(area.neighbour_touch[s] + 1);
      area.flags[multi_touch_flag] = 1;
      return;
    }
    if (corridor_slot == 0 && b_kind != area_kind::corridor &&
        area.neighbour_kind[s] == area_kind::corridor)
      corridor_slot = s;
  }
  if (free_slot == 0) return;
  int slot = free_slot;
  if (corridor_slot != 0) {
    // The corridor moves on; its passage stays behind for b.
    area.neighbours[free_slot] = area.neighbours[corridor_slot];
    area.neighbour_kind[free_slot] = area.neighbour_kind[corridor_slot];
    area.neighbour_touch[free_slot] = area.neighbour_touch[corridor_slot];
    slot = corridor_slot;
  }
  area.neighbours[slot] = narrow<uint16_t>(b);
  area.neighbour_kind[slot] = narrow<uint8_t>(b_kind);
  area.neighbour_touch[slot] = 1;
  area.neighbour_count += 1;
  if (b_kind != area_kind::corridor) area.room_neighbour_count += 1;
}

void link_secret(int a, int b) {
  if (!is_area(a) || !is_area(b)) return;
  AreaRecord& area = areas[a];
  int free_slot = 0;
  for (int s = 1; s <= neighbour_slots; ++s) {
    if (area.secret_neighbours[s] == b) return;
    if (free_slot == 0 && area.secret_neighbours[s] == 0) free_slot = s;
  }
  if (free_slot == 0) return;
  area.secret_neighbours[free_slot] = narrow<uint16_t>(b);
  area.secret_link_count += 1;
}

namespace {

// The one-way half of set_passage: a's slot for b.
void set_passage_one_way(int a, int b, int passage) {
  AreaRecord& area = areas[a];
  for (int s = 1; s <= neighbour_slots && area.neighbours[s] != 0; ++s) {
    if (area.neighbours[s] != b) continue;
    uint8_t& current = area.neighbour_passage[s];
    if (current == 1) return;
    if (area.neighbour_touch[s] == 1 || passage < current) current = narrow<uint8_t>(passage);
    return;
  }
}

}  // namespace

void set_passage(int a, int b, int passage) {
  if (!is_area(a) || !is_area(b) || passage == 0) return;
  set_passage_one_way(a, b, passage);
  set_passage_one_way(b, a, passage);
}

namespace {

void reset_door_states(AreaRecord& area) {
  area.door_count = 0;
  area.open_exit_count = 0;
  area.open_door_count = 0;
  area.closed_door_count = 0;
  area.locked_door_count = 0;
  area.passable_exit_count = 0;
  area.secret_link_count = 0;
  area.door_being_count = 0;
  area.secret_neighbours.fill(0);
}

// The areas on the two sides of a passage: west and east for orientation 1,
// north and south for 2.
struct PassageSides {
  int first;
  int second;
};
PassageSides passage_sides(int x, int y, int orientation) {
  if (orientation == 1) return {map_cells(x - 1, y).area_index, map_cells(x + 1, y).area_index};
  return {map_cells(x, y - 1).area_index, map_cells(x, y + 1).area_index};
}

void count_door_being(int x, int y) {
  const MapCell& cell = map_cells(x, y);
  if (cell.hidden_being != 0 && is_area(cell.area_index)) areas[cell.area_index].door_being_count += 1;
}

// Accounts the doorway, door or secret door at inner cell (x, y).
void account_passage_cell(int x, int y) {
  if (const int door = is_doorway(x, y, true, 0); door != 0) {
    const PassageSides sides = passage_sides(x, y, door);
    if (sides.first != sides.second) {
      if (is_area(sides.first)) areas[sides.first].door_count += 1;
      if (is_area(sides.second)) areas[sides.second].door_count += 1;
    }
    count_door_being(x, y);
  } else if (const int secret = is_secret_door(x, y, 0); secret != 0) {
    const PassageSides sides = passage_sides(x, y, secret);
    if (sides.first != sides.second) {
      link_secret(sides.first, sides.second);
      link_secret(sides.second, sides.first);
    }
    count_door_being(x, y);
  } else if (const int open = is_doorway(x, y, false, 0); open != 0 && get_furniture(x, y, 0) == 0) {
    const PassageSides sides = passage_sides(x, y, open);
    if (sides.first != sides.second) set_passage(sides.first, sides.second, 1);
  }
}

// What the door-state scan needs of one map column: floor (block > 50)
// and furniture, one byte each, with room for a block of lanes past the
// end, and the cells holding door furniture (bit i for index i).
struct DoorColumn {
  std::array<uint8_t, map_storage + 16> floor{};
  std::array<uint8_t, map_storage + 16> furniture{};
  std::array<uint64_t, 2> doors{};

  void read(int x, int size) {
    const std::span<const MapCell> cells = std::as_const(map_cells).column_run(x, 1, size);
    doors = {};
    for (size_t i = 0; i < cells.size(); ++i) {
      floor[i] = cells[i].block > 50 ? 1 : 0;
      furniture[i] = cells[i].furniture;
      if (is_door_kind(cells[i].furniture)) doors[i / 64] |= uint64_t{1} << (i % 64);
    }
  }
};

// The door-state scan's copy of every column of the map, read again only
// where the map was written since (while writes are noted).
struct DoorScan {
  int size = 0;
  CheckedArray<DoorColumn, 1, map_storage> columns{};

  void read_map() {
    const int copy_size = size;
    size = map_size;
    read_changed_columns(map_column_changes.for_doors, copy_size, [this](int x) { columns[x].read(x, size); });
  }
};

// The inner cells 1..last of column `here` that may be a door, a secret
// door or a doorway, as bits (bit k for cell first + k), 16 cells at a
// time. False only for cells that are neither: a wall without a secret
// door, or a floor without door furniture whose two pairs of opposite
// neighbours are not one floor pair and one wall pair.
unsigned passage_candidates(const DoorColumn& west, const DoorColumn& here, const DoorColumn& east, size_t first) {
  using Lanes = uint8_t __attribute__((vector_size(16)));
  auto load = [](const uint8_t* from) {
    Lanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
  };
  // Floor flags are 0 or 1, so the tests below give 0 or 1 in every lane.
  const Lanes f = load(&here.furniture[first]);
  const Lanes floor = load(&here.floor[first]);
  const Lanes n = load(&here.floor[first - 1]), s = load(&here.floor[first + 1]);
  const Lanes w = load(&west.floor[first]), e = load(&east.floor[first]);
  const Lanes door = static_cast<Lanes>((f >= furniture::door) & (f <= furniture::door_cell)) & 1;
  const Lanes secret = static_cast<Lanes>(f == furniture::door_secret) & 1;
  const Lanes across = (w & e & (n ^ 1) & (s ^ 1)) | (n & s & (w ^ 1) & (e ^ 1));
  const Lanes candidate = secret | (floor & (door | across));
  // The multiplication gathers the eight 0/1 bytes of a half into its top byte.
  uint64_t halves[2];
  std::memcpy(halves, &candidate, sizeof halves);
  constexpr uint64_t gather = 0x0102040810204080;
  return static_cast<unsigned>(((halves[0] * gather) >> 56) | (((halves[1] * gather) >> 56) << 8));
}

void update_passable_exits(AreaRecord& area) {
  area.passable_exit_count = area.open_exit_count + area.open_door_count;
}

}  // namespace

// Only floor cells and secret doors can be passages, and only door
// furniture has a door state: the passage cells are picked from the
// scan's copy of floor and furniture and accounted in x-major order, then
// the door cells of the whole map get their states in that order, as two
// full scans of the map would.
void update_all_door_states() {
  const int highest = areas.highest();
  for (int i = 1; i <= highest; ++i) reset_door_states(areas[i]);
  static DoorScan scan;
  scan.read_map();
  const int size = scan.size;
  for (int x = 2; x <= size - 1; ++x) {
    // Inner cells are indices 1..size - 2; a block of lanes reads one past its end.
    const size_t last = static_cast<size_t>(size - 2);
    for (size_t first = 1; first <= last; first += 16) {
      unsigned bits = passage_candidates(scan.columns[x - 1], scan.columns[x], scan.columns[x + 1], first);
      if (first + 15 > last) bits &= (1u << (last - first + 1)) - 1;
      for (; bits != 0; bits &= bits - 1)
        account_passage_cell(x, static_cast<int>(first) + std::countr_zero(bits) + 1);
    }
  }
  for (int x = 1; x <= size; ++x)
    for (size_t half = 0; half < 2; ++half)
      for (uint64_t bits = scan.columns[x].doors[half]; bits != 0; bits &= bits - 1)
        update_area_door_state(x, static_cast<int>(half * 64) + std::countr_zero(bits) + 1, false, 0);
  for (int i = 1; i <= highest; ++i) {
    AreaRecord& area = areas[i];
    area.open_exit_count = area.exit_cells - area.door_count;
    update_passable_exits(area);
    for (int s = 1; s <= neighbour_slots && area.neighbours[s] != 0; ++s)
      if (area.neighbour_passage[s] == 0) area.neighbour_passage[s] = 1;
  }
}

namespace {

// The area on the far side of the door at (x, y) seen from its own area e:
// across the west-east passage when both of those cells are floor, else
// across the north-south one; 0 when neither passes.
int area_behind_door(int x, int y, int e) {
  if (is_floor(x - 1, y, 0) && is_floor(x + 1, y, 0)) {
    const int west = map_cells(x - 1, y).area_index;
    return e == west ? map_cells(x + 1, y).area_index : west;
  }
  if (is_floor(x, y - 1, 0) && is_floor(x, y + 1, 0)) {
    const int north = map_cells(x, y - 1).area_index;
    return e == north ? map_cells(x, y + 1).area_index : north;
  }
  return 0;
}

void decrement_if_positive(int32_t& count) {
  if (count > 0) count -= 1;
}

}  // namespace

void update_area_door_state(int x, int y, bool adjust, int depth) {
  depth = trace_enter(depth, trace_id::update_area_door_state);
  if (!is_door(x, y, -1, depth)) return;
  const MapCell& cell = map_cells(x, y);
  const int e = cell.area_index;
  const int f = area_behind_door(x, y, e);
  if (f == 0 || f == e || !is_area(e) || !is_area(f)) return;
  AreaRecord& own = areas[e];
  AreaRecord& other = areas[f];
  if (cell.furniture_state == 1) {
    own.open_door_count += 1;
    other.open_door_count += 1;
    if (adjust) {
      decrement_if_positive(own.closed_door_count);
      decrement_if_positive(other.closed_door_count);
    }
    set_passage(e, f, 2);
  } else if (cell.furniture_state == 0) {
    if (adjust) {
      decrement_if_positive(own.open_door_count);
      decrement_if_positive(other.open_door_count);
    }
    const bool locked = cell.furniture == furniture::door_locked;
    set_passage(e, f, locked ? 4 : 3);
    int32_t AreaRecord::*counter =
        locked ? &AreaRecord::locked_door_count : &AreaRecord::closed_door_count;
    own.*counter += 1;
    other.*counter += 1;
  }
  update_passable_exits(own);
  update_passable_exits(other);
}

bool are_neighbours(int a, int b) {
  if (!is_area(a) || !is_area(b)) return false;
  const AreaRecord& area = areas[a];
  for (int s = 1; s <= neighbour_slots && area.neighbours[s] != 0; ++s)
    if (area.neighbours[s] == b) return true;
  return false;
}

bool are_secret_neighbours(int a, int b) {
  if (!is_area(a) || b == 0) return false;
  const AreaRecord& area = areas[a];
  for (int s = 1; s <= neighbour_slots; ++s)
    if (area.secret_neighbours[s] == b) return true;
  return false;
}

bool are_second_neighbours(int a, int b) {
  if (!is_area(a)) return false;
  const AreaRecord& area = areas[a];
  for (int s = 1; s <= neighbour_slots && is_area(area.neighbours[s]); ++s)
    if (are_neighbours(area.neighbours[s], b)) return true;
  return false;
}
