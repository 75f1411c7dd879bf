// The page that holds map keys: one HTML file with its style inside, which
// opens from its folder without a server and prints one level per page.
#pragma once

#include <string>
#include <vector>

// The whole page: the title as heading, intro (HTML, may be empty) and
// the level sections (level_section_html) in order. Only the sections are
// printed, each on a page of its own.
std::string book_page_html(const std::string& title, const std::string& intro_html,
                           const std::vector<std::string>& sections);
