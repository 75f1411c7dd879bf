// The font file behind a family name. On the desktop fontconfig finds it:
// the named family when the system has it, else its nearest match (for
// "Verdana" on most Linux systems, DejaVu Sans). The WebAssembly page has no
// font configuration; it carries the files the desktop build resolved, one
// per family, in its embedded file system.
#pragma once

#include <string>

// The font file that the given family name resolves to; throws
// std::runtime_error when there is none.
std::string font_file_for(const std::string& family);
