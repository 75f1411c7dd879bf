/*
 * Builds one LocationSpec from a TOML table by reading each known key through TomlFields. Each key
 * is read with a default of 0, false or a fixed dice text, so an empty table still yields a spec.
 * Names of area kinds, templates, contents, stuff types and furniture are resolved to codes
 * through DataNames or the local stuff-type table. stuff_id is read after stuff_type because its
 * form depends on it. Cross-field checks run after every key is read, and fields.finish() is the
 * last call.
 */
#include "location_reader.h"

#include <array>

#include "GAME_File.h"
#include "toml_fields.h"

namespace {
// Indexed by stuff type code, so the position of each name is its code. Slot 0 ("-") is never
// matched by stuff_type_by_name.
constexpr std::array<const char*, 10> stuff_type_names{
    "-", "furniture", "item", "item_group", "being", "being_group",
    "trap", "trap_group", "special", "splash"};

// An absent key reads as false and so stores 0.
uint8_t flag(TomlFields& fields, std::string_view key) { return fields.flag_or(key, false) ? 1 : 0; }

template <class T>
T number(TomlFields& fields, std::string_view key, int64_t lo, int64_t hi) {
  // lo..hi is passed to integer_or as the allowed range, and every caller picks a range that fits
  // T, such as 0..255 for uint8_t. An absent key gives 0.
  return static_cast<T>(fields.integer_or(key, lo, hi, 0));
}

// An optional name resolved with lookup; 0 when absent.
template <class Lookup>
int named(TomlFields& fields, std::string_view key, const char* what, Lookup lookup) {
  const toml::node* value = fields.node(key);
  // An absent key gives 0 without calling lookup, so 0 in the spec means "no requirement".
  if (!value) return 0;
  const std::string name = fields.text_of(*value, key);
  const int code = lookup(name);
  // Each lookup used here returns 0 for an unknown name, so a name that resolves to 0 is reported
  // at the value's own node.
  if (code == 0) fields.fail_at(*value, "unknown " + std::string(what) + " \"" + name + "\"");
  return code;
}
}  // namespace

int stuff_type_by_name(std::string_view name) {
  // The loop starts at 1 so "-" can never match. For example, "item" returns 2 and "splash"
  // returns 9.
  for (size_t i = 1; i < stuff_type_names.size(); ++i)
    if (name == stuff_type_names[i]) return static_cast<int>(i);
  return 0;
}

LocationSpec read_location_spec(const toml::table& table, const DataNames& names,
                                const std::string& file) {
  // line_of(table) gives the line that messages about the table as a whole report.
  TomlFields fields(table, file, line_of(table));
  LocationSpec spec{};
  // area_code_by_name accepts both area kinds and template names, and the result is stored in a
  // byte.
  spec.need_kind = static_cast<uint8_t>(named(fields, "need_kind", "area kind or template", [&](const std::string& n) {
    return area_code_by_name(names, n);
  }));
  spec.place = number<uint8_t>(fields, "place", 0, 255);
  spec.spot_mode = number<uint8_t>(fields, "spot_mode", 0, 23);
  spec.need_passable = flag(fields, "need_passable");
  spec.area_order = number<uint8_t>(fields, "area_order", 0, 3);
  spec.need_template = static_cast<uint16_t>(named(fields, "need_template", "template", [&](const std::string& n) {
    return template_by_name(names, n);
  }));
  spec.need_content = static_cast<uint16_t>(named(fields, "need_content", "content", [&](const std::string& n) {
    return content_by_name(names, n);
  }));
  spec.min_exits = number<uint16_t>(fields, "min_exits", 0, 65535);
  spec.max_exits = number<uint16_t>(fields, "max_exits", 0, 65535);
  spec.min_reachable = number<uint16_t>(fields, "min_reachable", 0, 65535);
  spec.min_level = number<uint8_t>(fields, "min_level", 0, 255);
  spec.max_level = number<uint8_t>(fields, "max_level", 0, 255);
  spec.min_size = number<uint16_t>(fields, "min_size", 0, 65535);
  spec.max_size = number<uint16_t>(fields, "max_size", 0, 65535);
  spec.doors_only_exits = flag(fields, "doors_only_exits");
  spec.single_touch_only = flag(fields, "single_touch_only");
  spec.no_content = flag(fields, "no_content");
  spec.no_portals_near = flag(fields, "no_portals_near");
  spec.no_beings = flag(fields, "no_beings");
  spec.no_special_stuff = flag(fields, "no_special_stuff");
  spec.no_content_stuff = flag(fields, "no_content_stuff");
  spec.min_area_cells = number<uint16_t>(fields, "min_area_cells", 0, 65535);
  // A default of "100" means an entry without chance always passes its roll, as the header
  // describes.
  spec.chance = fields.dice_or("chance", "100");
  spec.stuff_type = static_cast<uint8_t>(named(fields, "stuff_type", "stuff type", [](const std::string& n) {
    return stuff_type_by_name(n);
  }));
  spec.width = number<uint8_t>(fields, "width", 0, 255);
  spec.height = number<uint8_t>(fields, "height", 0, 255);
  spec.content_ref = static_cast<uint16_t>(named(fields, "content_ref", "content", [&](const std::string& n) {
    return content_by_name(names, n);
  }));
  spec.stuff_group = number<uint16_t>(fields, "stuff_group", 0, 65535);
  if (const toml::node* id = fields.node("stuff_id")) {
    if (spec.stuff_type == 1)
      spec.stuff_id = static_cast<uint16_t>(fields.furniture_of(*id));
    else
      spec.stuff_id = static_cast<uint16_t>(fields.integer_of(*id, 0, 65535, "stuff_id"));
  }
  spec.amount = fields.dice_or("amount", "1");
  spec.must_place = flag(fields, "must_place");
  spec.same_area = flag(fields, "same_area");
  spec.spread = flag(fields, "spread");
  spec.after_success = flag(fields, "after_success");
  spec.after_failure = flag(fields, "after_failure");
  spec.unless_item_placed = flag(fields, "unless_item_placed");
  spec.unless_being_placed = flag(fields, "unless_being_placed");
  spec.stop_on_failure = flag(fields, "stop_on_failure");
  spec.keep_content = flag(fields, "keep_content");
  spec.give_up = flag(fields, "give_up");
  spec.group_start = flag(fields, "group_start");
  spec.group_end = flag(fields, "group_end");
  spec.grouped = flag(fields, "grouped");
  spec.being_group_slot = number<uint8_t>(fields, "being_group_slot", 0, 8);
  spec.floor_item_chance = number<uint8_t>(fields, "floor_item_chance", 0, 100);
  spec.stack_item_chance = number<uint8_t>(fields, "stack_item_chance", 0, 100);
  // This and trap_power use dice_or_blank, so unlike chance and amount they get no dice text as a
  // default.
  spec.hidden_chance = fields.dice_or_blank("hidden_chance");
  spec.hidden_being_kind = number<uint16_t>(fields, "hidden_being_kind", 0, 65535);
  // The two numbers go to slots 1 and 2 of cell_markers, and slot 0 keeps the 0 from spec{}.
  if (const toml::array* markers = fields.array_or_null("cell_markers")) {
    if (markers->size() != 2) fields.fail("cell_markers", "cell_markers must list two numbers");
    spec.cell_markers[1] = static_cast<uint8_t>(fields.integer_of(*markers->get(0), 0, 255, "a cell marker"));
    spec.cell_markers[2] = static_cast<uint8_t>(fields.integer_of(*markers->get(1), 0, 255, "a cell marker"));
  }
  spec.use_level_stuff_kind = flag(fields, "use_level_stuff_kind");
  spec.trap_in_container = flag(fields, "trap_in_container");
  spec.trap_at_door = flag(fields, "trap_at_door");
  spec.trap_power = fields.dice_or_blank("trap_power");
  spec.trap_data = number<uint16_t>(fields, "trap_data", 0, 65535);
  spec.need_free_below = flag(fields, "need_free_below");
  // stuff_id stays 0 when the key is absent, so furniture would otherwise be placed with no
  // furniture id.
  if (spec.stuff_type == 1 && spec.stuff_id == 0)
    fields.fail("stuff_type", "furniture needs a stuff_id such as \"fu_chest\"");
  // A max_level of 0 means no upper bound. With min_level 5, max_level 0 passes and max_level 3
  // fails.
  if (spec.min_level > spec.max_level && spec.max_level != 0)
    fields.fail("min_level", "min_level is above max_level");
  // The spec must suit every level index from 1 to highest_level_index (12), and the first fault
  // found is reported against its own field.
  if (const DataRangeFault fault = spec_range_fault(spec, 1, highest_level_index)) fields.fail(fault.field, fault.reason);
  // Runs after every key has been read, so it sees the complete set of keys that were used.
  fields.finish();
  return spec;
}
