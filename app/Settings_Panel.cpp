/*
 * Moves the area settings panel's values between the level table and the window state. The panel
 * always displays level record 3, while apply_settings_panel writes into the record of the level
 * currently chosen, so the two records can differ. Values are copied per kind through kind_values
 * and set_kind_values, with kinds numbered from 1 to area_kind_count.
 */
#include "Settings_Panel.h"

#include <algorithm>

#include "GAME_Map.h"
#include "Map_View_Commands.h"
#include "Status_Text.h"

namespace {
// The level record the panel writes into: that of the level just chosen.
LevelRecord& chosen_level_record() { return level_table[current_level.level_index]; }
// The record the panel shows and presets load into.
inline constexpr int panel_level = 3;
}  // namespace

KindValues kind_values(const DungeonSettings& settings, int kind) {
  return {settings.area_chance[kind], settings.area_seq[kind], settings.area_max[kind]};
}

void set_kind_values(DungeonSettings& settings, int kind, const KindValues& values) {
  settings.area_chance[kind] = narrow<uint8_t>(values.chance);
  settings.area_seq[kind] = narrow<uint8_t>(values.seq);
  settings.area_max[kind] = narrow<uint8_t>(values.max);
}

void show_settings_panel(WindowState& state) {
  const DungeonSettings& settings = level_table[panel_level].dungeon;
  for (int kind = 1; kind <= area_kind_count; ++kind) {
    const KindValues values = kind_values(settings, kind);
    // Record values may reach 255, but the panel shows at most 100, so a stored 255 appears as
    // 100.
    state.panel[kind] = {std::min(values.chance, 100), std::min(values.seq, 100), std::min(values.max, 100)};
  }
}

bool apply_settings_panel(WindowState& state) {
  DungeonSettings& settings = chosen_level_record().dungeon;
  int kinds_with_chance = 0, last_kind = 0;
  for (int kind = 1; kind <= area_kind_count; ++kind) {
    set_kind_values(settings, kind, state.panel[kind]);
    if (settings.area_chance[kind] > 0) {
      ++kinds_with_chance;
      last_kind = kind;
    }
  }
  // The values are already written when either refusal returns false.
  if (kinds_with_chance == 0) {
    show_status(state, no_area_chances_text);
    return false;
  }
  if (kinds_with_chance == 1) {
    // A single kind must be allowed to follow itself, without limit.
    settings.area_seq[last_kind] = 100;
    settings.area_max[last_kind] = 0;
    if (last_kind == area_kind::vault) {
      show_status(state, just_vaults_text);
      return false;
    }
  }
  return true;
}

void use_custom_settings(WindowState& state, bool ticked) {
  state.use_custom_settings = ticked;
  enable_settings_panel(state, ticked);
  if (ticked) {
    // Ticking sets every entry of force_area to 0 in each level from 1 to the highest.
    for (int level = 1; level <= level_table.highest(); ++level) level_table[level].dungeon.force_area.fill(0);
    return;
  }
  state.selected_preset = 0;
  // Unticking puts back the saved copies of records 1 onward, undoing what the panel applied.
  for (size_t i = 0; i < state.saved_levels.size(); ++i) level_table[static_cast<int>(i) + 1] = state.saved_levels[i];
  show_settings_panel(state);
}

void reset_settings(WindowState& state) {
  DungeonSettings& settings = level_table[panel_level].dungeon;
  for (int kind = 1; kind <= area_kind_count; ++kind)
    set_kind_values(settings, kind, kind_values(state.saved_dungeon, kind));
  show_settings_panel(state);
  state.selected_preset = 0;
}
