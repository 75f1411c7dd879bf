// The map export keeps the promises of its format document (docs/map-json.md)
// on many generated maps: every document is made by the real export, parsed
// back and checked from its own contents alone, as a reader of the file
// sees it. One table row per promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Map_Json.h"
#include "shipped_data.h"

namespace {

using Json = nlohmann::json;

// What a promise found wrong on one map: a line per fault.
using Problems = std::vector<std::string>;

// Formats a cell as "(x,y)" for problem lines, so at_cell(3, 12) gives "(3,12)".
std::string at_cell(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// The export of the map just generated, parsed, with lookups by cell, by
// area number and by furnished cell (pointers into doc: not copied).
struct Document {
  // Members are initialised in declaration order, so doc is parsed before the body builds the
  // lookups from it. Any parse error or missing key throws out of the constructor and is not
  // turned into a problem line.
  Document(int level_, uint32_t seed_) : doc(Json::parse(map_json_text(seed_))), level(level_), seed(seed_) {
    // Every cell loop and on_map read n, so the side of the square map comes from the document
    // itself.
    n = doc.at("map_size").get<int>();
    // A repeated area number keeps only the later entry, because operator[] overwrites. The check
    // on area order reports such a repeat.
    for (const Json& area : doc.at("areas")) areas[area.at("number").get<int>()] = &area;
    // The table's keys are decimal strings; std::stoi turns them back into numbers, giving the
    // inverse lookup that owner_kind uses. A key that is not a number throws here.
    for (const auto& [kind, name] : doc.at("area_kind_names").items()) kind_of[name.get<std::string>()] = std::stoi(kind);
    // Keyed by (x, y) so that door_passage can read the lock of the furniture standing on a door's
    // cell.
    for (const Json& entry : doc.at("furniture")) furniture_at[{entry.at("x").get<int>(), entry.at("y").get<int>()}] = &entry;
  }
  // The three lookups hold pointers into doc, so a copy would point into the original's doc;
  // copying is ruled out.
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // doc is const so that nothing can reallocate the elements the lookup pointers address.
  const Json doc;
  const int level;
  const uint32_t seed;
  int n = 0;
  std::map<int, const Json*> areas;    // by number
  std::map<std::string, int> kind_of;  // "corridor" -> 1
  std::map<std::pair<int, int>, const Json*> furniture_at;

  const Json& layer(const char* name) const { return doc.at("cells").at(name); }
  // Layers are indexed from 1 on the map and from 0 in the arrays, with rows by y. Cell (3, 2)
  // reads row 1, element 2. An off-map cell throws through at().
  int number(const char* name, int x, int y) const {
    return layer(name).at(static_cast<size_t>(y - 1)).at(static_cast<size_t>(x - 1)).get<int>();
  }
  // Each row of a digit layer is a string; a character minus '0' is its digit, so x = 3 on row
  // "0120" gives 2. The shape check confirms that rows hold only digits before any other check
  // runs.
  int digit(const char* name, int x, int y) const {
    return layer(name).at(static_cast<size_t>(y - 1)).get_ref<const std::string&>().at(static_cast<size_t>(x - 1)) - '0';
  }
  bool on_map(int x, int y) const { return x >= 1 && x <= n && y >= 1 && y <= n; }
  int block(int x, int y) const { return number("block", x, y); }
  // on_map is tested first, so a neighbour off the edge counts as no floor instead of throwing.
  // Only blocks above 50 count as floor.
  bool floor(int x, int y) const { return on_map(x, y) && block(x, y) > 50; }
  // 0 means that no area owns the cell; any other value should be an area number.
  int owner(int x, int y) const { return number("area_index", x, y); }
  int furniture(int x, int y) const { return number("furniture", x, y); }
  // Id 0 gives the empty string without touching the name table. Any other id is looked up under
  // its decimal key and throws if it is unnamed.
  std::string identifier(int x, int y) const {
    const int id = furniture(x, y);
    return id == 0 ? "" : doc.at("furniture_names").at(std::to_string(id)).get<std::string>();
  }
  // Throws for a number that is not listed; problems_of reports this as a field that names
  // nothing.
  const Json& area(int number) const { return *areas.at(number); }
  bool listed(int number) const { return areas.count(number) != 0; }
  // Maps the owner's kind name back to its table number, so it can be compared with an area_kind
  // digit. It throws for an unowned cell unless an area 0 is listed.
  int owner_kind(int x, int y) const { return kind_of.at(area(owner(x, y)).at("kind").get<std::string>()); }
  template <class Visit>
  void each_cell(Visit visit) const {
    // Rows are visited top to bottom and each row left to right, which is the row order that
    // listed_in_row_order compares lists against.
    for (int y = 1; y <= n; ++y)
      for (int x = 1; x <= n; ++x) visit(x, y);
  }
};

// Requires an integer JSON value, so 2.0 or "2" fail even though they hold the same amount.
bool is_positive_count(const Json& value) { return value.is_number_integer() && value.get<int>() >= 1; }

// ---- The header and the name tables ------------------------------------

void header_names_the_map(const Document& d, Problems& p) {
  // A JSON value compared with a literal is unequal whenever its type differs, so a wrong type is
  // reported too, shown with dump().
  if (d.doc.at("format") != "dungeon-map") p.push_back("format " + d.doc.at("format").dump());
  if (d.doc.at("format_version") != 2) p.push_back("format_version " + d.doc.at("format_version").dump());
  // The seed and level must match the ones the map was generated with, not merely be present.
  if (d.doc.at("seed") != d.seed) p.push_back("seed " + d.doc.at("seed").dump());
  if (d.doc.at("level") != d.level) p.push_back("level " + d.doc.at("level").dump());
}

// Names exactly the non-zero ids the layer holds, each by a non-empty name.
void names_exactly_what_the_layer_holds(const Document& d, const char* table, const char* layer, Problems& p) {
  // held collects the ids the layer uses and named collects the table's keys; 0 is never held, so
  // it needs no name.
  std::set<int> held, named;
  d.each_cell([&](int x, int y) {
    if (const int id = d.number(layer, x, y); id != 0) held.insert(id);
  });
  // Table keys are strings, and stoi throws on a key that is not a number.
  for (const auto& [id, name] : d.doc.at(table).items()) {
    named.insert(std::stoi(id));
    if (!name.is_string() || name.get<std::string>().empty()) p.push_back(id + " has no name");
  }
  // Checking in both directions makes the table equal the used set: nothing unnamed and nothing
  // extra.
  for (const int id : held)
    if (!named.count(id)) p.push_back(std::to_string(id) + " is on the map but not named");
  for (const int id : named)
    if (!held.count(id)) p.push_back(std::to_string(id) + " is named but not on the map");
}

void block_names_and_block_ranges(const Document& d, Problems& p) {
  d.each_cell([&](int x, int y) {
    // Block values must lie in 0..100; each cell outside that range is reported on its own line.
    if (d.block(x, y) < 0 || d.block(x, y) > 100) p.push_back("block " + std::to_string(d.block(x, y)) + at_cell(x, y));
  });
  names_exactly_what_the_layer_holds(d, "block_names", "block", p);
}

void furniture_names(const Document& d, Problems& p) {
  names_exactly_what_the_layer_holds(d, "furniture_names", "furniture", p);
}

void area_kind_names(const Document& d, Problems& p) {
  // nlohmann::json objects compare key by key, so a missing, extra or renamed kind fails, while
  // key order does not matter.
  const Json expected = {{"1", "corridor"}, {"2", "room"},   {"3", "circular"}, {"4", "ellipse"}, {"5", "polygon"},
                         {"6", "tunnel"},   {"7", "cave"},   {"8", "special"},  {"9", "vault"}};
  if (d.doc.at("area_kind_names") != expected) p.push_back(d.doc.at("area_kind_names").dump());
}

// ---- Cell layers ---------------------------------------------------------

void owners_are_listed_areas_and_kinds_mark_owned_cells(const Document& d, Problems& p) {
  d.each_cell([&](int x, int y) {
    // owner and kind are read together because the rule ties them: a kind digit appears exactly
    // where an owner does.
    const int owner = d.owner(x, y), kind = d.digit("area_kind", x, y);
    if (owner != 0 && !d.listed(owner)) p.push_back("area_index " + std::to_string(owner) + at_cell(x, y));
    if (kind < 0 || kind > 9) p.push_back("area_kind digit " + std::to_string(kind) + at_cell(x, y));
    // Reports a cell where exactly one of the two is zero, for example owner 5 with kind 0.
    if ((owner == 0) != (kind == 0))
      p.push_back("area_index " + std::to_string(owner) + " with area_kind " + std::to_string(kind) + at_cell(x, y));
  });
}

// Mostly the owner's kind; else the kind of an area owning a cell around it
// (two areas meet there) or a room's: the kind a wall opened between two
// merged areas records.
void recorded_kinds_are_the_owners_or_where_areas_meet(const Document& d, Problems& p) {
  // owned counts owned cells and owners_kind counts those that record their owner's own kind; the
  // ratio is tested at the end.
  int owned = 0, owners_kind = 0;
  d.each_cell([&](int x, int y) {
    if (d.owner(x, y) == 0) return;
    ++owned;
    const int kind = d.digit("area_kind", x, y);
    // The common case: the cell records its owner's kind and needs no neighbourhood search.
    if (kind == d.owner_kind(x, y)) {
      ++owners_kind;
      return;
    }
    // Kind 2 ("room" in the name table) is accepted on any owned cell, as the kind an opened wall
    // records.
    if (kind == 2) return;
    // Searches the 3 by 3 block around the cell for an owned cell whose area has the recorded
    // kind; on_map keeps edge cells in range.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (d.on_map(x + dx, y + dy) && d.owner(x + dx, y + dy) != 0 && d.owner_kind(x + dx, y + dy) == kind) return;
    p.push_back("kind " + std::to_string(kind) + " of no area around " + at_cell(x, y));
  });
  // Integer form of "under 90 percent": with 200 owned cells, 179 matching gives 1790 < 1800 and
  // is reported, while 180 passes.
  if (owners_kind * 10 < owned * 9)
    p.push_back(std::to_string(owned - owners_kind) + " of " + std::to_string(owned) + " owned cells carry another kind");
}

// Marks only secret doors; the furniture list calls the marked ones hidden.
void hidden_secret_doors_show_a_wall(const Document& d, Problems& p) {
  d.each_cell([&](int x, int y) {
    // The mark must be exactly 0 or 1; any other digit is reported on its own.
    const int mark = d.digit("secret_door", x, y);
    if (mark != 0 && mark != 1) p.push_back("secret_door digit " + std::to_string(mark) + at_cell(x, y));
    // A marked cell must carry fu_door_secret furniture; the message names whatever identifier
    // stands there, empty if none.
    if (mark == 1 && d.identifier(x, y) != "fu_door_secret")
      p.push_back("secret_door on " + d.identifier(x, y) + at_cell(x, y));
    // A hidden door must show a block in 1..50: neither 0 nor a floor block (floor is above 50).
    if (mark == 1 && (d.block(x, y) < 1 || d.block(x, y) > 50))
      p.push_back("hidden secret door on block " + std::to_string(d.block(x, y)) + at_cell(x, y));
  });
}

// ---- Areas ---------------------------------------------------------------

void areas_in_number_order_from_the_first(const Document& d, Problems& p) {
  // Starting at 0 makes the first number at least 1; strictly rising numbers also rule out
  // repeats.
  int previous = 0;
  for (const Json& area : d.doc.at("areas")) {
    const int number = area.at("number").get<int>();
    if (number <= previous) p.push_back("area " + std::to_string(number) + " after " + std::to_string(previous));
    previous = number;
    const int parent = area.at("parent").get<int>();
    // Area 1 must have parent 0; any other area needs a listed parent other than itself. The
    // parent may come later in the list.
    if (number == 1 ? parent != 0 : parent == number || !d.listed(parent))
      p.push_back("area " + std::to_string(number) + " has parent " + std::to_string(parent));
  }
  // Returns early, because area(1) would throw without an area 1.
  if (!d.listed(1)) {
    p.push_back("no area 1");
    return;
  }
  const Json& box = d.area(1).at("box");
  // The centre cell is (n + 1) / 2 on both axes: 32 for n = 64, 33 for n = 65. Area 1's box must
  // contain it.
  const int middle = (d.n + 1) / 2;
  if (box.at("x1") > middle || box.at("x2") < middle || box.at("y1") > middle || box.at("y2") < middle)
    p.push_back("area 1 is not at the map centre: " + box.dump());
}

void area_kinds_templates_contents_and_sizes(const Document& d, Problems& p) {
  for (const auto& [number, area] : d.areas) {
    const std::string label = "area " + std::to_string(number) + ": ";
    const Json& kind = area->at("kind");
    // A kind that is not one of the named kinds skips the remaining checks, which would read it as
    // a string.
    if (!kind.is_string() || !d.kind_of.count(kind.get<std::string>())) {
      p.push_back(label + "kind " + kind.dump());
      continue;
    }
    const bool templated = kind == "special" || kind == "vault";
    const Json& name = area->at("template");
    // special and vault must name a non-empty template; every other kind must have null there.
    if (templated ? !name.is_string() || name.get<std::string>().empty() : !name.is_null())
      p.push_back(label + kind.get<std::string>() + " with template " + name.dump());
    const Json& content = area->at("content");
    // content is optional (null), but when present it must be a non-empty string.
    if (!content.is_null() && (!content.is_string() || content.get<std::string>().empty()))
      p.push_back(label + "content " + content.dump());
    if (!is_positive_count(area->at("cells"))) p.push_back(label + "cells " + area->at("cells").dump());
  }
}

// The box lies on the map and holds the centre; every cell the area owns
// lies in it, but for one cell just beyond its edge: the doorway it was
// joined through.
void boxes_hold_the_centre_and_the_cells(const Document& d, Problems& p) {
  // Counts, per area, owned cells in the ring one step outside its box; at most one is allowed.
  std::map<int, int> beyond;
  for (const auto& [number, area] : d.areas) {
    const Json& b = area->at("box");
    const Json& c = area->at("centre");
    // The box must be ordered (x1 <= x2, y1 <= y2) and lie within 1..n on both axes.
    if (!(1 <= b.at("x1") && b.at("x1") <= b.at("x2") && b.at("x2") <= d.n && 1 <= b.at("y1") &&
          b.at("y1") <= b.at("y2") && b.at("y2") <= d.n))
      p.push_back("area " + std::to_string(number) + " box " + b.dump());
    // The centre must lie in the box, edges included.
    if (c.at("x") < b.at("x1") || c.at("x") > b.at("x2") || c.at("y") < b.at("y1") || c.at("y") > b.at("y2"))
      p.push_back("area " + std::to_string(number) + " centre " + c.dump() + " outside " + b.dump());
  }
  d.each_cell([&](int x, int y) {
    const int owner = d.owner(x, y);
    if (owner == 0) return;
    const Json& b = d.area(owner).at("box");
    const int x1 = b.at("x1"), y1 = b.at("y1"), x2 = b.at("x2"), y2 = b.at("y2");
    // Cells inside the box need nothing more.
    if (x >= x1 && x <= x2 && y >= y1 && y <= y2) return;
    // Thanks to short-circuiting, the counter only rises for cells in the ring just outside the
    // box. For a box with x2 = 9, the first owned cell at x = 10 passes, and a second one is
    // reported.
    if (x < x1 - 1 || x > x2 + 1 || y < y1 - 1 || y > y2 + 1 || ++beyond[owner] > 1)
      p.push_back("area " + std::to_string(owner) + " owns " + at_cell(x, y) + " outside " + b.dump());
  });
}

void neighbours_are_mutual_and_ordered(const Document& d, Problems& p) {
  // The only passage words a neighbour entry may use.
  const std::set<std::string> passages = {"empty", "opened", "closed", "locked"};
  for (const auto& [number, area] : d.areas) {
    const std::string label = "area " + std::to_string(number) + ": ";
    // seen catches an area listed twice; corridor_seen records whether a corridor has already been
    // listed.
    std::set<int> seen;
    bool corridor_seen = false;
    for (const Json& entry : area->at("neighbours")) {
      const int other = entry.at("area").get<int>();
      // Itself, an unlisted area or a repeat is reported and skipped; the checks after it would
      // throw on an unlisted area.
      if (other == number || !d.listed(other) || !seen.insert(other).second) {
        p.push_back(label + "neighbour " + std::to_string(other));
        continue;
      }
      // Once a corridor has been seen, any later non-corridor breaks the rule that non-corridors
      // come first.
      const bool corridor = d.area(other).at("kind") == "corridor";
      if (!corridor && corridor_seen) p.push_back(label + "non-corridor " + std::to_string(other) + " after a corridor");
      corridor_seen = corridor_seen || corridor;
      if (!entry.at("passage").is_string() || !passages.count(entry.at("passage").get<std::string>()))
        p.push_back(label + "passage " + entry.at("passage").dump());
      if (!is_positive_count(entry.at("touch"))) p.push_back(label + "touch " + entry.at("touch").dump());
      const Json& back = d.area(other).at("neighbours");
      // Finds the first entry in the other area's list that points back here; its passage must be
      // the same word.
      const auto it = std::find_if(back.begin(), back.end(), [&](const Json& e) { return e.at("area") == number; });
      if (it == back.end())
        p.push_back(label + std::to_string(other) + " does not list it back");
      else if (it->at("passage") != entry.at("passage"))
        p.push_back(label + "passage to " + std::to_string(other) + " is " + entry.at("passage").dump() +
                    ", back " + it->at("passage").dump());
    }
  }
}

// Two areas touch where a floor cell of one lies beside a floor cell of the
// other; every listed neighbour touches.
void neighbours_touch_on_the_floor(const Document& d, Problems& p) {
  // Holds touching pairs of owners in both orders, so a lookup works from either side. Unowned
  // floor takes part as owner 0.
  std::set<std::pair<int, int>> touching;
  d.each_cell([&](int x, int y) {
    if (!d.floor(x, y)) return;
    // Looking only east and south still meets every pair of side-by-side cells once; d.floor
    // returns false beyond the edge instead of throwing.
    for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}})
      if (d.floor(nx, ny) && d.owner(x, y) != d.owner(nx, ny)) {
        touching.insert({d.owner(x, y), d.owner(nx, ny)});
        touching.insert({d.owner(nx, ny), d.owner(x, y)});
      }
  });
  for (const auto& [number, area] : d.areas)
    for (const Json& entry : area->at("neighbours"))
      if (!touching.count({number, entry.at("area").get<int>()}))
        p.push_back("areas " + std::to_string(number) + " and " + entry.at("area").dump() + " share no floor edge");
}

// The passage a door gives its two sides: the word and its openness.
int openness(const std::string& passage) {
  // Ranks passages from most to least open: empty 3, opened 2, closed 1. Any other word, locked
  // included, ranks 0.
  return passage == "empty" ? 3 : passage == "opened" ? 2 : passage == "closed" ? 1 : 0;
}
std::string door_passage(const Document& d, const Json& door) {
  // An open door gives "opened" whether or not it is locked.
  if (door.at("state") == "open") return "opened";
  // The lock comes from the furniture entry on the door's cell, and at() throws if no furniture is
  // listed there.
  const bool locked = d.furniture_at.at({door.at("x").get<int>(), door.at("y").get<int>()})->at("locked").get<bool>();
  // A locked door kind or a locked flag gives "locked"; otherwise the door is closed.
  return door.at("kind") == "locked" || locked ? "locked" : "closed";
}

// Areas on the two sides of a door are neighbours whose passage is at
// least as open as the door; a passage other than "empty" is the state of
// one of the doors between them.
void passages_follow_the_doors_between(const Document& d, Problems& p) {
  // The key is ordered (smaller, larger), so both sides of a door share one set of passage words.
  std::map<std::pair<int, int>, std::set<std::string>> door_passages;
  for (const Json& door : d.doc.at("doors")) {
    const int a = door.at("first_area"), b = door.at("second_area");
    // Secret doors, doors with the same area on both sides, and doors facing an unlisted area
    // (owner 0 included) take no part.
    if (door.at("kind") == "secret" || a == b || !d.listed(a) || !d.listed(b)) continue;
    door_passages[{std::min(a, b), std::max(a, b)}].insert(door_passage(d, door));
  }
  for (const auto& [number, area] : d.areas)
    for (const Json& entry : area->at("neighbours")) {
      const int other = entry.at("area");
      const std::string passage = entry.at("passage");
      const auto doors = door_passages.find({std::min(number, other), std::max(number, other)});
      // A passage other than "empty" must be exactly the word that some door between the pair
      // gives.
      if (passage != "empty" && (doors == door_passages.end() || !doors->second.count(passage)))
        p.push_back("areas " + std::to_string(number) + " and " + std::to_string(other) + ": " + passage +
                    " without such a door");
      // The passage must be at least as open as every door between. A door that gives "opened" (2)
      // with passage "closed" (1) is reported, while "empty" (3) never is.
      if (doors != door_passages.end())
        for (const std::string& by_door : doors->second)
          if (openness(passage) < openness(by_door))
            p.push_back("areas " + std::to_string(number) + " and " + std::to_string(other) + ": " + passage +
                        " though a door between is " + by_door);
    }
  // Each pair that a door joins is looked up only from its smaller area;
  // neighbours_are_mutual_and_ordered covers the other direction.
  for (const auto& [pair, passages] : door_passages) {
    const Json& list = d.area(pair.first).at("neighbours");
    if (std::none_of(list.begin(), list.end(), [&](const Json& e) { return e.at("area") == pair.second; }))
      p.push_back("a door joins areas " + std::to_string(pair.first) + " and " + std::to_string(pair.second) +
                  ", which are no neighbours");
  }
}

// Exactly the areas across a secret door; a hidden one always links them.
void secret_neighbours_are_across_secret_doors(const Document& d, Problems& p) {
  // across holds both orders of each pair across a secret door; hidden keeps only the door's own
  // (first, second) order.
  std::set<std::pair<int, int>> across, hidden;
  for (const Json& door : d.doc.at("doors")) {
    const int a = door.at("first_area"), b = door.at("second_area");
    // Skips ordinary doors, doors with one area on both sides, and doors facing no area.
    if (door.at("kind") != "secret" || a == b || a == 0 || b == 0) continue;
    across.insert({a, b});
    across.insert({b, a});
    // A door counts as hidden when the secret_door layer holds 1 on its cell.
    if (d.digit("secret_door", door.at("x"), door.at("y")) == 1) hidden.insert({a, b});
  }
  std::set<std::pair<int, int>> listed;
  for (const auto& [number, area] : d.areas)
    for (const Json& other : area->at("secret_neighbours")) {
      // Every listed secret neighbour must lie across a secret door; listed keeps each pair for
      // the test of hidden doors.
      listed.insert({number, other.get<int>()});
      if (!across.count({number, other.get<int>()}))
        p.push_back("area " + std::to_string(number) + " lists " + other.dump() + " with no secret door between");
    }
  // Each hidden door's pair must appear in both areas' lists, not just in one of them.
  for (const auto& [a, b] : hidden)
    if (!listed.count({a, b}) || !listed.count({b, a}))
      p.push_back("hidden secret door between " + std::to_string(a) + " and " + std::to_string(b) + " not listed");
}

// ---- Doors, furniture and portals ---------------------------------------

const std::map<std::string, std::string> door_kinds = {
    {"fu_door", "door"}, {"fu_door_locked", "locked"}, {"fu_door_cell", "cell"}, {"fu_door_secret", "secret"}};

// `list` names exactly the cells where wanted(x, y) holds, in row order
// ("<noun> <i> at x,y" when one is out of place); each entry that stands
// where it should is handed to check(entry, x, y).
template <class Wanted, class Check>
void listed_in_row_order(const Document& d, Problems& p, const Json& list, const std::string& noun, Wanted wanted,
                         Check check) {
  // The expected cells come out in row order because each_cell visits rows in that order.
  std::vector<std::pair<int, int>> cells;
  d.each_cell([&](int x, int y) {
    if (wanted(x, y)) cells.push_back({x, y});
  });
  // A count mismatch is reported, and the shared prefix is still compared.
  if (list.size() != cells.size())
    p.push_back(std::to_string(list.size()) + " " + noun + " listed, " + std::to_string(cells.size()) + " on the map");
  for (size_t i = 0; i < std::min(list.size(), cells.size()); ++i) {
    const Json& entry = list[i];
    const auto [x, y] = cells[i];
    // Stops at the first misplaced entry, since every later one would be shifted too and only add
    // noise.
    if (entry.at("x") != x || entry.at("y") != y) {
      p.push_back(noun + " " + std::to_string(i) + " at " + entry.at("x").dump() + "," + entry.at("y").dump() +
                  ", the map's is " + at_cell(x, y));
      return;
    }
    // check only sees entries that stand on their expected cell.
    check(entry, x, y);
  }
}

void doors_are_every_door_cell_in_row_order(const Document& d, Problems& p) {
  // Door cells are those whose furniture identifier is one of the four door identifiers, secret
  // doors included.
  listed_in_row_order(
      d, p, d.doc.at("doors"), "door", [&](int x, int y) { return door_kinds.count(d.identifier(x, y)) != 0; },
      [&](const Json& door, int x, int y) {
        if (door.at("kind") != door_kinds.at(d.identifier(x, y))) p.push_back("kind " + door.at("kind").dump() + at_cell(x, y));
        // furniture_state 1 means open; every other value means closed.
        if (door.at("state") != (d.number("furniture_state", x, y) == 1 ? "open" : "closed"))
          p.push_back("state " + door.at("state").dump() + at_cell(x, y));
      });
}

// West-east when floor lies west and east, else north-south when it lies
// north and south, else none; the sides are the owners of those cells.
void doors_name_their_axis_and_sides(const Document& d, Problems& p) {
  for (const Json& door : d.doc.at("doors")) {
    const int x = door.at("x"), y = door.at("y");
    std::string axis = "none";
    int first = 0, second = 0;
    // West-east is tried first, so a door with floor on all four sides counts as west-east. A side
    // that lies off the map counts as no floor.
    if (d.floor(x - 1, y) && d.floor(x + 1, y)) {
      axis = "west-east", first = d.owner(x - 1, y), second = d.owner(x + 1, y);
    } else if (d.floor(x, y - 1) && d.floor(x, y + 1)) {
      axis = "north-south", first = d.owner(x, y - 1), second = d.owner(x, y + 1);
    }
    // Axis and both sides must all match; with axis "none" both sides must be 0.
    if (door.at("axis") != axis || door.at("first_area") != first || door.at("second_area") != second)
      p.push_back(door.dump() + ": the map says " + axis + " " + std::to_string(first) + "/" + std::to_string(second));
  }
}

// The words a furniture's state takes, in the order of furniture_state;
// furniture not listed says "-".
const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> state_words = {
    {{"fu_light_torch", "fu_light_stand", "fu_light_brazier", "fu_light_campfire"}, {"lit", "dimmed"}},
    {{"fu_teleporter"}, {"inactive", "active"}},
    {{"fu_door", "fu_door_locked", "fu_door_cell"}, {"closed", "open"}},
    {{"fu_chest", "fu_chest_shop", "fu_barrel", "fu_barrel_shop", "fu_crate", "fu_crate_shop", "fu_coffin",
      "fu_sarcophagus"},
     {"closed", "open_empty", "open_full"}},
    {{"fu_armorstand", "fu_armorstand_shop", "fu_weaponrack", "fu_weaponrack_shop", "fu_bookcase", "fu_bookcase_shop",
      "fu_table", "fu_table_shop", "fu_altar", "fu_pedestal", "fu_cauldron", "fu_crystal_ball"},
     {"empty", "full"}},
};

// The state word of furniture `identifier` whose furniture_state is state.
std::string expected_state(const std::string& identifier, int state) {
  // The first group that holds the identifier decides the words, indexed by state. A fu_chest in
  // state 2 gives "open_full", while state 3 gives "furniture_state 3", which matches no valid
  // entry.
  for (const auto& [identifiers, words] : state_words)
    if (std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end())
      return state >= 0 && static_cast<size_t>(state) < words.size() ? words[static_cast<size_t>(state)]
                                                                     : "furniture_state " + std::to_string(state);
  // Identifiers in no group expect "-".
  return "-";
}

void furniture_is_every_furnished_cell_in_row_order(const Document& d, Problems& p) {
  listed_in_row_order(
      d, p, d.doc.at("furniture"), "furniture", [&](int x, int y) { return d.furniture(x, y) != 0; },
      [&](const Json& entry, int x, int y) {
        const std::string identifier = d.identifier(x, y);
        std::string state = expected_state(identifier, d.number("furniture_state", x, y));
        // A secret door's state comes from the secret_door layer rather than from furniture_state:
        // hidden when marked 1, found otherwise.
        if (identifier == "fu_door_secret") state = d.digit("secret_door", x, y) == 1 ? "hidden" : "found";
        // One combined test gives one problem line per entry. A fu_door_locked must also have
        // locked set to true.
        if (entry.at("id") != d.furniture(x, y) || entry.at("identifier") != identifier || entry.at("state") != state ||
            entry.at("area") != d.owner(x, y) || !entry.at("locked").is_boolean() ||
            !entry.at("hides_being").is_boolean() || (identifier == "fu_door_locked" && entry.at("locked") != true))
          p.push_back(entry.dump() + ": the map says " + identifier + " " + state + " in area " +
                      std::to_string(d.owner(x, y)));
      });
}

void portals_lie_in_their_areas(const Document& d, Problems& p) {
  for (const Json& portal : d.doc.at("portals")) {
    const int x = portal.at("x"), y = portal.at("y");
    // Converting to std::string throws when kind is not a string, which problems_of reports.
    const std::string kind = portal.at("kind");
    // on_map is tested before owner, so an off-map portal is reported rather than throwing. Stairs
    // up must stand on a cell without furniture.
    if (!d.on_map(x, y) || (kind != "stairs_down" && kind != "stairs_up" && kind != "teleporter") ||
        !portal.at("destination").is_number_integer() || portal.at("destination") < 0 ||
        portal.at("area") != d.owner(x, y) || !d.listed(d.owner(x, y)) ||
        (kind == "stairs_up" && d.furniture(x, y) != 0)) {
      p.push_back(portal.dump());
    }
  }
}

// Layers of N rows of N cells; the digit layers are strings of digits.
void cell_layers_are_n_by_n(const Document& d, Problems& p) {
  const size_t n = static_cast<size_t>(d.n);
  // The number layers must be n arrays, each of n integers; each loop stops at the first row or
  // cell that breaks the shape.
  for (const char* name : {"block", "area_index", "furniture", "furniture_state"}) {
    const Json& rows = d.layer(name);
    bool square = rows.is_array() && rows.size() == n;
    for (size_t r = 0; square && r < n; ++r) {
      square = rows[r].is_array() && rows[r].size() == n;
      for (size_t c = 0; square && c < n; ++c) square = rows[r][c].is_number_integer();
    }
    if (!square) p.push_back(std::string(name) + " is not " + std::to_string(n) + " rows of numbers");
  }
  // The digit layers must be n strings, each of n characters that are all decimal digits, as
  // digit() assumes.
  for (const char* name : {"area_kind", "secret_door"}) {
    const Json& rows = d.layer(name);
    bool square = rows.is_array() && rows.size() == n;
    for (size_t r = 0; square && r < n; ++r)
      square = rows[r].is_string() && rows[r].get<std::string>().size() == n &&
               rows[r].get<std::string>().find_first_not_of("0123456789") == std::string::npos;
    if (!square) p.push_back(std::string(name) + " is not " + std::to_string(n) + " strings of digits");
  }
}

// A promise pairs the sentence shown on failure with the check that collects its problem lines.
struct Promise {
  const char* what;
  std::function<void(const Document&, Problems&)> check;
};

// The checks run in this order on every map; cell_layers_are_n_by_n runs separately first.
const Promise promises[] = {
    {"the header names the format, its version, the seed and the level", header_names_the_map},
    {"block_names names exactly the blocks on the map, all in 0..100", block_names_and_block_ranges},
    {"furniture_names names exactly the furniture on the map", furniture_names},
    {"area_kind_names names kinds 1..9", area_kind_names},
    {"area_index is 0 or a listed area; area_kind is 0 exactly where no area owns the cell",
     owners_are_listed_areas_and_kinds_mark_owned_cells},
    {"area_kind is mostly the owner's kind, else the kind of an area it meets or of an opened wall",
     recorded_kinds_are_the_owners_or_where_areas_meet},
    {"secret_door is 1 exactly on hidden secret doors, which show a wall block", hidden_secret_doors_show_a_wall},
    {"areas come in number order, area 1 at the map centre without a parent, every other parent listed",
     areas_in_number_order_from_the_first},
    {"areas have a kind name, a template exactly when special or vault, a content title or null, cells",
     area_kinds_templates_contents_and_sizes},
    {"boxes lie on the map and hold their centre and their cells but for one joining doorway",
     boxes_hold_the_centre_and_the_cells},
    {"neighbours are other listed areas, once each, non-corridors first, listed back with the same passage",
     neighbours_are_mutual_and_ordered},
    {"neighbours touch on the floor", neighbours_touch_on_the_floor},
    {"passages follow the doors between the areas", passages_follow_the_doors_between},
    {"secret_neighbours are the areas across secret doors", secret_neighbours_are_across_secret_doors},
    {"doors are every door and secret door cell, row by row, with kind and state",
     doors_are_every_door_cell_in_row_order},
    {"doors name the axis of their passage and the areas on its sides", doors_name_their_axis_and_sides},
    {"furniture is every furnished cell, row by row, with identifier, state words, lock and area",
     furniture_is_every_furnished_cell_in_row_order},
    {"portals lie on the map in the area owning their cell; stairs up leave no furniture", portals_lie_in_their_areas},
};

// Problems of `check` on d; a missing field, one of the wrong type or a
// number that names nothing is one.
Problems problems_of(const Promise& promise, const Document& d) {
  // Any std::exception thrown by a check, such as a JSON type or range error, a failed map lookup
  // or stoi, ends that check. The problems found so far are kept and one more line is added.
  Problems problems;
  try {
    promise.check(d, problems);
  } catch (const std::exception& e) {
    problems.push_back(std::string("a field is missing, of the wrong type or names nothing: ") + e.what());
  }
  return problems;
}

TEST(MapJsonPromises, EveryPromiseOfTheFormatHoldsOnManyMaps) {
  // Skips rather than fails when the game data cannot be loaded.
  if (!load_shipped_data("map_json_promises")) GTEST_SKIP() << "the game data files are not built";
  // Four levels with twelve seeds each: 48 generated maps.
  for (const int level : {3, 4, 6, 8})
    for (uint32_t seed = 101; seed <= 112; ++seed) {
      // A failed generation stops the whole test, because no document could be made from it.
      ASSERT_TRUE(generate_shipped_dungeon(level, seed)) << "level " << level << " seed " << seed;
      const Document d(level, seed);
      // The shape is checked first and stops the test on failure, since every later check indexes
      // the layers as n by n. shape[0] is read only on failure, when it exists.
      const Problems shape = problems_of({"", cell_layers_are_n_by_n}, d);
      ASSERT_TRUE(shape.empty()) << "level " << level << " seed " << seed << ": " << shape[0];
      // ADD_FAILURE keeps going, so each broken promise is reported separately with at most five
      // of its problem lines.
      for (const Promise& promise : promises) {
        const Problems problems = problems_of(promise, d);
        if (problems.empty()) continue;
        std::string listed;
        for (size_t i = 0; i < std::min<size_t>(problems.size(), 5); ++i) listed += "\n  " + problems[i];
        ADD_FAILURE() << promise.what << "\nlevel " << level << " seed " << seed << ": " << problems.size()
                      << " problems" << listed;
      }
    }
}

}  // namespace
