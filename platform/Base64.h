// Base64 text of binary data (the standard alphabet with '+' and '/', padded
// with '='), as text formats embed pictures.
#pragma once

#include <string>
#include <string_view>

std::string base64_text(std::string_view bytes);
