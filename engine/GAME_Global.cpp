// The engine state block, the process-wide flags, the error log and the
// small platform hooks (message box, local clock) the engine reports through.
#include "GAME_Global.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "GAME_Embedding.h"
#include "Own_Files.h"
#include "Files.h"

EngineState engine_state;

std::vector<std::string> error_log;
bool shutting_down = false;
bool error_flag = false;
std::string program_folder;
std::string user_folder;
bool housekeeping_files = true;

const char* trace_name(int id) {
  check_index(id, 0, trace_name_count - 1);
  return trace_names[id];
}

// ---- Message box and clock hooks ----------------------------------------

static MessageBoxHandler message_box_handler;
static LocalClock local_clock;

void set_message_box_handler(MessageBoxHandler handler) { message_box_handler = std::move(handler); }
const MessageBoxHandler& installed_message_box_handler() { return message_box_handler; }

static MessageBoxHandler warning_handler;

void set_warning_handler(MessageBoxHandler handler) { warning_handler = std::move(handler); }

void show_warning(const std::string& text) {
  if (warning_handler)
    warning_handler(text);
  else
    std::fprintf(stderr, "warning: %s\n", text.c_str());
}

void show_message_box(const std::string& text) {
  if (message_box_handler)
    message_box_handler(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

void set_local_clock(LocalClock clock) { local_clock = std::move(clock); }

LocalDateTime local_now() {
  if (local_clock) return local_clock();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millisecond = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(millisecond)};
}

std::string format_text(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, pattern, measure);
  va_end(measure);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), pattern, args);
    text.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return text;
}

// ---- Error log -----------------------------------------------------------

// The lines of one log entry: blank, release + time stamp + message, blank,
// the trace slots 1..depth (capped at the last slot) joined by " ->", two blanks.
static std::vector<std::string> error_entry(int depth, const std::string& message) {
  const LocalDateTime now = local_now();
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back(format_text("  Release %d", release_number) +
                  format_text("     %04d-%02d-%02d %02d:%02d     ", now.year, now.month, now.day,
                              now.hour, now.minute) +
                  message);
  lines.emplace_back();
  const int last_slot = std::min(depth, trace_slot_count);
  for (int slot = 1; slot <= last_slot; ++slot)
    lines.push_back(std::string("  ") + trace_name(engine_state.trace_stack[slot]) +
                    (slot < last_slot ? " ->" : ""));
  lines.emplace_back();
  lines.emplace_back();
  return lines;
}

size_t error_log_text_size(const std::vector<std::string>& lines, size_t count) {
  size_t size = 0;
  for (size_t i = 0; i < count && i < lines.size(); ++i) size += lines[i].size() + 2;
  return size;
}

void trim_error_log(std::vector<std::string>& lines, size_t limit) {
  if (error_log_text_size(lines, lines.size()) <= limit) return;
  // Entries start with an empty line followed by the release line; the log
  // is cut at the last entry start that keeps it within the limit, or at a
  // line when no entry start does (a log of other lines).
  size_t cut = 0, line_cut = 0, size = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (size > limit) break;
    line_cut = i;
    if (lines[i].empty() && i + 1 < lines.size() && lines[i + 1].starts_with("  Release ")) cut = i;
    size += lines[i].size() + 2;
  }
  if (size <= limit) line_cut = lines.size();
  lines.resize(cut > 0 ? cut : line_cut);
}

// Replaces "Error-log.txt" with error_log, one CR LF ended line per entry,
// whole or not at all: a failed write leaves the old file as it was.
static void save_error_log(const std::string& message) {
  trim_error_log(error_log, largest_error_log);
  std::string text;
  text.reserve(error_log_text_size(error_log, error_log.size()));
  for (const std::string& line : error_log) text.append(line).append("\r\n");
  try {
    write_own_file(user_folder + "Error-log.txt", text);
  } catch (const FileWriteError& error) {
    throw FileWriteError(std::string(error.what()) + "; the error it was to record: " + message);
  }
}

void report_error(int depth, const std::string& message, bool shut_down) {
  if (depth == 0) return;
  const std::vector<std::string> entry = error_entry(depth, message);
  error_log.insert(error_log.begin(), entry.begin(), entry.end());
  if (housekeeping_files) save_error_log(message);

  std::string user_text = message;
  if (error_flag) {
    // The game would journal "Game crashed." and save a crash report; this
    // system has neither, so the crash save only clears the flag.
    user_text += "\r\n\r\nTrying to save the game and create a crash report.";
    error_flag = false;
  }
  if (shut_down && !shutting_down) {
    user_text += "\r\n\r\nShutting down!";
    show_message_box(user_text);
    shutting_down = true;
  }
}
