// The links of a dungeon: every placed portal paired with where it leads,
// and the dungeon's index file "dungeon.json" (docs/dungeon-json.md).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

inline constexpr int dungeon_json_format_version = 1;

// A placed portal as the map JSON's portal list gives it.
struct LevelPortal {
  int x = 0, y = 0;
  std::string kind;  // "stairs_down", "stairs_up" or "teleporter"
  int destination = 0;
  int area = 0;
};

// What the dungeon's index and links need of one built level.
struct DungeonLevel {
  int level = 0;
  std::string name;
  uint32_t seed = 0;
  int map_size = 0;
  std::vector<LevelPortal> portals;  // in portal table order
  int arrival_area = 0;              // the area flagged as the arrival area, 0 none
  int arrival_x = 0, arrival_y = 0;  // its centre
  std::vector<std::string> files;    // the level's files, names relative to the dungeon's folder
};

// The facts of a level taken from its map JSON document (map_json).
DungeonLevel dungeon_level_from_map(const nlohmann::ordered_json& map, std::vector<std::string> files);

// One end of a link. kind is a portal kind for a portal's cell; for the
// far end of a portal without a partner it is "arrival_area" (the
// destination level's arrival area, its centre as the cell), "level" (a
// level of the dungeon without an arrival area: no cell), "not_built" (a
// level outside the levels built: no cell) or "exit" (level 0, the way out
// of the dungeon: no cell).
struct LinkEnd {
  int level = 0;
  std::optional<int> x, y;
  std::string kind;
  int area = 0;  // area number (the map JSON's), 0 none
};
struct DungeonLink {
  LinkEnd from, to;
};

// One link per placed portal, levels in the given order and each level's
// portals in table order. A portal to another level pairs with a portal of
// that level leading back here: stairs down with stairs up, a teleporter
// with a teleporter, then any that are left, each in table order.
// Teleporters to their own level pair with each other two by two in table
// order. A portal without a partner leads to its destination level's
// arrival area; a portal to level 0 is the way out.
std::vector<DungeonLink> link_portals(const std::vector<DungeonLevel>& levels);

// The index document: format, version, the dungeon seed, the levels (index,
// name, seed, map size, files) and the links.
nlohmann::ordered_json dungeon_json(uint32_t dungeon_seed, const std::vector<DungeonLevel>& levels,
                                    const std::vector<DungeonLink>& links);
