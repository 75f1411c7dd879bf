/*
 * Builds the map document that docs/map-json.md describes as an ordered nlohmann JSON object. The
 * header fields come first, then name tables for only the block and furniture ids that cells
 * actually use. Next come the per-cell layers, written as rows of numbers or digit strings, and
 * then lists built from the records that map_facts returns. Member order follows insertion order,
 * so the order of assignments in map_json is the order of the output. Containers are given room up
 * front so that growing them does not copy whole layers.
 */
#include "Map_Json.h"

#include <functional>
#include <string>
#include <utility>

#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Json_Layout.h"
#include "Map_Facts.h"
#include "Range_Check.h"

namespace {

using Json = nlohmann::ordered_json;

// An empty object with room for `members` members. An object keeps its
// members in a vector whose elements, having constant keys, are copied
// rather than moved when it grows: a whole layer of the map each time.
Json object_with_room(size_t members) {
  Json object = Json::object();
  // The ordered object's storage is a vector of key/value pairs, so reserving room there avoids
  // reallocating as members are added.
  object.get_ref<Json::object_t&>().reserve(members);
  return object;
}

// An empty array with room for `elements` elements.
Json array_with_room(size_t elements) {
  Json array = Json::array();
  array.get_ref<Json::array_t&>().reserve(elements);
  return array;
}

// value after checking that it lies in lo..hi.
int checked(int value, int lo, int hi) {
  // check_index rejects a value outside lo..hi before it is used as an index or digit.
  check_index(value, lo, hi);
  return value;
}

// One array of numbers per row, north first, each west first.
Json number_rows(const std::function<int(const MapCell&)>& field) {
  Json rows = array_with_room(static_cast<size_t>(map_size));
  for (int y = 1; y <= map_size; ++y) {
    Json row = array_with_room(static_cast<size_t>(map_size));
    for (int x = 1; x <= map_size; ++x) row.push_back(field(map_cells(x, y)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// One string of digits 0..9 per row, north first, each west first.
Json digit_rows(const std::function<int(const MapCell&)>& digit) {
  Json rows = array_with_room(static_cast<size_t>(map_size));
  for (int y = 1; y <= map_size; ++y) {
    std::string row;
    // Each value must fit in one digit. A value of 3 becomes '3', and one outside 0..9 is rejected
    // by checked before it can produce a non-digit character.
    for (int x = 1; x <= map_size; ++x) row += static_cast<char>('0' + checked(digit(map_cells(x, y)), 0, 9));
    rows.push_back(std::move(row));
  }
  return rows;
}

// {"id": name} for every non-zero id 1..highest that some cell holds.
Json names_used(int highest, const std::function<int(const MapCell&)>& field,
                const std::function<std::string(int)>& name) {
  // Index 0 is included so that empty cells can be marked, but it is never written out, because
  // the output loop starts at 1.
  std::vector<bool> used(static_cast<size_t>(highest) + 1, false);
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) used[static_cast<size_t>(checked(field(map_cells(x, y)), 0, highest))] = true;
  Json names = Json::object();
  for (int id = 1; id <= highest; ++id)
    if (used[static_cast<size_t>(id)]) names[std::to_string(id)] = name(id);
  return names;
}

bool is_hidden_secret_door(const MapCell& cell) {
  return cell.furniture == furniture::door_secret && cell.secret_difficulty != 0;
}

Json cell_layers() {
  // Room for the six layers assigned below.
  Json cells = object_with_room(6);
  cells["block"] = number_rows([](const MapCell& c) { return int(c.block); });
  cells["area_kind"] = digit_rows([](const MapCell& c) { return int(c.area_kind); });
  cells["area_index"] = number_rows([](const MapCell& c) { return int(c.area_index); });
  cells["furniture"] = number_rows([](const MapCell& c) { return int(c.furniture); });
  cells["furniture_state"] = number_rows([](const MapCell& c) { return int(c.furniture_state); });
  // A secret door counts here only while it is hidden. A found one shows 0 in this layer, but its
  // id still appears in the furniture layer.
  cells["secret_door"] = digit_rows([](const MapCell& c) { return int(is_hidden_secret_door(c)); });
  return cells;
}

// A missing value is written as JSON null, not as an empty string.
Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

Json area_entry(const AreaFacts& area) {
  Json entry = Json::object();
  entry["number"] = area.number;
  // Label 0 means the area has no number on the picture, and it is written as null.
  entry["label"] = area.label != 0 ? Json(area.label) : Json();
  entry["kind"] = area_kind_names[area.kind];
  entry["template"] = optional_text(area.template_name);
  entry["box"] = {{"x1", area.x1}, {"y1", area.y1}, {"x2", area.x2}, {"y2", area.y2}};
  entry["centre"] = {{"x", area.centre_x}, {"y", area.centre_y}};
  entry["cells"] = area.cells;
  entry["content"] = optional_text(area.content);
  entry["parent"] = area.parent;
  Json neighbours = Json::array();
  for (const NeighbourFacts& n : area.neighbours)
    neighbours.push_back({{"area", n.area}, {"passage", passage_names[n.passage]}, {"touch", n.touch}});
  entry["neighbours"] = std::move(neighbours);
  // Converts directly to a JSON array of area numbers.
  entry["secret_neighbours"] = area.secret_neighbours;
  entry["arrival"] = area.arrival;
  return entry;
}

Json door_entry(const DoorFacts& door) {
  return {{"x", door.x},
          {"y", door.y},
          {"kind", door_kind_names[door.kind]},
          {"state", door.open ? "open" : "closed"},
          {"axis", door_axis_names[door.axis]},
          {"first_area", door.first_area},
          {"second_area", door.second_area},
          {"lock", door.lock},
          {"secret_difficulty", door.secret_difficulty}};
}

Json furniture_entry(const FurnitureFacts& item) {
  return {{"x", item.x},
          {"y", item.y},
          {"id", item.id},
          {"identifier", item.identifier},
          {"state", item.state},
          {"locked", item.lock != 0},
          {"lock", item.lock},
          {"hides_being", item.hides_being},
          {"area", item.area}};
}

Json portal_entry(const PortalFacts& portal) {
  return {{"x", portal.x},
          {"y", portal.y},
          {"kind", portal_kind_names[portal.kind]},
          {"destination", portal.destination},
          {"area", portal.area}};
}

template <class Facts, class Entry>
Json list_of(const std::vector<Facts>& facts, Entry entry) {
  // The array is sized to the record count up front, so pushing entries never reallocates.
  Json list = array_with_room(facts.size());
  for (const Facts& one : facts) list.push_back(entry(one));
  return list;
}

}  // namespace

nlohmann::ordered_json map_json(uint32_t seed, std::optional<uint32_t> dungeon_seed) {
  // Taken before any JSON is built. map_facts restores the areas table itself, so the cell layers
  // below read the same map that the facts do.
  const MapFacts facts = map_facts();
  // Room for exactly the fourteen top-level members assigned below.
  Json map = object_with_room(14);
  map["format"] = "dungeon-map";
  map["format_version"] = map_json_format_version;
  map["seed"] = seed;
  // Without a dungeon seed, the member is still present and set to null.
  map["dungeon_seed"] = dungeon_seed ? Json(*dungeon_seed) : Json();
  map["level"] = current_level.level_index;
  map["map_size"] = map_size;
  map["block_names"] = names_used(block_count, [](const MapCell& c) { return int(c.block); },
                                  [](int id) { return std::string(block_names[id]); });
  map["furniture_names"] = names_used(furniture_count, [](const MapCell& c) { return int(c.furniture); },
                                      [](int id) { return std::string(furniture_ids[id]); });
  Json kinds = Json::object();
  // Every area kind is listed, not just the kinds in use, unlike the block and furniture tables.
  for (int kind = 1; kind <= area_kind_count; ++kind) kinds[std::to_string(kind)] = area_kind_names[kind];
  map["area_kind_names"] = std::move(kinds);
  map["cells"] = cell_layers();
  map["areas"] = list_of(facts.areas, area_entry);
  map["doors"] = list_of(facts.doors, door_entry);
  map["furniture"] = list_of(facts.furniture, furniture_entry);
  map["portals"] = list_of(facts.portals, portal_entry);
  return map;
}

std::string map_json_text(uint32_t seed, std::optional<uint32_t> dungeon_seed) {
  return json_layout_text(map_json(seed, dungeon_seed));
}
