/*
 * Turns the [[content]] array of a TOML document into content data, with two reads of the same
 * text: read_content_codes collects only each entry's content_code, in file order, and rejects a
 * code defined twice; read_contents builds a full ContentRecord per entry through read_content.
 * Both go through content_list, which takes the top-level table's optional content array, so an
 * absent array yields an empty result. Each record field is read from a TomlFields view with a
 * range and a default, nested lists land in 1-based slots, and cross-field limits are left to
 * content_range_fault.
 */
#include "content_reader.h"

#include <map>

#include "GAME_File.h"

#include "location_reader.h"
#include "source_error.h"
#include "toml_fields.h"

namespace {
// The top-level view is finished here, before any entry is read, with content as the only key it
// has taken.
const toml::array* content_list(const toml::table& document, const std::string& file) {
  TomlFields top(document, file, 1);
  const toml::array* list = top.array_or_null("content");
  top.finish();
  return list;
}

// An optional whole percentage in 0..100; an absent key gives 0.
uint8_t percent(TomlFields& fields, std::string_view key) {
  return static_cast<uint8_t>(fields.integer_or(key, 0, 100, 0));
}
// An optional true/false stored as 1 or 0; absent means 0.
uint8_t flag(TomlFields& fields, std::string_view key) { return fields.flag_or(key, false) ? 1 : 0; }

// The [[content.<key>]] list of specifications, at most limit of them.
template <int Limit>
int read_specs(TomlFields& fields, std::string_view key, const DataNames& names,
               CheckedArray<LocationSpec, 1, Limit>& specs) {
  const toml::array* list = fields.array_or_null(key);
  // An absent list counts as zero entries and writes nothing to specs.
  if (!list) return 0;
  if (list->size() > static_cast<size_t>(Limit))
    fields.fail(key, "at most " + std::to_string(Limit) + " " + std::string(key) + " entries");
  for (size_t i = 0; i < list->size(); ++i) {
    const toml::table* table = list->get(i)->as_table();
    if (!table) fields.fail_at(*list->get(i), std::string(key) + " entries are [[content." + std::string(key) + "]] tables");
    // Slots are 1-based: list entry i fills slot i + 1, so three tables fill slots 1..3 and the
    // function returns 3; slots past the count are not written here.
    specs[static_cast<int>(i) + 1] = read_location_spec(*table, names, fields.file());
  }
  return static_cast<int>(list->size());
}

// Builds one record: content_code is required, up to 40 characters, and every other key falls back
// to 0, blank dice or an empty title when absent.
ContentRecord read_content(const toml::table& table, const std::string& file, const DataNames& names) {
  TomlFields fields(table, file, line_of(table));
  ContentRecord c{};
  c.content_code.assign(fields.text("content_code", 40));
  c.content_title.assign(fields.text_or("content_title", 30, ""));
  // The ids are cleared first, so unused slots read 0; up to 10 given ids, each 1..65535, fill
  // slots 1 onward.
  c.theme_group_ids.fill(0);
  if (const toml::array* groups = fields.array_or_null("theme_group_ids")) {
    if (groups->size() > 10) fields.fail("theme_group_ids", "at most 10 theme groups");
    for (size_t i = 0; i < groups->size(); ++i)
      c.theme_group_ids[static_cast<int>(i) + 1] =
          static_cast<uint16_t>(fields.integer_of(*groups->get(i), 1, 65535, "a theme group"));
  }
  c.max_per_level = static_cast<uint8_t>(fields.integer_or("max_per_level", 0, 255, 0));
  c.max_total = static_cast<uint8_t>(fields.integer_or("max_total", 0, 255, 0));
  c.light_chance = percent(fields, "light_chance");
  c.dim_chance = percent(fields, "dim_chance");
  c.animated_chance = percent(fields, "animated_chance");
  c.chest_lock_chance = percent(fields, "chest_lock_chance");
  c.chest_lock_difficulty = fields.dice_or_blank("chest_lock_difficulty");
  c.chest_key = static_cast<uint16_t>(fields.integer_or("chest_key", 0, 65535, 0));
  c.checker_chance = percent(fields, "checker_chance");
  c.floor_shift_chance = percent(fields, "floor_shift_chance");
  c.shuffle_needs_chance = percent(fields, "shuffle_needs_chance");
  // When given, placement_parameters must hold exactly two numbers in 0..255, stored in slots 1
  // and 2; when absent, those slots are not written here.
  if (const toml::array* parameters = fields.array_or_null("placement_parameters")) {
    if (parameters->size() != 2) fields.fail("placement_parameters", "placement_parameters lists two numbers");
    for (int i = 1; i <= 2; ++i)
      c.placement_parameters[i] = static_cast<uint8_t>(
          fields.integer_of(*parameters->get(static_cast<size_t>(i - 1)), 0, 255, "a placement parameter"));
  }
  c.motif_unify_chance = percent(fields, "motif_unify_chance");
  c.motif_skip_special_chance = percent(fields, "motif_skip_special_chance");
  c.motif_unify_after_special_chance = percent(fields, "motif_unify_after_special_chance");
  c.remove_statues_chance = percent(fields, "remove_statues_chance");
  c.remove_pillars_chance = percent(fields, "remove_pillars_chance");
  c.avoid_special_stuff = flag(fields, "avoid_special_stuff");
  c.beings_near_walls = flag(fields, "beings_near_walls");
  c.content_stuff_mark = static_cast<uint8_t>(fields.integer_or("content_stuff_mark", 0, 255, 0));
  c.shut_doors = flag(fields, "shut_doors");
  c.shut_doors_b = flag(fields, "shut_doors_b");
  c.relax_area_needs = flag(fields, "relax_area_needs");
  c.no_teleporter = flag(fields, "no_teleporter");
  c.entry_lock_chance = percent(fields, "entry_lock_chance");
  c.entry_secret_chance = percent(fields, "entry_secret_chance");
  c.door_secret_chance = percent(fields, "door_secret_chance");
  // area_needs is mandatory: the list must exist, be non-empty, and its first spec must carry a
  // non-zero need_kind.
  const int needs = read_specs(fields, "area_needs", names, c.area_needs);
  if (needs == 0 || c.area_needs[1].need_kind == 0)
    fields.fail("area_needs", "a content needs [[content.area_needs]] whose first entry has a need_kind");
  const int stuff = read_specs(fields, "stuff", names, c.stuff_list);
  // Only the first stuff slots are checked, each needing a non-zero stuff_type; e.g. with two
  // entries, slots 1 and 2.
  for (int i = 1; i <= stuff; ++i)
    if (c.stuff_list[i].stuff_type == 0)
      fields.fail("stuff", "every stuff entry needs a stuff_type (entry " + std::to_string(i) + ")");
  // Cross-field range checks run on the filled record against levels 1..highest_level_index; any
  // fault is reported at the field it names.
  if (const DataRangeFault fault = content_range_fault(c, 1, highest_level_index)) fields.fail(fault.field, fault.reason);
  // finish runs after every key of this table has been read.
  fields.finish();
  return c;
}
}  // namespace

std::vector<std::string> read_content_codes(std::string_view text, const std::string& file) {
  const toml::table document = parse_toml(text, file);
  std::vector<std::string> codes;
  std::map<std::string, int> lines;
  if (const toml::array* list = content_list(document, file)) {
    for (const toml::node& node : *list) {
      const toml::table* table = node.as_table();
      if (!table) source_fail(file, line_of(node), "contents are [[content]] tables");
      TomlFields fields(*table, file, line_of(*table));
      const std::string code = fields.text("content_code", 40);
      if (auto [at, fresh] = lines.try_emplace(code, fields.line("content_code")); !fresh)
        fields.fail("content_code", "content \"" + code + "\" is also defined at line " +
                                        std::to_string(at->second));
      codes.push_back(code);
    }
  }
  return codes;
}

std::vector<ContentRecord> read_contents(std::string_view text, const std::string& file,
                                         const DataNames& names) {
  const toml::table document = parse_toml(text, file);
  std::vector<ContentRecord> records;
  // Entries are read in file order, the same order in which read_content_codes returns their
  // codes.
  if (const toml::array* list = content_list(document, file))
    for (const toml::node& node : *list) records.push_back(read_content(*node.as_table(), file, names));
  return records;
}
