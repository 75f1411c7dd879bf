// A finished level as the library hands it out: its cell layers and its
// records, copied from the engine right after the build, so the snapshot
// stays valid whatever the engine builds next. Its map JSON, which costs
// more than the rest of the snapshot, is made when first asked for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Map_View.h"
#include "Shared_Engine.h"
#include "dungen.h"

// What the picture and the scene are drawn with.
struct PictureOptions {
  MapOptions map;
  int size = 896;
  UvttOptions scene;
};

struct dg_map {
  std::shared_ptr<GeneratorData> data;  // kept so the level can be built again for a picture
  uint32_t seed = 0;
  int asked_level = 0;
  BuiltLevel built;
  PictureOptions options;
  int side = 0;
  std::array<std::vector<uint8_t>, 6> layers;  // by dg_layer
  uint64_t digest = 0;
  std::string json;  // empty until map_json_of makes it
  std::vector<dg_area> areas;
  std::vector<dg_door> doors;
  std::vector<dg_portal> portals;
  std::vector<dg_furniture> furniture;
  // What the records point into; each distinct text is kept once, so equal
  // texts of a map share one pointer.
  std::set<std::string> texts;
  std::vector<dg_neighbour> neighbours;  // every area's list, in area order
  std::vector<int32_t> secret_neighbours;
};

// The snapshot of the level the engine holds, built as built from seed and
// asked_level.
std::unique_ptr<dg_map> snapshot_held_level(std::shared_ptr<GeneratorData> data, uint32_t seed, int asked_level,
                                            const BuiltLevel& built, const PictureOptions& options);

// map's JSON, made on the first call (the engine made to hold map's level
// again) and kept with the map. Expects the engine's lock held.
const std::string& map_json_of(dg_map& map);
