// The words of the map key: a line about each content the game data
// dresses areas with, and the names of the furniture a game master wants
// to hear about.
#pragma once

#include <string>

// A sentence about an area dressed with the content of this title (the
// game data's title, "Library"); "" for a title we have no words for.
std::string content_words(const std::string& title);

// True for furniture a key lists: lights, containers, altars and other
// furnishings of note, statues, thrones, wells and the like. Doors, stairs
// and teleporters have places of their own in the key; chairs, beds,
// pillars, rubble and decoration are left out.
bool is_notable_furniture(int furniture_id);

// The furniture's name, and its name for a count above one ("2 braziers").
std::string furniture_name(int furniture_id);
std::string furniture_name_counted(int furniture_id, int count);

// "a", or "an" before a vowel.
std::string with_article(const std::string& noun);
