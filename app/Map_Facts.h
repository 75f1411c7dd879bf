// The areas, doors, furniture and portals of the level the engine holds,
// as plain records: what the map JSON lists (docs/map-json.md) and what the
// C library hands out, made once for both so the two always agree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Range_Check.h"

struct NeighbourFacts {
  int area = 0;
  int passage = 0;  // index into passage_names: 1 empty, 2 opened, 3 closed, 4 locked
  int touch = 0;    // cells where the two areas touch
};

struct AreaFacts {
  int number = 0;
  int label = 0;  // its number on the picture, 0 when it shows none
  int kind = 0;   // index into area_kind_names
  std::optional<std::string> template_name;  // UTF-8
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int centre_x = 0, centre_y = 0;
  int cells = 0;
  std::optional<std::string> content;  // UTF-8 title
  int parent = 0;  // 0 for the first area
  std::vector<NeighbourFacts> neighbours;
  std::vector<int> secret_neighbours;
  bool arrival = false;
};

// Door kinds and passage axes, by the numbers every writer uses.
namespace door_kind {
inline constexpr int door = 1, locked = 2, cell = 3, secret = 4;
}
namespace door_axis {
inline constexpr int none = 0, west_east = 1, north_south = 2;
}
inline const CheckedArray<const char*, 0, 4> door_kind_names{{"", "door", "locked", "cell", "secret"}};
inline const CheckedArray<const char*, 0, 2> door_axis_names{{"none", "west-east", "north-south"}};

struct DoorFacts {
  int x = 0, y = 0;
  int kind = 0;  // door_kind
  bool open = false;
  int axis = door_axis::none;
  int first_area = 0, second_area = 0;  // west and east, or north and south
  int lock = 0;
  int secret_difficulty = 0;
};

struct FurnitureFacts {
  int x = 0, y = 0;
  int id = 0;
  const char* identifier = "";
  const char* state = "-";
  int lock = 0;
  bool hides_being = false;
  int area = 0;
};

// Portal kinds, by the numbers both writers use.
namespace portal_kind {
inline constexpr int stairs_down = 1, stairs_up = 2, teleporter = 3;
}
inline const CheckedArray<const char*, 0, 3> portal_kind_names{{"", "stairs_down", "stairs_up", "teleporter"}};

struct PortalFacts {
  int x = 0, y = 0;
  int kind = 0;  // portal_kind
  int destination = 0;
  int area = 0;
};

struct MapFacts {
  std::vector<AreaFacts> areas;          // in number order
  std::vector<DoorFacts> doors;          // row by row
  std::vector<FurnitureFacts> furniture; // row by row, doors included
  std::vector<PortalFacts> portals;      // placed ones, in the portal table's order
};

// The facts of the level the engine holds. The passages of the neighbours
// come from the door states recomputed from the map, as level set-up does
// after finalization; the engine's areas table is left exactly as it was.
MapFacts map_facts();

// The door kind of a door's furniture id (a door, locked door, cell door or
// secret door).
int door_kind_of(int furniture_id);

// The game's 8-bit Latin-1 text as UTF-8.
std::string text_from_data(const std::string& text);
