// The bounds of the game data's values that generation relies on, shared
// by the data compiler (with the source line) and the loader (with the
// record number).
#include <algorithm>

#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Map.h"
#include "GAME_Stuff.h"

namespace {

// Wraps a field name and reason into a DataRangeFault; callers return {} instead when the value is
// in range.
DataRangeFault fault(const char* field, const std::string& reason) { return {field, reason}; }

// Names the level span in messages: (5, 5) gives "level-index 5", while (2, 9) gives "level-index
// 2 to 9".
std::string levels_text(int first_level, int last_level) {
  return first_level == last_level ? format_text("level-index %d", first_level)
                                   : format_text("level-index %d to %d", first_level, last_level);
}

// A roll stored in a byte: a lock level or a secret door's difficulty.
DataRangeFault byte_roll_fault(const char* field, const Dice& dice, int first_level, int last_level) {
  // Takes the lowest and highest roll over every level in first_level..last_level, so the check
  // holds at every level the data can be used on.
  const DiceSpan span = dice_span(dice, first_level, last_level);
  // Both ends are checked, so a roll of 10 to 300 or of -1 to 5 is a fault.
  if (span.low >= 0 && span.high <= 255) return {};
  return fault(field, format_text("%s rolls %d to %d on %s, but the value is kept in a byte (0..255)", field,
                                  span.low, span.high, levels_text(first_level, last_level).c_str()));
}

DataRangeFault copies_fault(const char* field, const Dice& dice, int first_level, int last_level) {
  // Only the highest roll is checked against most_copies, since the low end places fewer copies.
  const int high = dice_span(dice, first_level, last_level).high;
  if (high <= most_copies) return {};
  return fault(field, format_text("%s rolls up to %d, more than the %d copies one entry may place", field, high,
                                  most_copies));
}

// The whole range of level indexes of the loaded level records.
void loaded_levels(int& first, int& last) {
  // Starting at 255 and 1, then keeping first no higher than last, means no level records gives
  // the range 1..1, and the range never ends below 1.
  first = 255;
  last = 1;
  for (int i = 1; i <= level_table.highest(); ++i) {
    first = std::min<int>(first, level_table[i].level_index);
    last = std::max<int>(last, level_table[i].level_index);
  }
  first = std::min(first, last);
}

std::string spec_entry_fault(const LocationSpec& spec, const char* list, int entry, int first_level,
                             int last_level) {
  // Prefixes the spec's reason with its list and entry, as "stuff entry 7: ...", and returns ""
  // when the entry is in range.
  const DataRangeFault f = spec_range_fault(spec, first_level, last_level);
  return f ? format_text("%s entry %d: %s", list, entry, f.reason.c_str()) : std::string();
}

}  // namespace

DataRangeFault spec_range_fault(const LocationSpec& spec, int first_level, int last_level) {
  // Furniture ids must be 1..furniture_count, while a splash id only has an upper bound; the first
  // fault found wins, and amount is checked last.
  if (spec.stuff_type == stuff_type::furniture && (spec.stuff_id < 1 || spec.stuff_id > furniture_count))
    return fault("stuff_id", format_text("stuff_id %d is no furniture (1..%d)", spec.stuff_id, furniture_count));
  if (spec.stuff_type == stuff_type::splash && spec.stuff_id > 255)
    return fault("stuff_id", format_text("stuff_id %d of a splash is kept in a byte (0..255)", spec.stuff_id));
  return copies_fault("amount", spec.amount, first_level, last_level);
}

DataRangeFault level_range_fault(const LevelRecord& level, int content_count) {
  const int index = level.level_index;
  // A level record is checked only at its own level index, so the span is index..index.
  if (DataRangeFault f = byte_roll_fault("lock_difficulty", level.dungeon.lock_difficulty, index, index)) return f;
  if (DataRangeFault f = byte_roll_fault("secret_door_difficulty", level.dungeon.secret_door_difficulty, index, index))
    return f;
  // Each of the 20 forced content slots may name at most content_count; slots are not checked for
  // a lower bound.
  for (int slot = 1; slot <= 20; ++slot)
    if (level.forced_contents[slot] > content_count)
      return fault("forced_contents", format_text("forced_contents entry %d names content %d of %d", slot,
                                                  level.forced_contents[slot], content_count));
  for (int k = 1; k <= 20; ++k)
    if (DataRangeFault f = copies_fault("count", level.theme_counts[k], index, index)) {
      // The copies fault is relabelled so the message names the theme, such as "theme 3: count
      // rolls up to ...".
      f.field = "theme";
      f.reason = format_text("theme %d: %s", k, f.reason.c_str());
      return f;
    }
  return {};
}

DataRangeFault content_range_fault(const ContentRecord& content, int first_level, int last_level) {
  return byte_roll_fault("chest_lock_difficulty", content.chest_lock_difficulty, first_level, last_level);
}

std::string level_record_range_fault(const LevelRecord& level) {
  // The level's own fields are checked before its 100 level_stuff entries, and only the first
  // reason is returned.
  if (const DataRangeFault f = level_range_fault(level, contents.highest())) return f.reason;
  for (int k = 1; k <= 100; ++k)
    if (std::string reason = spec_entry_fault(level.level_stuff[k], "level_stuff", k, level.level_index,
                                              level.level_index);
        !reason.empty())
      return reason;
  return {};
}

std::string loaded_data_range_fault() {
  int first = 1, last = 1;
  // Replaces the starting 1..1 with the span of all loaded level records, against which every
  // content record is checked.
  loaded_levels(first, last);
  for (int i = 1; i <= level_table.highest(); ++i)
    if (const std::string reason = level_record_range_fault(level_table[i]); !reason.empty())
      return format_text("level record %d: %s", i, reason.c_str());
  for (int i = 1; i <= contents.highest(); ++i) {
    const ContentRecord& content = contents[i];
    std::string reason;
    if (const DataRangeFault f = content_range_fault(content, first, last)) reason = f.reason;
    // Each loop runs only while reason is still empty, so the chest lock comes first, then
    // area_needs 1..9, then stuff 1..150.
    for (int k = 1; k <= 9 && reason.empty(); ++k)
      reason = spec_entry_fault(content.area_needs[k], "area_needs", k, first, last);
    for (int k = 1; k <= 150 && reason.empty(); ++k)
      reason = spec_entry_fault(content.stuff_list[k], "stuff", k, first, last);
    if (!reason.empty())
      return format_text("content %d (%s): %s", i, content.content_code.str().c_str(), reason.c_str());
  }
  for (int i = 1; i <= portals.highest(); ++i) {
    const PortalRecord& portal = portals[i];
    // A portal level above 255, such as 300, is checked as level 255.
    const int level = std::clamp<int>(portal.portal_level, 0, 255);  // a level index is a byte
    if (const DataRangeFault f = spec_range_fault(portal.placement, level, level))
      return format_text("portal %d: %s", i, f.reason.c_str());
  }
  return {};
}
