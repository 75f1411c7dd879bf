// The soak run (make soak, outside CI): many generations on the shipped
// data with every finished-map promise checked, and the JSON export of some
// of them parsed back. Usage: soak_maps [seeds per level] [JSON every Nth].
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "Map_Json.h"
#include "GAME_Map.h"
#include "finished_map.h"
#include "shipped_data.h"

int main(int argc, char** argv) {
  const uint32_t seeds = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 2000;
  const uint32_t json_every = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 20;
  if (!load_shipped_data("soak_maps")) {
    std::cerr << "soak: the game data files are not built\n";
    return 1;
  }
  int problems = 0, maps = 0, documents = 0;
  for (const int level : {3, 4, 6, 8}) {
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
      std::string problem;
      if (!generate_shipped_dungeon(level, seed)) {
        problem = "the build failed";
      } else {
        problem = finished_map_problem();
        if (problem.empty() && json_every != 0 && seed % json_every == 0) {
          const nlohmann::json document = nlohmann::json::parse(map_json_text(seed));
          if (document["map_size"] != map_size || document["seed"] != seed) problem = "JSON header does not match";
          ++documents;
        }
      }
      ++maps;
      if (!problem.empty()) {
        ++problems;
        std::cout << "level " << level << " seed " << seed << ": " << problem << "\n";
      }
    }
    std::cout << "level " << level << ": " << seeds << " maps checked\n" << std::flush;
  }
  std::cout << maps << " maps, " << documents << " JSON documents, " << problems << " problems\n";
  return problems == 0 ? 0 : 1;
}
