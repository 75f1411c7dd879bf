/*
 * Turns each built level's map JSON into a DungeonLevel, pairs every placed portal with the portal
 * it leads to, and writes the dungeon's index document. link_portals first indexes the levels by
 * number, then fills one shared partner map: portals leading to their own level pair within that
 * level, and portals to another built level pair with that level's portals leading back. A second
 * pass walks every portal in level order and table order and emits one link, taking the partner's
 * cell when paired and unpaired_end otherwise. dungeon_json only serialises the levels and links
 * it is handed.
 */
#include "Dungeon_Links.h"

#include <map>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// The kind a partner must have on the kind-matching pass of pair_levels; every kind other than the
// two stairs, teleporter included, expects a teleporter.
const char* partner_kind(const std::string& kind) {
  if (kind == "stairs_down") return "stairs_up";
  if (kind == "stairs_up") return "stairs_down";
  return "teleporter";
}

LinkEnd portal_end(const DungeonLevel& level, const LevelPortal& portal) {
  return {level.level, portal.x, portal.y, portal.kind, portal.area};
}

// Where a portal without a partner leads.
LinkEnd unpaired_end(const std::map<int, const DungeonLevel*>& by_level, int destination) {
  // Level 0 is the way out of the dungeon, so it gets no cell and area 0 whatever levels were
  // built.
  if (destination == 0) return {0, std::nullopt, std::nullopt, "exit", 0};
  const auto found = by_level.find(destination);
  if (found == by_level.end()) return {destination, std::nullopt, std::nullopt, "not_built", 0};
  const DungeonLevel& level = *found->second;
  // A destination level with no area flagged as arrival gives an end without a cell; otherwise the
  // arrival area's centre stands in as the cell.
  if (level.arrival_area == 0) return {destination, std::nullopt, std::nullopt, "level", 0};
  return {destination, level.arrival_x, level.arrival_y, "arrival_area", level.arrival_area};
}

// The partner of every portal of a level (by its place in the level's
// list) as (level, place in that level's list).
using Partners = std::map<std::pair<int, size_t>, std::pair<int, size_t>>;

void pair_up(Partners& partners, std::pair<int, size_t> a, std::pair<int, size_t> b) {
  // Both directions are recorded, so the contains checks skip either portal afterwards and the
  // second pass of link_portals finds the partner from either side.
  partners[a] = b;
  partners[b] = a;
}

// Pairs the portals of level `from` leading to `to` with those of `to`
// leading back: matching kinds first, then what is left, in table order.
void pair_levels(Partners& partners, const DungeonLevel& from, const DungeonLevel& to) {
  // Two passes: the first accepts only the expected kind, the second any free portal leading back.
  // For example, stairs down on level 2 to level 3 and a teleporter on level 3 to level 2 pair
  // only on the second pass. The break makes each portal take the first free match in table order,
  // once.
  for (const bool matching_kind : {true, false})
    for (size_t i = 0; i < from.portals.size(); ++i) {
      const LevelPortal& a = from.portals[i];
      if (a.destination != to.level || partners.contains({from.level, i})) continue;
      for (size_t j = 0; j < to.portals.size(); ++j) {
        const LevelPortal& b = to.portals[j];
        if (b.destination != from.level || partners.contains({to.level, j})) continue;
        if (matching_kind && b.kind != partner_kind(a.kind)) continue;
        pair_up(partners, {from.level, i}, {to.level, j});
        break;
      }
    }
}

// Teleporters of a level that lead to the level itself, two by two.
void pair_within(Partners& partners, const DungeonLevel& level) {
  // waiting holds the earlier portal of an unfinished pair; with an odd count the last portal
  // stays unpaired and later gets unpaired_end, its own level's arrival area.
  std::optional<size_t> waiting;
  for (size_t i = 0; i < level.portals.size(); ++i) {
    if (level.portals[i].destination != level.level) continue;
    if (!waiting) {
      waiting = i;
      continue;
    }
    pair_up(partners, {level.level, *waiting}, {level.level, i});
    waiting.reset();
  }
}

// Missing coordinates become JSON null, so ends without a cell still carry x and y keys.
Json end_json(const LinkEnd& end) {
  return {{"level", end.level},
          {"x", end.x ? Json(*end.x) : Json()},
          {"y", end.y ? Json(*end.y) : Json()},
          {"kind", end.kind},
          {"area", end.area}};
}

}  // namespace

DungeonLevel dungeon_level_from_map(const nlohmann::ordered_json& map, std::vector<std::string> files) {
  DungeonLevel level;
  // at() throws when a key is missing and get() throws on a value of the wrong type, so a
  // malformed map document gives no level.
  level.level = map.at("level").get<int>();
  level.name = "Level " + std::to_string(level.level);
  level.seed = map.at("seed").get<uint32_t>();
  level.map_size = map.at("map_size").get<int>();
  for (const Json& portal : map.at("portals"))
    level.portals.push_back({portal.at("x").get<int>(), portal.at("y").get<int>(),
                             portal.at("kind").get<std::string>(), portal.at("destination").get<int>(),
                             portal.at("area").get<int>()});
  // Only the first area flagged as arrival counts; with none, arrival_area stays 0 and the centre
  // 0, 0.
  for (const Json& area : map.at("areas"))
    if (area.at("arrival").get<bool>()) {
      level.arrival_area = area.at("number").get<int>();
      level.arrival_x = area.at("centre").at("x").get<int>();
      level.arrival_y = area.at("centre").at("y").get<int>();
      break;
    }
  level.files = std::move(files);
  return level;
}

std::vector<DungeonLink> link_portals(const std::vector<DungeonLevel>& levels) {
  std::map<int, const DungeonLevel*> by_level;
  // A repeated level number keeps the last level with that number; the pointers stay valid while
  // the caller's vector is unchanged, which holds for this call.
  for (const DungeonLevel& level : levels) by_level[level.level] = &level;
  Partners partners;
  for (const DungeonLevel& level : levels) {
    pair_within(partners, level);
    for (const LevelPortal& portal : level.portals) {
      const auto to = by_level.find(portal.destination);
      // Called once per portal toward another built level, so a pair of levels is visited several
      // times and from both sides; the first visit pairs every portal that can pair, and later
      // visits find all of them taken.
      if (portal.destination != level.level && to != by_level.end()) pair_levels(partners, level, *to->second);
    }
  }
  std::vector<DungeonLink> links;
  for (const DungeonLevel& level : levels)
    for (size_t i = 0; i < level.portals.size(); ++i) {
      const LevelPortal& portal = level.portals[i];
      const auto partner = partners.find({level.level, i});
      if (partner == partners.end()) {
        links.push_back({portal_end(level, portal), unpaired_end(by_level, portal.destination)});
        continue;
      }
      // at() cannot fail here, as partners only names levels taken from levels.
      const DungeonLevel& other = *by_level.at(partner->second.first);
      links.push_back({portal_end(level, portal), portal_end(other, other.portals[partner->second.second])});
    }
  return links;
}

nlohmann::ordered_json dungeon_json(uint32_t dungeon_seed, const std::vector<DungeonLevel>& levels,
                                    const std::vector<DungeonLink>& links) {
  // Json is ordered_json, so the keys come out in insertion order: format, format_version, seed,
  // levels, links.
  Json document = Json::object();
  document["format"] = "dungeon";
  document["format_version"] = dungeon_json_format_version;
  document["seed"] = dungeon_seed;
  Json level_list = Json::array();
  for (const DungeonLevel& level : levels)
    level_list.push_back({{"index", level.level},
                          {"name", level.name},
                          {"seed", level.seed},
                          {"map_size", level.map_size},
                          {"arrival_area", level.arrival_area},
                          {"files", level.files}});
  document["levels"] = std::move(level_list);
  Json link_list = Json::array();
  for (const DungeonLink& link : links) link_list.push_back({{"from", end_json(link.from)}, {"to", end_json(link.to)}});
  document["links"] = std::move(link_list);
  return document;
}
