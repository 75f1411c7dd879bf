/*
 * Collects the texts of the engine's message boxes into a file-local list and makes one-line
 * reasons of them. collect_engine_messages must run first to route message boxes here;
 * forget_engine_messages clears both the list and refusal_reason before a command.
 */
#include "Engine_Reports.h"

#include <vector>

#include "GAME_File.h"
#include "GAME_Global.h"

namespace {
// What the engine showed in message boxes, in order.
std::vector<std::string> engine_messages;
}  // namespace

void collect_engine_messages() {
  engine_messages.clear();
  set_message_box_handler([](const std::string& text) { engine_messages.push_back(text); });
}

size_t engine_message_count() { return engine_messages.size(); }

void forget_engine_messages() {
  engine_messages.clear();
  refusal_reason.clear();
}

std::string engine_reason(const std::string& fallback) {
  if (!refusal_reason.empty()) return refusal_reason;
  std::string reason;
  // Messages are joined with single spaces: "No map" then "Failed" give "No map Failed".
  for (const std::string& message : engine_messages) reason += (reason.empty() ? "" : " ") + message;
  return reason.empty() ? fallback : one_line(reason);
}

std::string one_line(const std::string& text) {
  std::string line;
  for (char c : text) {
    const bool space = c == '\r' || c == '\n';
    // A break at the start or after a space is dropped, so "A\r\nB\n" becomes "A B".
    if (space && (line.empty() || line.back() == ' ')) continue;
    line += space ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}
