/*
 * Wraps a title, an intro and the level sections into one HTML page with its style sheet embedded,
 * so the page needs no other file for its looks. The print rules read the custom properties --map,
 * --key-columns and --key-font that level_section_html sets on each section. They also hide the
 * header and nav, so only the level sections print.
 */
#include "Book_Page.h"

#include "Area_Key.h"

namespace {

// On screen the key flows in as many columns as fit; in print every level
// section is one A4 page, with the picture and key sizes the section sets
// for itself (Print_Fit).
constexpr const char* style_sheet = R"(
body { font-family: "DejaVu Sans", Verdana, sans-serif; color: #222; background: #fff;
       max-width: 960px; margin: 1.5em auto; padding: 0 1em; line-height: 1.35; }
h1 { font-size: 1.6em; margin: 0 0 .3em; }
h2 { font-size: 1.3em; margin: 1.2em 0 .3em; border-bottom: 2px solid #345; }
nav a { margin-right: .7em; }
p.note, p.files { margin: .2em 0 .6em; color: #555; }
img.map { display: block; width: 100%; max-width: 896px; height: auto; border: 1px solid #999; }
.key { columns: 21em; column-gap: 1.6em; font-size: .88em; margin-top: 1em; }
p.area { margin: 0 0 .55em; }
b.n { display: inline-block; min-width: 1.5em; padding: 0 .15em; text-align: center; color: #fff;
      background: #2b4a6b; border-radius: .75em; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.part { font-weight: bold; color: #2b4a6b; }
a { color: #1d5fa8; }
@page { size: A4; margin: 10mm; }
@media print {
  body { max-width: none; margin: 0; padding: 0; line-height: 1.25; }
  header, nav, p.files { display: none; }
  section.level { break-after: page; }
  section.level:last-of-type { break-after: auto; }
  h2 { font-size: 12pt; margin: 0 0 2mm; }
  p.note { margin: 0 0 1mm; font-size: 8pt; }
  img.map { width: var(--map); height: var(--map); max-width: none; margin: 0 auto; }
  .key { columns: var(--key-columns); column-gap: 4mm; font-size: var(--key-font); margin-top: 3mm; }
  p.area { margin: 0 0 .8mm; }
  a { color: inherit; text-decoration: none; }
}
)";

}  // namespace

std::string book_page_html(const std::string& title, const std::string& intro_html,
                           const std::vector<std::string>& sections) {
  // The title is escaped for both the title element and the heading. intro_html goes in as HTML,
  // so the caller escapes its text.
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                     html_escape(title) + "</title>\n<style>" + style_sheet + "</style>\n</head>\n<body>\n<header>\n<h1>" +
                     html_escape(title) + "</h1>\n" + intro_html + "</header>\n";
  // Sections are joined in the given order with nothing between them; each one closes its own
  // section tag.
  for (const std::string& section : sections) page += section;
  page += "</body>\n</html>\n";
  return page;
}
