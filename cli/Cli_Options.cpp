/*
 * Builds a CLI11 parser with three subcommands, "generate", "dungeon" and "catalogue". Their
 * options write either straight into the fields of CommandLine or into local strings and numbers.
 * After parsing, the subcommand that ran is checked, its local values are converted into those
 * fields (style names, seeds, level lists), and combinations CLI11 cannot express are refused. A
 * refusal prints a one-line reason and sets exit code 2, while help and version set 0. Seeds reach
 * their std::optional fields only when the option was given, so an explicit 0 differs from an
 * absent seed.
 */
#include "Cli_Options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <iostream>

#include "Dungeon_Levels.h"
#include "GAME_Version.h"
#include "Number_List.h"

// The single-character test comes first, so "2" gives 2 while "12" falls through to the name
// comparison. Names match without regard to case, so "TABLETOP RPG BLUE" works. Anything else
// gives -1, which the callers turn into a refusal.
int style_from_text(const std::string& text) {
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return text[0] - '0';
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Requires style_names to hold at least four entries, at indices 0 to 3.
  for (int style = 0; style <= 3; ++style)
    if (lower(text) == lower(style_names[style])) return style;
  return -1;
}

namespace {

// Numbers on the command line are decimal, as in catalogue's lists: leading
// zeros are dropped before the parser, which would read "0777" as octal and
// "0x10" as hexadecimal ("x10" is then no number at all).
std::string decimal_only(std::string text) {
  // An all-zero word becomes "0", so "--seed 000" still means seed 0. An empty word stays empty,
  // so the parser reports it as no number.
  const size_t digits = text.find_first_not_of('0');
  if (digits == std::string::npos) return text.empty() ? text : "0";
  return text.substr(digits);
}

// Handles kept past the call so their count() can be read after parsing. The seed values alone
// cannot tell an absent option from an explicit 0, and --json and --uvtt may appear without a
// value.
struct FileOptions {
  CLI::Option* seed = nullptr;
  CLI::Option* dungeon_seed = nullptr;
  CLI::Option* json = nullptr;
  CLI::Option* uvtt = nullptr;
};

// The picture and map options "generate" and "dungeon" share.
void add_picture_options(CLI::App& command, int& size, std::string& style, MapOptions& map,
                         bool& uvtt_secret_doors, std::string& program_folder) {
  command.add_flag("--uvtt-secret-doors", uvtt_secret_doors,
                   "Secret doors become closed doors in the VTT scene (default: walls)");
  // The transform runs before the range check, so "0896" is checked and stored as 896.
  command.add_option("--size", size,
                     "Picture size (default 896); a size the map size does not divide becomes its nearest "
                     "multiple of the map size")
      ->transform(decimal_only)
      ->check(CLI::Range(1, largest_picture_size));
  // Kept as text and resolved by style_from_text after parsing, so an unknown style gets this
  // program's own message.
  command.add_option("--style", style,
                     "Kavrel, \"Tabletop RPG black\", \"Tabletop RPG blue\", \"Tabletop RPG white\" or 0..3");
  // Each pair writes only when given, so the defaults are whatever MapOptions holds, and
  // "--no-grid" sets it false.
  command.add_flag("--grid,!--no-grid", map.grid, "Grid lines (default on)");
  command.add_flag("--area-numbers,!--no-area-numbers", map.area_numbers, "Area numbers (default on)");
  command.add_flag("--block-walls,!--no-block-walls", map.block_walls, "Block walls (default off)");
  command.add_flag("--flavour-walls,!--no-flavour-walls", map.flavour_walls, "Flavour walls (default off)");
  command.add_flag("--line-walls,!--no-line-walls", map.line_walls, "Line walls (default on)");
  command.add_flag("--grain,!--no-grain", map.grain, "Grain (default off)");
  command.add_flag("--player,!--no-player", map.player_map,
                   "Player map: hidden secret doors drawn as wall, no area numbers (default off)");
  command.add_flag("--furniture,!--no-furniture", map.furniture,
                   "Symbols for stairs, teleporters, lights, containers, statues and pillars (default off)");
  command.add_option("--program-folder", program_folder,
                     "Folder holding Data/ (default: the folder of this program)");
}

// The options of "generate" on its subcommand.
FileOptions add_generate_options(CLI::App& generate, GenerateOptions& options, uint32_t& seed,
                                 uint32_t& dungeon_seed, std::string& style) {
  FileOptions file_options;
  file_options.seed = generate.add_option("--seed", seed, "Seed of the random generator (default: from the clock)")
                          ->transform(decimal_only);
  // Written to a local, so options.dungeon_seed stays empty unless the option is present.
  file_options.dungeon_seed =
      generate
          .add_option("--dungeon-seed", dungeon_seed,
                      "Build --level as that level of the dungeon of this seed (dungeon-cli dungeon --seed), with "
                      "its arrival")
          ->transform(decimal_only);
  generate.add_option("--key", options.key_file,
                      "Write the map key, one entry per numbered area, as an HTML page to this file");
  // The range applies only to a given value; the default 0 stays and means the random choice.
  generate.add_option("--level", options.level,
                      "Level record to build (default: a random choice among 3, 4, 6 and 8)")
      ->transform(decimal_only)
      ->check(CLI::Range(1, 255));
  generate.add_option("--png", options.png_file, "Write the map picture to this PNG file (- for standard output)");
  generate.add_option("--ascii", options.ascii_file,
                      "Write the map as text, one character per cell, to this file (- for standard output)");
  // expected(0, 1) lets --json stand alone. json_file then stays empty and json_beside is set
  // after parsing.
  file_options.json = generate
                          .add_option("--json", options.json_file,
                                      "Write the map as JSON to this file (- for standard output); without a "
                                      "file name, a JSON file beside every PNG")
                          ->expected(0, 1);
  file_options.uvtt = generate
                          .add_option("--uvtt", options.uvtt_file,
                                      "Write the map as a Universal VTT scene (walls, doors, lights, the picture) "
                                      "to this file (- for standard output); without a file name, a .dd2vtt file "
                                      "beside every PNG")
                          ->expected(0, 1);
  generate
      .add_option("--uvtt-ppc", options.uvtt_pixels_per_cell,
                  "Pixels per cell of the VTT scene's picture (default 100, the grid of Foundry VTT's importer)")
      ->check(CLI::Range(fewest_scene_pixels_per_cell, most_scene_pixels_per_cell));
  generate.add_flag("--uvtt-gm-picture", options.uvtt_game_master_picture,
                    "The VTT scene carries the game master's picture (default: the player's map)");
  generate.add_option("--count", options.count, "Number of maps, written into --folder by date and time")
      ->transform(decimal_only)
      ->check(CLI::Range(1, 10000));
  // Values outside 1 to 64 are rejected by CLI11 as a parse error, giving exit code 2.
  generate.add_option("--jobs", options.jobs,
                      "Processes sharing the --count maps: job i (from 0) builds its share of the maps from "
                      "seed + i, as \"generate --seed <seed + i> --count <share>\" would (the first jobs take one "
                      "more when the count does not divide evenly)")
      ->transform(decimal_only)
      ->check(CLI::Range(1, 64));
  generate.add_option("--folder", options.folder,
                      "Folder for maps named by date and time (default: Dungeon_Maps in the program folder, "
                      "or in the pictures folder when the program is installed)");
  // The same picture options are added to "dungeon", bound to its own DungeonOptions.
  add_picture_options(generate, options.size, style, options.map, options.uvtt_secret_doors, options.program_folder);
  return file_options;
}

// "--json" and "--uvtt" take an optional name, so the parser sees
// "--json ''" as a bare --json; the words themselves tell the two apart.
bool names_empty_file(int argc, char** argv, const std::string& option) {
  // Starts at 1 to skip the program name. For {"dungeon-cli", "generate", "--json", ""} it returns
  // true, and so does the word "--json=". A last word "--json" with nothing after it gives false.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == option + "=" || (word == option && i + 1 < argc && argv[i + 1][0] == '\0')) return true;
  }
  return false;
}

}  // namespace

bool parse_command_line(int argc, char** argv, CommandLine& command_line, int& exit_code) {
  // Every option is bound to a variable before parse runs, and the parse writes through those
  // references.
  CLI::App app{"Kavrel dungeon generator on the command line", "dungeon-cli"};
  // Without a subcommand, or with two, CLI11 throws a ParseError and the program exits with 2.
  app.require_subcommand(1);
  app.set_version_flag("--version", version_text("dungeon-cli"), "Print the version and the maps revision and exit");
  CLI::App* generate = app.add_subcommand("generate", "Generate dungeon maps and write them as PNG, text or JSON");
  CLI::App* catalogue =
      app.add_subcommand("catalogue", "Print one line per level and seed: area and door counts and a cell digest");
  GenerateOptions& options = command_line.generate;

  uint32_t seed = 0, dungeon_seed = 0;
  // Starts as the default style's name, so an absent --style resolves back to the same style.
  std::string style = style_names[options.map.style];
  const FileOptions file_options = add_generate_options(*generate, options, seed, dungeon_seed, style);

  CLI::App* dungeon = app.add_subcommand(
      "dungeon", "Build the levels of one dungeon with linked stairs, each level's files and the dungeon book");
  DungeonOptions& book = command_line.dungeon;
  uint32_t book_seed = 0;
  // "1-12" is parsed only when --levels is given; otherwise first_level 1 and last_level 0 keep
  // their struct defaults.
  std::string book_levels = "1-12", book_style = style_names[book.map.style];
  CLI::Option* book_seed_option =
      dungeon->add_option("--seed", book_seed, "Seed of the dungeon (default: from the clock)")
          ->transform(decimal_only);
  CLI::Option* book_levels_option =
      dungeon->add_option("--levels", book_levels, "First and last level, e.g. 1-12 or 3-5 (default: every level record)");
  dungeon->add_option("--folder", book.folder,
                      "Folder for the book and the levels' files (default: Dungeon_<seed> in Dungeon_Maps)");
  add_picture_options(*dungeon, book.size, book_style, book.map, book.uvtt_secret_doors, book.program_folder);

  std::string levels = "3,4,6,8", seeds = "1-10";
  catalogue->add_option("--levels", levels, "Level records, e.g. 3,4,6,8 or 1-12 (default 3,4,6,8)");
  catalogue->add_option("--seeds", seeds, "Seeds, e.g. 1-10 or 5,17,100-120 (default 1-10)");
  catalogue->add_option("--program-folder", command_line.catalogue.program_folder,
                        "Folder holding Data/ (default: the folder of this program)");

  // The help and version exceptions derive from CLI::ParseError, so they must be caught first.
  // Caught after it, help would print as an error with exit code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    exit_code = 0;
    return false;
  } catch (const CLI::CallForAllHelp&) {
    std::cout << app.help("", CLI::AppFormatMode::All);
    exit_code = 0;
    return false;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n";
    exit_code = 0;
    return false;
  } catch (const CLI::ParseError& error) {
    std::cerr << "dungeon-cli: " << error.what() << "\n";
    exit_code = 2;
    return false;
  }

  // Returns false so that "return refuse(...)" ends parsing at once.
  auto refuse = [&exit_code](const std::string& reason) {
    std::cerr << "dungeon-cli: " << reason << "\n";
    exit_code = 2;
    return false;
  };
  // require_subcommand(1) leaves exactly one subcommand parsed, so generate is taken when neither
  // dungeon nor catalogue ran.
  if (dungeon->parsed()) {
    command_line.command = Command::dungeon;
    // Copied only when given, so an absent --seed leaves book.seed empty for the clock.
    if (book_seed_option->count() > 0) book.seed = book_seed;
    book.map.style = style_from_text(book_style);
    if (book.map.style < 0) return refuse("unknown style \"" + book_style + "\"");
    for (const char* name : {"--folder", "--program-folder"}) {
      const CLI::Option* option = dungeon->get_option(name);
      // as<std::string>() yields the given value, so an explicit "" is caught here instead of
      // standing for the default folder.
      if (option->count() > 0 && option->as<std::string>().empty()) return refuse(std::string(name) + " needs a folder name, not \"\"");
    }
    // Only a given --levels is parsed; a failed parse refuses.
    if (book_levels_option->count() > 0 && !parse_level_range(book_levels, book.first_level, book.last_level))
      return refuse("--levels \"" + book_levels + "\" is not a level or a range of levels such as 1-12");
    return true;
  }
  if (catalogue->parsed()) {
    command_line.command = Command::catalogue;
    if (catalogue->get_option("--program-folder")->count() > 0 && command_line.catalogue.program_folder.empty())
      return refuse("--program-folder needs a folder name, not \"\"");
    // parse_number_list fills uint32_t values, so the levels pass through this vector and are
    // narrowed to int. The range 1 to 255 keeps that exact.
    std::vector<uint32_t> numbers;
    if (!parse_number_list(levels, 1, 255, numbers))
      return refuse("--levels \"" + levels + "\" is not a list of levels 1..255 such as 3,4,6,8");
    command_line.catalogue.levels.assign(numbers.begin(), numbers.end());
    if (!parse_number_list(seeds, 0, UINT32_MAX, command_line.catalogue.seeds))
      return refuse("--seeds \"" + seeds + "\" is not a list of seeds such as 1-10 (at most " +
                    std::to_string(largest_number_list) + ")");
    // The number of maps is the product, e.g. 4 levels times 10 seeds lists 40 maps.
    if (command_line.catalogue.levels.size() * command_line.catalogue.seeds.size() > largest_number_list)
      return refuse("a catalogue lists at most " + std::to_string(largest_number_list) + " maps");
    return true;
  }
  command_line.command = Command::generate;
  // Presence, not value, decides, so "--seed 0" still sets the optional.
  if (file_options.seed->count() > 0) options.seed = seed;
  if (file_options.dungeon_seed->count() > 0) {
    options.dungeon_seed = dungeon_seed;
    // Tests whether the optional holds a value, so "--seed 0" with --dungeon-seed is refused too.
    if (options.seed) return refuse("--dungeon-seed and --seed cannot be combined: the dungeon seed decides the level's seed");
    // Level 0 means --level was not given, since a given level must lie in 1 to 255.
    if (options.level == 0) return refuse("--dungeon-seed needs --level: the level of the dungeon to build");
    // Both limits default to 1, so only a value above 1 refuses.
    if (options.count > 1 || options.jobs > 1) return refuse("--dungeon-seed builds one level; it cannot be used with --count or --jobs");
  }
  // A bare --json leaves json_file empty. "--json ''" does as well, but names_empty_file refuses
  // that further down.
  options.json_beside = file_options.json->count() > 0 && options.json_file.empty();
  options.uvtt_beside = file_options.uvtt->count() > 0 && options.uvtt_file.empty();
  options.map.style = style_from_text(style);
  if (options.map.style < 0) return refuse("unknown style \"" + style + "\"");
  // An empty name would silently fall back to the dated export: refuse it.
  for (const char* name : {"--png", "--ascii", "--key", "--folder", "--program-folder"}) {
    const CLI::Option* option = generate->get_option(name);
    if (option->count() > 0 && option->as<std::string>().empty()) return refuse(std::string(name) + " needs a file name, not \"\"");
  }
  // The parsed value cannot tell "--json" from "--json ''", so the raw argv is scanned.
  for (const char* name : {"--json", "--uvtt"})
    if (names_empty_file(argc, argv, name))
      return refuse(std::string(name) + " needs a file name, not \"\"; give " + name + " alone for a file beside every PNG");
  // Each bool counts as 0 or 1, so "--png - --json -" sums to 2 and is refused.
  if ((options.png_file == "-") + (options.ascii_file == "-") + (options.json_file == "-") +
          (options.uvtt_file == "-") >
      1)
    return refuse("only one of --png -, --ascii -, --json - and --uvtt - can write to standard output");
  // With the picture on standard output there is no PNG path for beside files or the key to
  // follow.
  if (options.png_file == "-" && (options.json_beside || options.uvtt_beside || !options.key_file.empty()))
    return refuse("--png - writes the picture to standard output: there is no PNG file for --json, --uvtt or --key "
                  "to go beside; name their files");
  // With count above 1, each named single file is refused in turn, one message per option.
  if (options.count > 1 && !options.png_file.empty())
    return refuse("--png names one file; with --count the maps go into --folder");
  if (options.count > 1 && !options.ascii_file.empty())
    return refuse("--ascii names one file; it cannot be used with --count");
  if (options.count > 1 && !options.json_file.empty())
    return refuse("--json FILE names one file; with --count give --json alone for a JSON beside every PNG");
  if (options.count > 1 && !options.uvtt_file.empty())
    return refuse("--uvtt FILE names one file; with --count give --uvtt alone for a scene beside every PNG");
  if (options.count > 1 && !options.key_file.empty())
    return refuse("--key names one file; it cannot be used with --count");
  // Multiple processes would write the same named file, so with jobs above 1 only folder output is
  // accepted.
  if (options.jobs > 1 && (!options.png_file.empty() || !options.ascii_file.empty() ||
                           !options.json_file.empty() || !options.uvtt_file.empty()))
    return refuse("--jobs writes maps into --folder; it cannot be used with a named output file");
  // Without --png a named output replaces the dated PNG, so there is no PNG to go beside.
  const bool named_output =
      !options.ascii_file.empty() || !options.json_file.empty() || !options.uvtt_file.empty();
  // For example, "--ascii map.txt --json" is refused, while "--json" alone writes a JSON file
  // beside the dated PNG.
  if (options.json_beside && options.png_file.empty() && named_output)
    return refuse("--json without a file name goes beside the PNG; add --png or name the JSON file");
  if (options.uvtt_beside && options.png_file.empty() && named_output)
    return refuse("--uvtt without a file name goes beside the PNG; add --png or name the VTT file");
  if (!options.key_file.empty() && options.png_file.empty() && named_output)
    return refuse("--key shows the map picture; add --png to write it");
  return true;
}
