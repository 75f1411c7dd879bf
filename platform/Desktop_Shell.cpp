/*
 * Keeps one opener in a file-local variable; without one installed, opening reports success and
 * does nothing.
 */
#include "Desktop_Shell.h"

#include <utility>

namespace {
DesktopOpener desktop_opener;
}

void set_desktop_opener(DesktopOpener opener) { desktop_opener = std::move(opener); }

bool open_with_desktop(const std::string& item, const std::string& working_folder) {
  return !desktop_opener || desktop_opener(item, working_folder);
}
