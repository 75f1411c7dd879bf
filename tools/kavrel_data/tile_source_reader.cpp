/*
 * Builds a TileSource from TOML text, giving each of tables 1 to 11 one TileRecord per id with a
 * variant count, a stride and an image factor. Blocks and furniture are read per id from [blocks]
 * and [furniture]. Tables 3, 4, 5 and 9 take only a size from [free_tables]. The other tables are
 * sized by the caller's counts or by fixed numbers. Each table built by uniform_table has one
 * variant per id. Each section is read through its own TomlFields, and its finish is called once
 * its keys are read.
 */
#include "tile_source_reader.h"

#include "GAME_Graphics.h"
#include "GAME_Map.h"
#include "toml_fields.h"

namespace {
TileRecord pictures(int variants, int stride) {
  TileRecord record{};
  record.variant_count = static_cast<uint16_t>(variants);
  // With no variants the stride and image factor are zero too, so pictures(0, 5) gives {0, 0, 0}
  // while pictures(3, 2) gives {3, 2, 1}.
  record.variant_stride = static_cast<uint16_t>(variants > 0 ? stride : 0);
  record.image_factor = static_cast<uint16_t>(variants > 0 ? 1 : 0);
  return record;
}

std::vector<TileRecord> uniform_table(int count, int variants) {
  return std::vector<TileRecord>(static_cast<size_t>(count), pictures(variants, 1));
}

// Blocks 1..100: walls and floors with their variant counts; ids that name no block have none.
std::vector<TileRecord> block_table(TomlFields& top) {
  const toml::table* blocks = top.table_or_null("blocks");
  if (!blocks) top.fail("blocks", "[blocks] is missing");
  TomlFields fields(*blocks, top.file(), line_of(*blocks));
  const int walls = static_cast<int>(fields.integer("wall_variants", 1, 8));
  const int floors = static_cast<int>(fields.integer("floor_variants", 1, 8));
  fields.finish();
  std::vector<TileRecord> table;
  for (int id = 1; id <= block_count; ++id) {
    const bool named = std::string(block_names[id]) != "-";
    // Blocks named "-" get no variants; other ids up to 50 take the wall count and later ids the
    // floor count, so with wall_variants = 4, id 30 gets 4 variants.
    table.push_back(pictures(named ? (id <= 50 ? walls : floors) : 0, 1));
  }
  return table;
}

// Furniture 1..65, every kind listed as [variants, pictures per variant].
std::vector<TileRecord> furniture_table(TomlFields& top) {
  const toml::table* list = top.table_or_null("furniture");
  if (!list) top.fail("furniture", "[furniture] is missing");
  TomlFields fields(*list, top.file(), line_of(*list));
  std::vector<TileRecord> table;
  for (int id = 1; id <= furniture_count; ++id) {
    const toml::node* entry = fields.node(furniture_ids[id]);
    if (!entry) fields.fail(furniture_ids[id], std::string(furniture_ids[id]) + " is missing from [furniture]");
    const toml::array* pair = entry->as_array();
    if (!pair || pair->size() != 2) fields.fail_at(*entry, "a furniture entry is [variants, pictures per variant]");
    const int variants =
        static_cast<int>(fields.integer_of(*pair->get(0), 1, most_furniture_variants, "the variant count"));
    const int stride = static_cast<int>(fields.integer_of(*pair->get(1), 1, 8, "the pictures per variant"));
    // Each bound was checked alone above; furniture_variants_fault judges the two numbers
    // together, and any non-empty message is reported at the entry.
    if (const std::string fault = furniture_variants_fault(variants, stride); !fault.empty())
      fields.fail_at(*entry, fault);
    table.push_back(pictures(variants, stride));
  }
  fields.finish();
  return table;
}
}  // namespace

TileSource read_tile_source(std::string_view text, const std::string& file, int being_plans,
                            int item_plans, int talents) {
  const toml::table document = parse_toml(text, file);
  TomlFields top(document, file, 1);
  TileSource source;
  source.tile_size = static_cast<int>(top.integer("source_tile_size", 4, 64));
  source.tables[1] = block_table(top);
  source.tables[2] = furniture_table(top);
  const toml::table* free = top.table_or_null("free_tables");
  if (!free) top.fail("free_tables", "[free_tables] is missing");
  TomlFields counts(*free, file, line_of(*free));
  // Each of these tables is sized by a key named after it, such as table_3, with a value from 0 to
  // 1000.
  for (int table : {3, 4, 5, 9})
    source.tables[static_cast<size_t>(table)] = uniform_table(
        static_cast<int>(counts.integer("table_" + std::to_string(table), 0, 1000)), 1);
  counts.finish();
  top.finish();
  // These sizes come from the caller or are fixed numbers, not from the file, so they are set
  // after both finish calls.
  source.tables[6] = uniform_table(being_plans, 1);
  source.tables[7] = uniform_table(item_plans, 1);
  source.tables[8] = uniform_table(5, 1);
  source.tables[10] = uniform_table(talents, 1);
  source.tables[11] = uniform_table(73, 1);
  return source;
}
