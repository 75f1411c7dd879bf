/*
 * Turns the level the engine holds into a dg_map that no longer needs the engine: copy_layers
 * reads every cell into six byte layers, then the map facts become area, door, portal and
 * furniture records. The layers must be filled before read_doors, which takes each door's hidden
 * flag from the door layer. Texts go into the map's string set, and neighbour lists go into
 * map-wide arrays; records point into both. The JSON is left empty here and is made later by
 * map_json_of.
 */
#include "Map_Snapshot.h"

#include "GAME_Map.h"
#include "Map_Facts.h"
#include "Map_Json.h"
#include "Seed_Catalogue.h"

namespace {

// The door state layer's value of a cell.
uint8_t door_value(const MapCell& cell) {
  // A secret door counts as hidden while it still has a nonzero difficulty to find, and as found
  // once that is zero.
  if (cell.furniture == furniture::door_secret)
    return cell.secret_difficulty != 0 ? DG_DOOR_SECRET_HIDDEN : DG_DOOR_SECRET_FOUND;
  if (!is_door_kind(cell.furniture)) return DG_DOOR_NONE;
  // For other door kinds, a furniture state of 1 means open and any other value means closed.
  return cell.furniture_state == 1 ? DG_DOOR_OPEN : DG_DOOR_CLOSED;
}

void copy_layers(dg_map& map) {
  const size_t cells = static_cast<size_t>(map.side) * static_cast<size_t>(map.side);
  for (auto& layer : map.layers) layer.resize(cells);
  size_t at = 0;
  // Row-major order with y outer: cell (x, y), counted from 1, lands at (y - 1) * side + (x - 1),
  // so with side 3, cell (1, 2) is index 3.
  for (int y = 1; y <= map.side; ++y)
    for (int x = 1; x <= map.side; ++x, ++at) {
      const MapCell& cell = map_cells(x, y);
      map.layers[DG_LAYER_BLOCK][at] = cell.block;
      map.layers[DG_LAYER_AREA][at] = cell.area_index;
      map.layers[DG_LAYER_AREA_KIND][at] = cell.area_kind;
      map.layers[DG_LAYER_FURNITURE][at] = cell.furniture;
      map.layers[DG_LAYER_FURNITURE_STATE][at] = cell.furniture_state;
      map.layers[DG_LAYER_DOOR][at] = door_value(cell);
    }
}

// The library's numbers are the engine's and the map facts' own.
static_assert(DG_KIND_CORRIDOR == area_kind::corridor && DG_KIND_VAULT == area_kind::vault);
static_assert(DG_DOOR_KIND_DOOR == door_kind::door && DG_DOOR_KIND_SECRET == door_kind::secret);
static_assert(DG_AXIS_NONE == door_axis::none && DG_AXIS_NORTH_SOUTH == door_axis::north_south);
static_assert(DG_PORTAL_STAIRS_DOWN == portal_kind::stairs_down && DG_PORTAL_TELEPORTER == portal_kind::teleporter);

// text kept with the map: each distinct text once, so equal texts of a map
// share one pointer. NULL for no text.
const char* kept_text(dg_map& map, const std::optional<std::string>& text) {
  // std::set nodes do not move when more texts are inserted, so the returned c_str pointer stays
  // valid. An empty optional gives NULL.
  return text ? map.texts.insert(*text).first->c_str() : nullptr;
}

const char* kept_text(dg_map& map, const char* text) { return map.texts.insert(text).first->c_str(); }

// Appends to records one record per facts of list, its size member set and
// the rest filled by fill(facts, record).
template <class Facts, class Record, class Fill>
void read_records(const std::vector<Facts>& list, std::vector<Record>& records, Fill fill) {
  // Reserves room for the new records on top of those already in records.
  records.reserve(records.size() + list.size());
  for (const Facts& facts : list) {
    Record record{};
    record.size = sizeof record;
    fill(facts, record);
    records.push_back(record);
  }
}

void read_areas(dg_map& map, const std::vector<AreaFacts>& list) {
  read_records(list, map.areas, [&map](const AreaFacts& facts, dg_area& area) {
    area.number = facts.number;
    area.kind = facts.kind;
    area.x1 = facts.x1, area.y1 = facts.y1, area.x2 = facts.x2, area.y2 = facts.y2;
    area.centre_x = facts.centre_x, area.centre_y = facts.centre_y;
    area.cells = facts.cells;
    area.parent = facts.parent;
    area.template_name = kept_text(map, facts.template_name);
    area.content = kept_text(map, facts.content);
    // Neighbours are appended to the map-wide arrays in area order, and only the count is kept
    // here. Later appends can reallocate the arrays, so pointers are set after the last one.
    for (const NeighbourFacts& n : facts.neighbours) map.neighbours.push_back({n.area, n.passage, n.touch});
    area.neighbour_count = static_cast<int32_t>(facts.neighbours.size());
    map.secret_neighbours.insert(map.secret_neighbours.end(), facts.secret_neighbours.begin(),
                                 facts.secret_neighbours.end());
    area.secret_neighbour_count = static_cast<int32_t>(facts.secret_neighbours.size());
  });
  // Each area's lists follow the previous area's in the two arrays, now
  // that they no longer grow.
  size_t neighbours_at = 0, secret_at = 0;
  // For example, areas with 2 and 3 neighbours get offsets 0 and 2 into map.neighbours.
  for (dg_area& area : map.areas) {
    area.neighbours = map.neighbours.data() + neighbours_at;
    area.secret_neighbours = map.secret_neighbours.data() + secret_at;
    neighbours_at += static_cast<size_t>(area.neighbour_count);
    secret_at += static_cast<size_t>(area.secret_neighbour_count);
  }
}

void read_doors(dg_map& map, const std::vector<DoorFacts>& list) {
  read_records(list, map.doors, [&map](const DoorFacts& facts, dg_door& door) {
    door.x = facts.x, door.y = facts.y;
    door.kind = facts.kind;
    door.open = facts.open;
    // Uses the same row-major index as copy_layers, so a door at (4, 2) on a side of 10 reads
    // index 14.
    door.hidden = map.layers[DG_LAYER_DOOR][static_cast<size_t>((door.y - 1) * map.side + door.x - 1)] ==
                  DG_DOOR_SECRET_HIDDEN;
    door.axis = facts.axis;
    door.first_area = facts.first_area, door.second_area = facts.second_area;
    door.lock = facts.lock;
    door.secret_difficulty = facts.secret_difficulty;
  });
}

void read_portals(dg_map& map, const std::vector<PortalFacts>& list) {
  read_records(list, map.portals, [](const PortalFacts& facts, dg_portal& portal) {
    portal.x = facts.x, portal.y = facts.y;
    portal.kind = facts.kind;
    portal.destination = facts.destination;
    portal.area = facts.area;
  });
}

void read_furniture(dg_map& map, const std::vector<FurnitureFacts>& list) {
  read_records(list, map.furniture, [&map](const FurnitureFacts& facts, dg_furniture& item) {
    item.x = facts.x, item.y = facts.y;
    item.id = facts.id;
    item.identifier = kept_text(map, facts.identifier);
    item.state = kept_text(map, facts.state);
    // Any nonzero lock value counts as locked.
    item.locked = facts.lock != 0;
    item.lock = facts.lock;
    item.hides_being = facts.hides_being;
    item.area = facts.area;
  });
}

}  // namespace

std::unique_ptr<dg_map> snapshot_held_level(std::shared_ptr<GeneratorData> data, uint32_t seed, int asked_level,
                                            const BuiltLevel& built, const PictureOptions& options) {
  auto map = std::make_unique<dg_map>();
  map->data = std::move(data);
  map->seed = seed;
  map->asked_level = asked_level;
  map->built = built;
  map->options = options;
  // side must be set before copy_layers, which sizes every layer from it.
  map->side = map_size;
  copy_layers(*map);
  map->digest = map_cell_digest();
  const MapFacts facts = map_facts();
  read_areas(*map, facts.areas);
  read_doors(*map, facts.doors);
  read_portals(*map, facts.portals);
  read_furniture(*map, facts.furniture);
  return map;
}

const std::string& map_json_of(dg_map& map) {
  if (map.json.empty()) {
    // An empty json means the text is not made yet. hold_level rebuilds this map's level from seed
    // and asked_level if another build came since, and the text is then made from it.
    hold_level(*map.data, map.built, map.seed, map.asked_level);
    map.json = map_json_text(map.seed);
  }
  return map.json;
}
