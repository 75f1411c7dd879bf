// Loading the game data file into the engine's definition tables and the
// text store.
#include "GAME_File.h"

#include <algorithm>
#include <filesystem>

#include "GAME_Global.h"

// Tables filled by read_record_table keep entry 0 blank and number their records from 1;
// text_directory and the two text link tables are read from entry 0.
CheckedTable<ItemPlan> item_plans;
CheckedTable<Talent> talents;
CheckedTable<BeingPlan> being_plans;
CheckedTable<PortalRecord> portals;
CheckedTable<ContentRecord> contents;
CheckedTable<TextSection> text_directory;
CheckedTable<BeingTextLinks> being_text_links;
CheckedTable<ItemTextLinks> item_text_links;
CheckedTable<std::string> text_store;
CheckedTable<std::string> text_section_names;
CheckedTable<std::string> text_tags;
// 0 stands for none: release_game_data resets these three, and find_by_code returns 0 when no
// record carries the code.
int avatar_being_plan = 0;
int coin_item_plan = 0;
int multishot_talent = 0;
std::string data_name;

namespace {

// Throws FileRefusal unless length bytes of what follow in the stream.
void require_table(const MemoryStream& stream, const std::string& file_name, size_t length, const char* what,
                   int count) {
  // The position is clamped to the buffer size, so a stream read past its end leaves 0 bytes
  // instead of a wrapped-around difference.
  const size_t left = stream.bytes.size() - std::min(stream.position, stream.bytes.size());
  if (length > left)
    throw FileRefusal(file_name, format_text("the size block claims %d %s (%zu bytes), but only %zu bytes follow",
                                             count, what, length, left));
}

// Makes table hold entries 0..count (entry 0 blank) and fills 1..count
// with one bulk copy from the stream; the length is checked first, so a
// huge count allocates nothing.
template <class Record>
void read_record_table(MemoryStream& stream, const std::string& file_name, CheckedTable<Record>& table, int count,
                       const char* what) {
  // Example: 120 records of 64 bytes need 7680 bytes to follow; the check comes before clear, so a
  // refused table is not touched here.
  const size_t length = sizeof(Record) * static_cast<size_t>(count);
  require_table(stream, file_name, length, what, count);
  table.clear();
  table.resize_to(count);
  // resize_to(count) gives entries 0..count, so the copy starts at entry 1 and leaves entry 0
  // blank.
  read_stream(stream, table.data() + 1, length);
}

// Makes table hold entries 0..highest, all read from the stream.
template <class Record>
void read_full_table(MemoryStream& stream, const std::string& file_name, CheckedTable<Record>& table, int highest,
                     const char* what) {
  // One record more than highest, since entry 0 is read too: a text_section_count of 5 reads 6
  // sections.
  const size_t length = sizeof(Record) * static_cast<size_t>(highest + 1);
  require_table(stream, file_name, length, what, highest + 1);
  table.clear();
  table.resize_to(highest);
  read_stream(stream, table.data(), length);
}

// Deck entries are 16-bit and every line of every section takes one.
constexpr int64_t largest_section_lines = 65536;
// 16 << 20 is 16777216 deck lines for all sections together.
constexpr int64_t largest_deck = 16 << 20;

// Every section of the text directory lies inside the text store, holds no
// more lines than a deck can number, and the decks of all sections together
// stay small; the last section names every section, itself included.
void check_text_directory(const std::string& file_name) {
  // Store lines are numbered from 0, so the store holds highest() + 1 lines.
  const int64_t store_lines = text_store.highest() + 1;
  int64_t deck = 0;
  for (int k = 0; k <= text_directory.highest(); ++k) {
    const TextSection& section = text_directory[k];
    if (section.first_line < 0 || section.line_count < 0 || section.line_count > largest_section_lines ||
        int64_t{section.first_line} + section.line_count > store_lines)
      throw FileRefusal(file_name, format_text("text section %d claims lines %d to %lld of a text store of %lld lines",
                                               k, section.first_line,
                                               static_cast<long long>(int64_t{section.first_line} + section.line_count - 1),
                                               static_cast<long long>(store_lines)));
    // Section 0 does not count toward the deck total.
    if (k >= 1) deck += section.line_count;
  }
  if (deck > largest_deck)
    throw FileRefusal(file_name, format_text("its text sections claim %lld lines together, more than %lld",
                                             static_cast<long long>(deck), static_cast<long long>(largest_deck)));
  // The last section holds one name per section: 6 sections need exactly 6 name lines.
  const int names = text_directory[text_directory.highest()].line_count;
  if (names != text_directory.highest() + 1)
    throw FileRefusal(file_name, format_text("its section of names holds %d names for %d sections", names,
                                             text_directory.highest() + 1));
}

// The text store is text: a zero byte means a table count too small has
// left record bytes for the text store to swallow.
void check_text_store_bytes(std::string_view rest, const std::string& file_name) {
  // Only the first zero byte is reported, as an offset into the text after the tables.
  const size_t zero = rest.find('\0');
  if (zero != std::string_view::npos)
    throw FileRefusal(file_name, format_text("its text store holds a zero byte %zu bytes in (a table count too small?)",
                                             zero));
}

// Number of the first record whose code is code; 0 when none.
template <class Record>
int find_by_code(const CheckedTable<Record>& table, const std::string& code) {
  // A linear scan from 1; with duplicate codes the lowest-numbered record wins.
  for (int i = 1; i <= table.highest(); ++i)
    if (table[i].code.str() == code) return i;
  return 0;
}

}  // namespace

// Splits on LF, CR or CRLF. Empty lines between breaks are kept, a trailing break adds no empty
// line, and empty text gives no lines: "a\n\nb\r\n" gives "a", "" and "b".
std::vector<std::string> split_text_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // A CR directly followed by LF is one break, not two.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

void build_text_sections() {
  text_section_names.clear();
  text_tags.clear();
  // With no sections, the names and tags stay empty.
  if (text_directory.highest() < 0) return;
  // The last directory record holds the section names: line k of its
  // range (counted from 0) names section k.
  const TextSection& names = text_directory[text_directory.highest()];
  for (int k = 0; k < names.line_count; ++k)
    text_section_names.push_back(text_store[names.first_line + k]);
  // Bounded by both tables, so extra names are skipped; only the first section named "tags" is
  // copied.
  for (int k = 0; k <= text_section_names.highest() && k <= text_directory.highest(); ++k) {
    if (text_section_names[k] != "tags") continue;
    const TextSection& tags = text_directory[k];
    for (int line = 0; line < tags.line_count; ++line)
      text_tags.push_back(text_store[tags.first_line + line]);
    break;
  }
}

void release_game_data() {
  item_plans.clear();
  talents.clear();
  being_plans.clear();
  level_table.clear();
  portals.clear();
  contents.clear();
  area_templates.clear();
  text_directory.clear();
  being_text_links.clear();
  item_text_links.clear();
  text_store.clear();
  text_section_names.clear();
  text_tags.clear();
  avatar_being_plan = 0;
  coin_item_plan = 0;
  multishot_talent = 0;
}

namespace {

// Reads the decoded tables of a verified container into the engine's tables.
void read_game_tables(MemoryStream& stream, const std::string& file_name) {
  // The header and size block must both fit before anything is read from the stream.
  VersionHeader header;
  if (stream.bytes.size() < sizeof header + sizeof(SizeBlock))
    throw FileRefusal(file_name, format_text("it decodes to %zu bytes, too few for its version header and size block",
                                             stream.bytes.size()));
  read_stream(stream, &header, sizeof header);
  if (header.version != game_data_version)
    throw FileRefusal(file_name, format_text("its version is %d, not %d", header.version, game_data_version));
  if (header.block_length != size_block_length)
    throw FileRefusal(file_name, format_text("its size block is said to be %d bytes long, not %d",
                                             header.block_length, size_block_length));
  SizeBlock sizes;
  read_stream(stream, &sizes, sizeof sizes);
  // The file's signatures are numbered from 1 and the built-in ones from 0; a mismatch means the
  // file's record layouts differ from this engine's.
  for (int i = 1; i <= signature_count; ++i)
    if (sizes.signature[i] != record_size_signature[i - 1])
      throw FileRefusal(file_name, format_text("record size %d is %d, not %d", i, sizes.signature[i],
                                               record_size_signature[i - 1]));

  // The reads follow the file's layout in this order. The text link tables take the plan counts as
  // their highest entry, one link per plan plus entry 0.
  read_record_table(stream, file_name, item_plans, sizes.item_plan_count, "item plans");
  read_record_table(stream, file_name, talents, sizes.talent_count, "talents");
  read_record_table(stream, file_name, being_plans, sizes.being_plan_count, "being plans");
  read_record_table(stream, file_name, level_table, sizes.level_count, "level records");
  read_record_table(stream, file_name, portals, sizes.portal_count, "portals");
  read_record_table(stream, file_name, contents, sizes.content_count, "contents");
  read_record_table(stream, file_name, area_templates, sizes.template_count, "area templates");
  read_full_table(stream, file_name, text_directory, sizes.text_section_count, "text sections");
  read_full_table(stream, file_name, being_text_links, sizes.being_plan_count, "being text links");
  read_full_table(stream, file_name, item_text_links, sizes.item_plan_count, "item text links");

  // Everything after the tables is the text store.
  const std::string_view rest(reinterpret_cast<const char*>(stream.bytes.data()) + stream.position,
                              stream.bytes.size() - stream.position);
  check_text_store_bytes(rest, file_name);
  // The store was emptied by release_game_data, so its lines start at 0.
  for (std::string& line : split_text_lines(rest)) text_store.push_back(std::move(line));
  // The directory can be checked only now, since it is measured against the filled store.
  check_text_directory(file_name);
  if (sizes.avatar_being_plan > being_plans.highest())
    throw FileRefusal(file_name, format_text("its party being plan %d is not one of its %d being plans",
                                             sizes.avatar_being_plan, being_plans.highest()));
  avatar_being_plan = sizes.avatar_being_plan;
  // Any text loaded_data_range_fault returns is refused as the file's fault.
  if (const std::string fault = loaded_data_range_fault(); !fault.empty()) throw FileRefusal(file_name, fault);
}

}  // namespace

std::string game_data_file_name() { return program_folder + "Data/" + data_name + ".kvd"; }

// Returns false on a missing, refused or failing file. The tables are released only once the
// checksums pass, so a checksum failure leaves whatever was loaded before in place.
bool load_game_data() {
  const std::string file_name = game_data_file_name();
  MemoryStream stream;
  try {
    if (!std::filesystem::is_regular_file(file_name) ||
        !read_whole_file(file_name, stream.bytes, largest_data_file)) {
      // A missing or unreadable file is shown as missing, not refused.
      show_missing_file(file_name);
      return false;
    }
    if (stream.bytes.size() < container_lead_length + container_trailer_length)
      throw FileRefusal(file_name, format_text("it is %zu bytes long, too short for a data file", stream.bytes.size()));
    unpack_container(stream);
    if (!verify_container_checksums(file_name)) return false;
    release_game_data();
    read_game_tables(stream, file_name);
  } catch (const FileRefusal& refusal) {
    // A refusal part-way through reading leaves partly filled tables, so all are released before
    // reporting.
    release_game_data();
    refuse_file(refusal.what(), refusal.file_name);
    return false;
  }
  // Section names, tags and the looked-up codes are derived only after a full successful read.
  build_text_sections();
  coin_item_plan = find_by_code(item_plans, "it_coin");
  multishot_talent = find_by_code(talents, "ta_co_multishot");
  return true;
}
