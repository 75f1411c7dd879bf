// Placing things on a finished map: the location finder (which area, which
// cell, how many copies), the portals between levels (stairs and
// teleporters) and the level contents that dress areas up.
//
// Everything is placed through a LocationSpec (GAME_Level.h). find_location
// chooses an area, find_location_spot a cell in it, add_stuff places the
// copies. Callers clear the tried flags (clear_tried_areas) before a new
// search. Every routine with a depth argument follows the call-trace
// convention of GAME_Global.h.
#pragma once

#include <cstdint>
#include <string>

#include "GAME_File.h"
#include "GAME_Level.h"
#include "GAME_Map.h"

// ---- Area flag bytes (AreaRecord::flags) ----------------------------------
// flags[multi_touch_flag] (1) belongs to the exits bookkeeping.
inline constexpr int tried_flag = 2;              // the finder looked at the area in this search
inline constexpr int stairs_down_flag = 3;        // holds stairs down
inline constexpr int stairs_up_flag = 4;          // holds stairs up
inline constexpr int arrival_flag = 5;            // the player arrives here through a portal
inline constexpr int leads_to_recruitables_flag = 6;
inline constexpr int special_stuff_flag = 7;      // special stuff was laid in the area
inline constexpr int content_stuff_flag = 8;      // the content's content_stuff_mark
inline constexpr int isolated_flag = 9;           // the area has no exit cell

// ---- Stuff types ------------------------------------------------------------
namespace stuff_type {
inline constexpr int furniture = 1, item = 2, item_group = 3, being = 4, being_group = 5,
                     trap = 6, trap_group = 7, special = 8, splash = 9;
}

// ---- Special stuff ------------------------------------------------------------
// Floor pictures laid as a block of W x H cells with consecutive ids. Each
// entry names its first id; its identifier ends in "_<W>x<H>".
struct SpecialStuffEntry {
  int first_id;
  const char* identifier;
};
inline constexpr int special_stuff_kind_count = 4;
extern const CheckedArray<SpecialStuffEntry, 1, special_stuff_kind_count> special_stuff_kinds;
// Identifier of the block that starts at id; "" when no block starts there.
std::string special_stuff_identifier(int id);
// First id of the block with that identifier; 0 when unknown.
int special_stuff_by_name(const std::string& identifier);
// Width and height from an identifier ending in "_<W>x<H>" with W, H in 1..9;
// false (and 0 x 0) otherwise.
bool special_stuff_size(const std::string& identifier, int& width, int& height);

// ---- Location finder ----------------------------------------------------------

// Clears the tried flag of every area slot.
void clear_tried_areas();
// The area filter: false for an area the specification may not use. Areas
// that fail are not marked here; find_location marks them.
bool area_fits(const LocationSpec& spec, int area);
// Copies spec into out and chooses a fitting area by area_order (0 random,
// 1 first, 2 last, 3 most cells); out.area is 0 when none fits. The chosen
// area gets its tried flag, so a repeated call yields the next one.
void find_location(const LocationSpec& spec, int depth, LocationSpec& out);
// Copies spec into out and sets out.result_x/result_y to a cell of spec.area
// that takes the stuff, or (0, 0). Counts a formation piece in out.
void find_location_spot(const LocationSpec& spec, int depth, LocationSpec& out);
// The placement rules on top of the free-floor test; tries_left counts the
// current try, threshold r = 0 keeps the strict first phase throughout.
bool passes_spot_test(const LocationSpec& spec, int x, int y, int tries_left, int threshold);
// Offset of piece `piece` (from 1) of formation mode 6..23; false past the
// last piece.
bool formation_offset(int mode, int piece, int& dx, int& dy);
// Number of pieces of formation mode 6..23 (0 for any other mode).
int formation_piece_count(int mode);
// The special-stuff block of spec (type 8) would be laid whole in area.
bool special_stuff_fits(const LocationSpec& spec, int area);
// Every piece of spec's formation (spot_mode 6..23) is a free spot of area.
bool formation_fits(const LocationSpec& spec, int area);
// Places up to `amount` copies of spec in area (0 = let the finder choose);
// out holds placed_count and the last position. out may be spec itself.
void add_stuff(const LocationSpec& spec, int area, int depth, LocationSpec& out);

// ---- Portals --------------------------------------------------------------------

// Places every unplaced portal of the current level (portal_id 0) or only the
// one with that portal_id; stops at the first that finds no place.
void set_portals(int portal_id, int depth);
// Places portal `index` with placement spec, relaxing the specification
// step by step while no place is found; result holds the position, (0, 0)
// when none (after a fatal report unless give_up or keep_content ended it).
void add_portal(int index, const LocationSpec& spec, int depth, LocationSpec& result);
// What a portal's placement started with, and how far its spot mode was loosened.
struct PortalRelaxation {
  int start_max_exits = 0;
  int start_max_size = 0;
  int spot_mode_rounds = 0;  // the random mode, then the anywhere mode, each once
};
enum class PortalRelaxed { changed, stop_quietly, nothing_left };
// One round of loosening a placement that found no area: the first rule of
// the fixed order that applies changes one field. give_up (or keep_content
// with need_content) stops quietly; nothing_left means the fatal report.
PortalRelaxed relax_portal_placement(LocationSpec& spec, PortalRelaxation& state);
// Copies the first portal of the current level placed at (x, y) into out; a
// blank record when none.
void get_portal(int x, int y, int depth, PortalRecord& out);
bool is_linked_portal_at(int x, int y);
bool area_has_portal(int area);
// Some cell of the square of that radius around (x, y), clamped to the map,
// holds stairs or a teleporter.
bool stairs_near(int x, int y, int radius);
// First zone 3..22 of a template area whose corner cell is free floor; 2 when none.
int free_zone_for_portal(int area, int being);

// ---- Level contents ------------------------------------------------------------
// Contents dress areas up (a library, a shrine, a prison ...): which areas
// qualify, how often, what happens to the area's doors, lights and floors,
// and the stuff list placed in it. The level's own stuff list and the
// whole-map passes for locks, mimics and lights live here too.

// Places every non-empty forced content slot of the current level.
void add_forced_contents(int depth);
// Places the contents of each theme group of the current level.
void set_level_themes(int depth);
// The content may be placed for theme group `group` (limits and marks allowed).
bool content_candidate(int group, int content);
// Numbers the candidates of `group` 1, 2, ... in table order and returns
// their count (0 for group 0); reset also clears the per-level counts and
// not-placeable marks.
int number_content_candidates(int group, bool reset);
// Chooses the area for a content by its area needs, relaxing them when
// allowed; out.area is 0 when none fits.
void find_area_for_content(int slot, int content, int depth, LocationSpec& out);
// Dresses spec.area with the content: entry locks and secret doors,
// removed statues and pillars, a light, the floor motif, the stuff list
// with its one-of groups, chest locks, floor shifts, checkerboard, dimming.
void add_content_stuff(int content, const LocationSpec& spec, int depth);
// Puts one light into spec.area: a torch on the wall of a room, else a
// candelabrum or brazier near the centre.
void add_content_light(const LocationSpec& spec, int depth);
// Places the current level's stuff list.
void add_level_stuff(int depth);
// Locks, with chance percent each, the given furniture in the area (0 = the
// whole map) that is not locked yet.
void lock_area_furniture(int area, int chance, int furniture, Dice lock, int key, int depth);
// Hides a being of `kind` in doors (or only secret doors) of the area (any
// invalid area = the whole active map), one percent draw per visited cell.
void doors_to_mimics(int area, int chance, int kind, int depth, bool secret_doors_only);
// Dims the lights of the area (an invalid area: every area), one draw per area.
void dim_area_lighhts(int area, int chance, int depth);
// Lights every area with stairs down that has no beings and no light yet.
void set_stair_protectors(int depth);
// Floor motifs of one area.
void unify_area_floors(int area);
void checker_area_floors(int area);
void shift_area_floors(int area);
