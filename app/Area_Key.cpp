/*
 * Turns one level's map JSON into the HTML section of its key. level_section_html reads the area
 * labels, sorts the numbered areas by label and asks area_entry_html for each entry. Each entry
 * joins kind and size words with the furniture, doors, open neighbours and ways, found by scanning
 * the map's furniture, doors and portals for that area's number. Cross-references go through the
 * number-to-label map and area_anchor, and an area without a label is named as a corridor. Each
 * entry's visible length feeds fit_level_on_page, whose result is written as style properties on
 * the section.
 */
#include "Area_Key.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Key_Words.h"
#include "Print_Fit.h"

namespace {

using Json = nlohmann::ordered_json;

// The kind of an area in words, with its template's name for specials and vaults.
std::string kind_words(const Json& area) {
  // Three shape kinds get room words; any other kind string passes through unchanged.
  std::string kind = area.at("kind").get<std::string>();
  if (kind == "circular") kind = "round room";
  if (kind == "ellipse") kind = "oval room";
  if (kind == "polygon") kind = "many-sided room";
  // A template that is not a string, such as null, adds no parenthesis.
  if (area.at("template").is_string()) {
    std::string name = area.at("template").get<std::string>();
    // A prefix of at most three characters before the first underscore is dropped, then the
    // remaining underscores become spaces. "v1_great_hall" gives "great hall". "crypt_of_bones"
    // has its underscore at 5, so it keeps its start and gives "crypt of bones".
    if (const size_t cut = name.find('_'); cut != std::string::npos && cut <= 3) name = name.substr(cut + 1);
    std::replace(name.begin(), name.end(), '_', ' ');
    kind += " (" + name + ")";
  }
  return kind;
}

// "42 cells, 35 x 40 ft": the cells of its shape and its bounding box at
// 5 ft a cell.
std::string size_words(const Json& area) {
  const Json& box = area.at("box");
  // The box corners are inclusive, hence the +1: x1 2 and x2 8 make 7 cells, written as 35 ft.
  const int width = box.at("x2").get<int>() - box.at("x1").get<int>() + 1;
  const int height = box.at("y2").get<int>() - box.at("y1").get<int>() + 1;
  const int cells = area.at("cells").get<int>();
  return std::to_string(cells) + (cells == 1 ? " cell, " : " cells, ") + std::to_string(width * 5) + " \u00d7 " +
         std::to_string(height * 5) + " ft";
}

// How another area is named in this level's key: its number, or a
// corridor (corridors for several).
std::string area_reference(const std::map<int, int>& labels, int number, const std::string& section_id,
                           bool several = false) {
  // A number absent from labels is a corridor; door_words passes 0 for corridors. A found area
  // becomes a link to its anchor that shows its label, not its area number.
  const auto found = labels.find(number);
  if (found == labels.end()) return several ? "corridors" : "a corridor";
  return "<a href=\"#" + area_anchor(section_id, found->second) + "\">" + std::to_string(found->second) + "</a>";
}

// "3 bookcases, a chest (locked, lock 12)": the notable furniture of an
// area, alike pieces counted together, in order of first appearance.
std::string furniture_words(const Json& furniture, int number) {
  // Pieces stay in a vector in first-seen order so the words follow the furniture list. The key
  // joins the furniture id with its notes, so equal ids in different states stay apart.
  std::vector<std::pair<std::string, int>> pieces;  // description key, count
  std::map<std::string, int> ids;
  for (const Json& piece : furniture) {
    if (piece.at("area").get<int>() != number) continue;
    const int id = piece.at("id").get<int>();
    // Only pieces of this area that is_notable_furniture accepts are written.
    if (!is_notable_furniture(id)) continue;
    std::vector<std::string> notes;
    const std::string state = piece.at("state").get<std::string>();
    if (state == "dimmed") notes.push_back("dimmed");
    if (state == "open_empty") notes.push_back("open, empty");
    if (const int lock = piece.at("lock").get<int>(); lock != 0) notes.push_back("locked, lock " + std::to_string(lock));
    if (piece.at("hides_being").get<bool>()) notes.push_back("something lurks in it");
    std::string key = std::to_string(id) + "|";
    for (size_t i = 0; i < notes.size(); ++i) key += (i ? "; " : "") + notes[i];
    // The id is kept here because the key holds it only as text.
    ids[key] = id;
    const auto same = std::find_if(pieces.begin(), pieces.end(), [&key](const auto& p) { return p.first == key; });
    if (same == pieces.end()) {
      pieces.emplace_back(key, 1);
    } else {
      ++same->second;
    }
  }
  std::string words;
  for (const auto& [key, count] : pieces) {
    // Everything after the first '|' is the note text; the id before it is digits only.
    const std::string notes = key.substr(key.find('|') + 1);
    // furniture_name_counted gives the name for id and count; the notes follow in parentheses, as
    // in "a chest (locked, lock 12)".
    words += (words.empty() ? "" : ", ") + furniture_name_counted(ids[key], count);
    if (!notes.empty()) words += " (" + notes + ")";
  }
  return words;
}

// The doors of an area that lead out of it, with the area beyond, locks
// and secret doors' difficulties; alike doors to the same area (or to
// corridors) counted together, in order of first appearance.
std::string door_words(const Json& map, int number, const std::map<int, int>& labels, const std::string& section_id) {
  // These are cells that hold furniture hiding a being; a door on such a cell is noted as a mimic.
  std::map<std::pair<int, int>, bool> lurking;
  for (const Json& piece : map.at("furniture"))
    if (piece.at("hides_being").get<bool>()) lurking[{piece.at("x").get<int>(), piece.at("y").get<int>()}] = true;
  struct Alike {
    std::string noun, notes;
    int beyond = 0;  // the area beyond; 0 for any corridor
    int count = 0;
  };
  std::vector<Alike> doors;
  for (const Json& door : map.at("doors")) {
    const int first = door.at("first_area").get<int>(), second = door.at("second_area").get<int>();
    // Doors whose two sides are the same area, and doors not touching this area, are left out.
    if (first == second || (first != number && second != number)) continue;
    const std::string kind = door.at("kind").get<std::string>();
    // Any kind other than door, locked and cell is written as a secret door.
    const std::string noun = kind == "door"     ? "door"
                             : kind == "locked" ? "locked door"
                             : kind == "cell"   ? "cell door"
                                                : "secret door";
    std::vector<std::string> notes;
    // Secret and locked doors never get the open note, whatever their state.
    if (kind != "secret" && kind != "locked" && door.at("state").get<std::string>() == "open") notes.push_back("open");
    if (const int lock = door.at("lock").get<int>(); lock != 0) notes.push_back("lock " + std::to_string(lock));
    if (const int difficulty = door.at("secret_difficulty").get<int>(); difficulty != 0)
      notes.push_back("difficulty " + std::to_string(difficulty));
    // A secret door with difficulty 0 is written as found instead of with a difficulty.
    if (kind == "secret" && door.at("secret_difficulty").get<int>() == 0) notes.push_back("found");
    if (lurking.contains({door.at("x").get<int>(), door.at("y").get<int>()})) notes.push_back("a mimic");
    std::string note_text;
    for (size_t i = 0; i < notes.size(); ++i) note_text += (i ? ", " : "") + notes[i];
    const int other = first == number ? second : first;
    // Doors to unlabelled areas all share beyond 0, so they group together whatever area lies
    // behind them.
    const int beyond = labels.contains(other) ? other : 0;
    // Doors group only when noun, notes and destination all match. Two plain doors to area 5 make
    // "2 doors to 5", the plural made by adding s.
    const auto same = std::find_if(doors.begin(), doors.end(), [&](const Alike& d) {
      return d.noun == noun && d.notes == note_text && d.beyond == beyond;
    });
    if (same == doors.end()) {
      doors.push_back({noun, note_text, beyond, 1});
    } else {
      ++same->count;
    }
  }
  std::string words;
  for (const Alike& door : doors) {
    words += words.empty() ? "" : "; ";
    words += door.count == 1 ? door.noun : std::to_string(door.count) + " " + door.noun + "s";
    if (!door.notes.empty()) words += " (" + door.notes + ")";
    // A group of more than one door to corridors reads "corridors" rather than "a corridor".
    words += " to " + area_reference(labels, door.beyond, section_id, door.count > 1);
  }
  return words;
}

// The areas it opens onto without a door between (an open doorway or
// open floor): numbered ones by number, corridors once. Those behind doors
// are named with the doors.
std::string neighbour_words(const Json& area, const std::map<int, int>& labels, const std::string& section_id) {
  // A set, so each labelled neighbour appears once and in ascending label order, for example "2,
  // 7, a corridor".
  std::set<int> numbered;
  int corridors = 0;
  for (const Json& neighbour : area.at("neighbours")) {
    // Only neighbours whose passage is "empty" count; door_words names the others.
    if (neighbour.at("passage") != "empty") continue;
    const auto found = labels.find(neighbour.at("area").get<int>());
    if (found == labels.end()) {
      ++corridors;
    } else {
      numbered.insert(found->second);
    }
  }
  std::string words;
  for (const int label : numbered)
    words += (words.empty() ? "" : ", ") + std::string("<a href=\"#") + area_anchor(section_id, label) + "\">" +
             std::to_string(label) + "</a>";
  // Corridor neighbours give one phrase however many there are: "a corridor" for one, "corridors"
  // for more.
  if (corridors > 0) words += (words.empty() ? "" : ", ") + std::string(corridors == 1 ? "a corridor" : "corridors");
  return words;
}

std::string portal_kind_words(const std::string& kind) {
  if (kind == "stairs_down") return "Stairs down";
  if (kind == "stairs_up") return "Stairs up";
  // Any kind other than the two stairs is written as a teleporter.
  return "Teleporter";
}

// The stairs and teleporters of an area with where they lead.
std::string way_words(const Json& map, int number, const std::vector<KeyWay>& ways) {
  std::string words;
  for (const Json& portal : map.at("portals")) {
    if (portal.at("area").get<int>() != number) continue;
    const int x = portal.at("x").get<int>(), y = portal.at("y").get<int>();
    // A portal is matched to its way by cell; without a match only its kind is written.
    const auto way = std::find_if(ways.begin(), ways.end(), [x, y](const KeyWay& w) { return w.x == x && w.y == y; });
    std::string text = portal_kind_words(portal.at("kind").get<std::string>());
    if (way != ways.end()) {
      // Way texts and addresses are escaped here, because this result reaches add_part without
      // further escaping.
      text += " " + way->lead + " " + (way->href.empty() ? html_escape(way->text)
                                          : "<a href=\"" + html_escape(way->href) + "\">" + html_escape(way->text) + "</a>");
    }
    // Portals are joined with ". "; add_part adds the final full stop.
    words += (words.empty() ? "" : ". ") + text;
  }
  return words;
}

void add_part(std::string& entry, const std::string& label, const std::string& words) {
  // An empty part is left out, label and all.
  if (words.empty()) return;
  entry += " <span class=\"part\">" + label + ":</span> " + words + ".";
}

// The entry of one numbered area, and its length in visible characters
// (for the print sizes).
std::pair<std::string, size_t> area_entry_html(const Json& map, const Json& area, int label,
                                               const std::map<int, int>& labels, const LevelSection& section) {
  const int number = area.at("number").get<int>();
  std::string entry = "<p class=\"area\" id=\"" + area_anchor(section.id, label) + "\"><b class=\"n\">" +
                      std::to_string(label) + "</b> ";
  std::string visible;
  // Only a string content gives a bold title and, through content_words, an italic line.
  const bool has_content = area.at("content").is_string();
  const std::string title = has_content ? area.at("content").get<std::string>() : std::string();
  if (has_content) entry += "<b>" + html_escape(title) + "</b>, ";
  entry += html_escape(kind_words(area)) + ", " + size_words(area) + ".";
  if (area.at("arrival").get<bool>()) entry += " <span class=\"part\">Arrivals from above come out here.</span>";
  if (has_content && !content_words(title).empty()) entry += " <i>" + html_escape(content_words(title)) + "</i>";
  // Only the furniture words are plain text to escape here; the other three parts carry their own
  // links.
  add_part(entry, "Furniture", html_escape(furniture_words(map.at("furniture"), number)));
  add_part(entry, "Doors", door_words(map, number, labels, section.id));
  add_part(entry, "Open to", neighbour_words(area, labels, section.id));
  add_part(entry, "Ways", way_words(map, number, section.ways));
  entry += "</p>\n";
  // Visible length: the entry without its tags.
  bool in_tag = false;
  size_t length = 0;
  for (const char c : entry) {
    if (c == '<') in_tag = true;
    // Characters outside tags are counted, and only the first byte of each UTF-8 sequence counts,
    // so "×" (two bytes) counts once.
    if (!in_tag && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
    if (c == '>') in_tag = false;
  }
  return {entry, length};
}

}  // namespace

std::map<int, int> area_labels(const nlohmann::ordered_json& map) {
  // Areas whose label is not a number are left out; the result is keyed by area number.
  std::map<int, int> labels;
  for (const Json& area : map.at("areas"))
    if (area.at("label").is_number()) labels[area.at("number").get<int>()] = area.at("label").get<int>();
  return labels;
}

std::string area_anchor(const std::string& section_id, int label) {
  // For example, section "level-03" and label 5 give "level-03-area-5".
  return section_id + "-area-" + std::to_string(label);
}

std::vector<KeyWay> ways_in_words(const nlohmann::ordered_json& map) {
  const int level = map.at("level").get<int>();
  std::vector<KeyWay> ways;
  for (const Json& portal : map.at("portals")) {
    // Destination 0 leads out of the dungeon, the map's own level leads to another teleporter on
    // it, and any other value leads to that level. href stays empty, so way_words writes plain
    // words.
    const int destination = portal.at("destination").get<int>();
    const std::string text = destination == 0       ? "the dungeon"
                             : destination == level ? "another teleporter on this level"
                                                    : "level " + std::to_string(destination);
    ways.push_back({portal.at("x").get<int>(), portal.at("y").get<int>(), destination == 0 ? "out of" : "to", text, ""});
  }
  return ways;
}

std::string level_section_html(const nlohmann::ordered_json& map, const LevelSection& section) {
  const std::map<int, int> labels = area_labels(map);
  // Only labelled areas are kept, paired with their label for sorting; the pointers refer into
  // map, which outlives this call.
  std::vector<std::pair<int, const Json*>> numbered;
  for (const Json& area : map.at("areas")) {
    const auto found = labels.find(area.at("number").get<int>());
    if (found != labels.end()) numbered.emplace_back(found->second, &area);
  }
  // Entries go in label order, not in the areas' order in the JSON.
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string entries;
  std::vector<size_t> lengths;
  for (const auto& [label, area] : numbered) {
    auto [entry, length] = area_entry_html(map, *area, label, labels, section);
    entries += entry;
    lengths.push_back(length);
  }
  // The entries' visible lengths, and whether a note line takes space, decide the printed picture
  // size, key columns and font.
  const PrintFit fit = fit_level_on_page(lengths, !section.note.empty());
  // The three values become CSS custom properties that the book page's print rules read.
  char style[96];
  std::snprintf(style, sizeof style, "--map: %dmm; --key-columns: %d; --key-font: %.1fpt", fit.picture_mm,
                fit.columns, fit.font_pt);
  std::string html = "<section class=\"level\" id=\"" + section.id + "\" style=\"" + style + "\">\n<h2>" +
                     html_escape(section.heading) + "</h2>\n";
  if (!section.note.empty()) html += "<p class=\"note\">" + html_escape(section.note) + "</p>\n";
  // Further files become links joined by a middle dot; the print style hides this paragraph.
  if (!section.files.empty()) {
    html += "<p class=\"files\">";
    for (size_t i = 0; i < section.files.size(); ++i)
      html += std::string(i ? " \u00b7 " : "") + "<a href=\"" + html_escape(section.files[i].second) + "\">" +
              html_escape(section.files[i].first) + "</a>";
    html += "</p>\n";
  }
  const std::string side = std::to_string(section.picture_size);
  // Width and height are both picture_size, so the picture is square.
  html += "<img class=\"map\" src=\"" + html_escape(section.picture) + "\" width=\"" + side + "\" height=\"" + side +
          "\" alt=\"Map of " + html_escape(section.heading) + "\">\n<div class=\"key\">\n" + entries +
          "</div>\n</section>\n";
  return html;
}

std::string html_escape(const std::string& text) {
  std::string escaped;
  // Escaping goes byte by byte; the bytes of multibyte UTF-8 characters never equal these four and
  // pass through.
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}
