#include "Json_Layout.h"

#include <algorithm>
#include <charconv>

namespace {

using Json = nlohmann::ordered_json;

// Appends a scalar as the JSON library writes it; integers, booleans and
// null (nearly every value of a map) are written here directly, as a dump
// per value would dominate the export's time.
template <class Integer>
void append_integer(Integer value, std::string& text) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

void append_scalar(const Json& value, std::string& text) {
  switch (value.type()) {
    case Json::value_t::number_integer: append_integer(value.get<int64_t>(), text); return;
    case Json::value_t::number_unsigned: append_integer(value.get<uint64_t>(), text); return;
    case Json::value_t::boolean: text += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::null: text += "null"; return;
    default: text += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// A key of printable ASCII without quotes or backslashes (every key of a
// map) is written as it is; any other goes through the library's escaping.
void append_key(const std::string& key, std::string& text) {
  const bool plain =
      std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
  if (plain) {
    text += '"';
    text += key;
    text += '"';
  } else {
    text += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  text += ": ";
}

bool is_flat(const Json& value) {
  return std::none_of(value.begin(), value.end(), [](const Json& member) { return member.is_structured(); });
}

// The value on one line: members separated by "," in arrays and ", " in objects.
void append_one_line(const Json& value, std::string& text) {
  if (!value.is_structured()) return append_scalar(value, text);
  const bool object = value.is_object();
  text += object ? '{' : '[';
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (member != value.begin()) text += object ? ", " : ",";
    if (object) append_key(member.key(), text);
    append_one_line(*member, text);
  }
  text += object ? '}' : ']';
}

void write_value(const Json& value, int indent, std::string& text) {
  if (!value.is_structured() || is_flat(value)) {
    append_one_line(value, text);
    return;
  }
  const bool object = value.is_object();
  const std::string inner(static_cast<size_t>(indent + 2), ' ');
  text += object ? "{" : "[";
  for (auto member = value.begin(); member != value.end(); ++member) {
    text += member == value.begin() ? "\n" : ",\n";
    text += inner;
    if (object) append_key(member.key(), text);
    write_value(*member, indent + 2, text);
  }
  text += "\n" + std::string(static_cast<size_t>(indent), ' ') + (object ? "}" : "]");
}

}  // namespace

std::string json_layout_text(const nlohmann::ordered_json& value) {
  std::string text;
  write_value(value, 0, text);
  return text + "\n";
}
