/*
 * Gives the map key its words: a fixed sentence for each content title the game data uses, a
 * choice of which furniture ids are worth listing, and furniture names with an article or a count.
 * The plural rules are English endings applied to the name that furniture_name returns.
 */
#include "Key_Words.h"

#include <map>

#include "GAME_Map.h"

std::string content_words(const std::string& title) {
  // Built once on the first call and shared after that. Titles must match the game data's text
  // exactly, case included.
  static const std::map<std::string, std::string> words = {
      {"Library", "Shelves of mouldering books and a reading table; notes and scrolls may still be found."},
      {"Storeroom", "Crates, barrels and chests of old supplies, much of it spoiled, some of it not."},
      {"Shrine", "A small holy place around an altar; offerings may lie before it."},
      {"Fungus hollow", "Pale fungus crowds the damp floor and the air is thick with spores."},
      {"Old camp", "Cold fire pits and abandoned bedrolls of travellers long gone."},
      {"Bandit camp", "A lived-in hideout with bedrolls, a practice dummy and arms close at hand."},
      {"Guard room", "Racks of arms and a table for the watch that keeps this part of the level."},
      {"Hoard", "A treasure store, locked away and seldom left unwatched."},
      {"Lit hall", "A hall kept bright by many lights; nothing moves here unseen."},
      {"Chapel", "An altar and a statue of worship; the faithful, or what became of them, gather here."},
      {"Hall of pillars", "A columned hall whose pillars break every line of sight; rubble tells of collapse."},
      {"Prison block", "Barred cells behind heavy doors; some may still hold their prisoners."},
      {"Crypt", "Coffins and sarcophagi of the dead, who may not rest easily."},
      {"Throne hall", "A seat of power, lit by braziers, where a ruler once held court."},
  };
  const auto found = words.find(title);
  // An unknown or empty title gives "", which the header says means there are no words for it.
  return found == words.end() ? std::string() : found->second;
}

bool is_notable_furniture(int id) {
  switch (id) {
    case 4: case 5: case 6: case 7:  // lights
    case 38:                         // switch
    case 42:                         // throne
    case 47:                         // totem
    case 52: case 53: case 54:       // forge, wells
    case 55: case 56:                // basins
    case 61:                         // crystal formation
    case 65:                         // egg
      return true;
    default:
      // Ids 12 to 36 are listed, except 26. Ids outside every listed case, zero and negative ones
      // included, are not notable.
      return id >= 12 && id <= 36 && id != 26;  // containers, altars, statues; tables are left out
  }
}

std::string furniture_name(int id) {
  // Ids outside 1..furniture_count, 0 included, fall back to the generic word instead of indexing
  // the names table.
  if (id < 1 || id > furniture_count) return "furniture";
  return furniture_display_names[id];
}

std::string furniture_name_counted(int id, int count) {
  const std::string name = furniture_name(id);
  // A count of one gets an article instead of a number: "a brazier", "an altar".
  if (count == 1) return with_article(name);
  std::string plural = name;
  if (name == "candelabrum") {
    plural = "candelabra";
  } else if (name.ends_with("ch") || name.ends_with("sh") || name.ends_with("s") || name.ends_with("x")) {
    plural += "es";
  } else {
    plural += "s";
  }
  return std::to_string(count) + " " + plural;
}

std::string with_article(const std::string& noun) {
  // Only lowercase a, e, i, o and u count as vowels, so "Altar" gets "a". An empty noun gets "a ".
  const bool vowel = !noun.empty() && std::string("aeiou").find(noun[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + noun;
}
