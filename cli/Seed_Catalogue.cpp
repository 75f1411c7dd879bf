/*
 * Rebuilds the map of each requested level and seed and prints one text line per map. A header
 * comes first, then counts of areas per kind, doors, secret doors, other furniture and placed
 * portals, and a 64-bit digest of every cell. write_seed_catalogue sets rand_seed and calls
 * generate_dungeon for each pair. catalogue_line and map_cell_digest then read the global map,
 * area, portal and level state that this build left, so they are meaningful only right after a
 * successful build.
 */
#include "Seed_Catalogue.h"

#include <cinttypes>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Version.h"
#include "Generation_Commands.h"
#include "Number_List.h"
#include "Range_Check.h"

namespace {

// The standard 64-bit FNV-1a offset basis and prime; digest_byte XORs a byte in and then
// multiplies, as FNV-1a does.
constexpr uint64_t fnv_offset_basis = 14695981039346656037ull;
constexpr uint64_t fnv_prime = 1099511628211ull;

void digest_byte(uint64_t& digest, uint8_t byte) {
  digest ^= byte;
  digest *= fnv_prime;
}

}  // namespace

// Walks x in the outer loop and y in the inner, and feeds five bytes per cell in a fixed order.
// Changing either order changes every digest of the same map.
uint64_t map_cell_digest() {
  uint64_t digest = fnv_offset_basis;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      const MapCell& cell = map_cells(x, y);
      for (const uint8_t byte : {cell.block, cell.area_kind, cell.area_index, cell.furniture, cell.furniture_state})
        digest_byte(digest, byte);
    }
  return digest;
}

std::string catalogue_line(uint32_t seed) {
  // Indexed directly by area kind, 0 to area_kind_count. Kind 0 marks an unused area number and is
  // skipped in the counts.
  CheckedArray<int, 0, area_kind_count> kinds{};
  int area_total = 0;
  for (int number = 1; number <= areas.highest(); ++number) {
    const int kind = areas[number].kind;
    if (kind == 0) continue;
    ++area_total;
    ++kinds[kind];
  }
  int doors = 0, secret_doors = 0, other_furniture = 0;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      const int f = map_cells(x, y).furniture;
      doors += is_door_kind(f);
      secret_doors += f == furniture::door_secret;
      // Counts nonzero furniture outside the range door to door_secret.
      other_furniture += f != 0 && (f < furniture::door || f > furniture::door_secret);
    }
  int placed_portals = 0;
  for (int i = 1; i <= portals.highest(); ++i)
    placed_portals += portals[i].portal_level == current_level.level_index && portals[i].portal_x != 0;
  std::string line = format_text("seed %u level %d areas %d", seed, int(current_level.level_index), area_total);
  for (int kind = 1; kind <= area_kind_count; ++kind)
    line += format_text(" %s %d", area_kind_names[kind], kinds[kind]);
  // Sixteen hex digits plus the terminator. "%016" pads with zeros, so a digest of 0xab prints as
  // 00000000000000ab and every line keeps the same width.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016" PRIx64, map_cell_digest());
  return line +
         format_text(" doors %d secret_doors %d furniture %d portals %d digest ", doors, secret_doors,
                     other_furniture, placed_portals) +
         digest;
}

void write_seed_catalogue(const std::vector<int>& levels, const std::vector<uint32_t>& seeds, std::ostream& out) {
  // Copied to uint32_t so number_list_text can print the levels in the same form as the seeds.
  const std::vector<uint32_t> level_numbers(levels.begin(), levels.end());
  const std::string command =
      "build/program/dungeon-cli catalogue --levels " + number_list_text(level_numbers) + " --seeds " +
      number_list_text(seeds);
  out <<
      "# Seed catalogue: the maps that \"dungeon-cli generate --seed S --level L\" builds, one line per\n"
      "# level and seed: area counts in all and per kind, door and secret-door cells, other furniture\n"
      "# cells, placed portals, and a digest of\n"
      "# every cell's block, area kind, area index, furniture and furniture state.\n"
      "# Made by\n"
      "#   " + command + " > tests/golden/seed_catalogue.txt\n"
      "# Refresh it that way only when a change of the random draws or of the builders is intended,\n"
      "# and say in the commit message why the maps changed. Every change of the lines below raises\n"
      "# maps_revision in engine/GAME_Version.h by one, and its test pins the new lines' digest.\n"
      "# Maps revision " + std::to_string(maps_revision) + "\n";
  // Levels form the outer loop, so levels 3,4 with seeds 1-2 give lines in the order 3/1, 3/2,
  // 4/1, 4/2.
  for (const int level : levels)
    for (const uint32_t seed : seeds) {
      // Reset before every build, so each line depends only on its level and seed, not on the
      // builds before it.
      rand_seed = seed;
      // A failed build throws. Lines already flushed by std::endl stay in out.
      if (!generate_dungeon(level))
        throw std::runtime_error(format_text("the dungeon of level %d, seed %u could not be generated", level, seed));
      out << catalogue_line(seed) << std::endl;
    }
}
