// What the engine showed in message boxes, collected for programs without a
// window (the command line, the library), and the one-line reasons made of it.
#pragma once

#include <cstddef>
#include <string>

// Installs a message box handler that collects every message from now on,
// forgetting those collected before.
void collect_engine_messages();
// How many messages have been collected since they were last forgotten.
size_t engine_message_count();
// Forgets the collected messages (before a command whose reason is wanted).
void forget_engine_messages();

// The collected messages joined by spaces, or fallback when there are none.
// A refused data file's reason (refusal_reason) goes before everything else:
// its name and what is wrong say more than the game's message.
std::string engine_reason(const std::string& fallback);

// text on one line: line breaks folded into single spaces, none at the end.
std::string one_line(const std::string& text);
