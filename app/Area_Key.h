// The key of a map: one entry per area the picture numbers, saying what
// the area is, what is in it, its doors, the areas it opens onto and the
// ways to other levels, written from the map's JSON document (map_json).
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

// Where a portal of the level leads, as its key entry says it.
struct KeyWay {
  int x = 0, y = 0;  // the portal's cell on this level
  std::string lead;  // the words before the destination: "to", "out of"
  std::string text;  // "level 4, area 12"
  std::string href;  // "#level-04-area-12"; "" for words without a link
};

// What a level's section shows besides its key.
struct LevelSection {
  std::string id;       // the section's anchor, also the prefix of its areas' anchors: "level-03"
  std::string heading;  // "Level 3"
  std::string picture;  // the map picture's address, relative to the page
  int picture_size = 0;  // its side in pixels
  std::vector<std::pair<std::string, std::string>> files;  // caption and address of each further file
  std::vector<KeyWay> ways;
  std::string note;  // a line under the heading ("" none)
};

// Area number -> the number the picture writes on it, for the numbered areas.
std::map<int, int> area_labels(const nlohmann::ordered_json& map);

// The anchor of a numbered area in its level's section: "level-03-area-5".
std::string area_anchor(const std::string& section_id, int label);

// The ways of a map that is no part of a dungeon: where each placed portal
// leads, in words only.
std::vector<KeyWay> ways_in_words(const nlohmann::ordered_json& map);

// The HTML section of one level: heading, the further files, the picture
// and the key, one entry per numbered area in number order. The section
// carries its own print sizes so that it fills one printed page.
std::string level_section_html(const nlohmann::ordered_json& map, const LevelSection& section);

// Text made safe inside HTML elements and attribute values.
std::string html_escape(const std::string& text);
