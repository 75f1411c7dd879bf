#include "Map_Snapshot.h"

#include <nlohmann/json.hpp>

#include "Map_Json.h"
#include "GAME_Map.h"
#include "Seed_Catalogue.h"

namespace {

using Json = nlohmann::ordered_json;

// The door state layer's value of a cell.
uint8_t door_value(const MapCell& cell) {
  if (cell.furniture == furniture::door_secret)
    return cell.secret_difficulty != 0 ? DG_DOOR_SECRET_HIDDEN : DG_DOOR_SECRET_FOUND;
  if (!is_door_kind(cell.furniture)) return DG_DOOR_NONE;
  return cell.furniture_state == 1 ? DG_DOOR_OPEN : DG_DOOR_CLOSED;
}

void copy_layers(dg_map& map) {
  const size_t cells = static_cast<size_t>(map.side) * static_cast<size_t>(map.side);
  for (auto& layer : map.layers) layer.resize(cells);
  size_t at = 0;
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

// The position of name in names (an engine name table), 0 when absent.
template <class Names>
int32_t index_of(const Names& names, int first, int last, const std::string& name) {
  for (int i = first; i <= last; ++i)
    if (name == names[i]) return i;
  return 0;
}

int32_t index_in(std::initializer_list<const char*> names, const std::string& name) {
  int32_t i = 1;
  for (const char* candidate : names) {
    if (name == candidate) return i;
    ++i;
  }
  return 0;
}

// The records are read back from the map JSON, so the library and the
// JSON export describe every area, door, portal and furniture alike.
const char* kept_text(dg_map& map, const Json& value) {
  if (value.is_null()) return nullptr;
  return map.texts.insert(value.get_ref<const std::string&>()).first->c_str();
}

// Appends a record made by fill for every entry of list.
template <class Record, class Fill>
void read_records(const Json& list, std::vector<Record>& records, Fill fill) {
  for (const Json& entry : list) {
    Record record{};
    record.size = sizeof record;
    fill(entry, record);
    records.push_back(record);
  }
}

void read_areas(dg_map& map, const Json& list) {
  read_records(list, map.areas, [&map](const Json& entry, dg_area& area) {
    area.number = entry["number"];
    area.kind = index_of(area_kind_names, 1, area_kind_count, entry["kind"]);
    area.x1 = entry["box"]["x1"], area.y1 = entry["box"]["y1"];
    area.x2 = entry["box"]["x2"], area.y2 = entry["box"]["y2"];
    area.centre_x = entry["centre"]["x"], area.centre_y = entry["centre"]["y"];
    area.cells = entry["cells"];
    area.parent = entry["parent"];
    area.template_name = kept_text(map, entry["template"]);
    area.content = kept_text(map, entry["content"]);
    for (const Json& n : entry["neighbours"])
      map.neighbours.push_back({n["area"], index_of(passage_names, 1, 4, n["passage"]), n["touch"]});
    area.neighbour_count = static_cast<int32_t>(entry["neighbours"].size());
    for (const Json& number : entry["secret_neighbours"]) map.secret_neighbours.push_back(number);
    area.secret_neighbour_count = static_cast<int32_t>(entry["secret_neighbours"].size());
  });
  // Each area's lists follow the previous area's in the two arrays, now
  // that they no longer grow.
  size_t neighbours_at = 0, secret_at = 0;
  for (dg_area& area : map.areas) {
    area.neighbours = map.neighbours.data() + neighbours_at;
    area.secret_neighbours = map.secret_neighbours.data() + secret_at;
    neighbours_at += static_cast<size_t>(area.neighbour_count);
    secret_at += static_cast<size_t>(area.secret_neighbour_count);
  }
}

void read_doors(dg_map& map, const Json& list) {
  read_records(list, map.doors, [&map](const Json& entry, dg_door& door) {
    door.x = entry["x"], door.y = entry["y"];
    door.kind = index_in({"door", "locked", "cell", "secret"}, entry["kind"]);
    door.open = entry["state"] == "open";
    door.hidden = map.layers[DG_LAYER_DOOR][static_cast<size_t>((door.y - 1) * map.side + door.x - 1)] ==
                  DG_DOOR_SECRET_HIDDEN;
    door.axis = index_in({"west-east", "north-south"}, entry["axis"]);
    door.first_area = entry["first_area"], door.second_area = entry["second_area"];
    door.lock = entry["lock"];
    door.secret_difficulty = entry["secret_difficulty"];
  });
}

void read_portals(dg_map& map, const Json& list) {
  read_records(list, map.portals, [](const Json& entry, dg_portal& portal) {
    portal.x = entry["x"], portal.y = entry["y"];
    portal.kind = index_in({"stairs_down", "stairs_up", "teleporter"}, entry["kind"]);
    portal.destination = entry["destination"];
    portal.area = entry["area"];
  });
}

void read_furniture(dg_map& map, const Json& list) {
  read_records(list, map.furniture, [&map](const Json& entry, dg_furniture& item) {
    item.x = entry["x"], item.y = entry["y"];
    item.id = entry["id"];
    item.identifier = kept_text(map, entry["identifier"]);
    item.state = kept_text(map, entry["state"]);
    item.locked = entry["locked"].get<bool>();
    item.lock = entry["lock"];
    item.hides_being = entry["hides_being"].get<bool>();
    item.area = entry["area"];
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
  map->side = map_size;
  copy_layers(*map);
  map->digest = map_cell_digest();
  const Json records = map_json_records();
  read_areas(*map, records["areas"]);
  read_doors(*map, records["doors"]);
  read_portals(*map, records["portals"]);
  read_furniture(*map, records["furniture"]);
  return map;
}

const std::string& map_json_of(dg_map& map) {
  if (map.json.empty()) {
    hold_level(*map.data, map.built, map.seed, map.asked_level);
    map.json = map_json_text(map.seed);
  }
  return map.json;
}
