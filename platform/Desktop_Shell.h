// Opening a file or folder with the desktop's default handler. The window
// installs the toolkit's way of doing it; without one nothing is opened
// (the command line and the tests).
#pragma once

#include <functional>
#include <string>

// Opens item (a file or folder) with working_folder as the working folder;
// false when the desktop could not open it.
using DesktopOpener = std::function<bool(const std::string& item, const std::string& working_folder)>;
void set_desktop_opener(DesktopOpener opener);
// False only when an opener is installed and failed.
bool open_with_desktop(const std::string& item, const std::string& working_folder);
