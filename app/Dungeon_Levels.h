// The levels of a dungeon: each level's own seed, the portal the player
// arrives through, and the build of one level as the game builds it when
// the player comes down the stairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The random seed of `level` in the dungeon of dungeon_seed for the given
// attempt (see build_dungeon_level). It depends on these numbers alone, so
// a level comes out the same whichever levels are built before it or with it.
uint32_t dungeon_level_seed(uint32_t dungeon_seed, int level, int attempt = 0);

// How many seeds build_dungeon_level tries for one level.
inline constexpr int dungeon_level_attempts = 20;

// The portal record (index into the portal table) of `level` that leads
// back to the level above (level - 1), through which the player arrives
// from there; 0 when there is none, as on level 1, whose way up leads out
// of the dungeon.
int arrival_portal_index(int level);

// Builds `level` of the dungeon of dungeon_seed: the level's seed, the
// level record loaded, the arrival portal (when the level has one) set in
// the engine state with arrival kind 2, then the level set up and its
// raster drawn, as "Generate dungeon" does. An arrival can fail where a
// plain generation would not (the stairs up find no area that takes them,
// a fatal report of the level code): such a level is built again from the
// seed of the next attempt, up to dungeon_level_attempts, the reports of
// the failed attempts kept in the error log but not shown. Returns the seed
// the level was built from; none when every attempt failed (the engine is
// then shutting down, and the last report has been shown).
std::optional<uint32_t> build_dungeon_level(uint32_t dungeon_seed, int level);

// "level-03": the stem of a level's files, the number padded to at least
// two digits and to as many as the largest level of the dungeon has, so the
// names sort in level order.
std::string level_file_stem(int level, int last_level);

// A level "L" or a range of levels "A-B" (1 <= A <= B <= 255, digits
// only) into first and last. False for any other text.
bool parse_level_range(const std::string& text, int& first, int& last);
