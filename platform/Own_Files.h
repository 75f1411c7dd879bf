// The program's own files and the per-user folder that holds them when the
// program folder cannot be written: the error log, the statistics and the
// settings files. Nobody else can touch them: the per-user folder is
// private to the user, and an own file is only ever replaced whole (through
// a temporary beside it and a rename, as the map exports are written),
// never written through a symlink, a named pipe or a device.
#pragma once

#include <string>
#include <string_view>

// Makes folder, with any missing parents, private to the user (mode 0700).
// Returns "" when it is fit for the program's files afterwards, else why
// not: it could not be made (with the system's reason), it is not owned by
// this user, or others may write to it.
std::string make_private_folder(const std::string& folder);

// "" when path names no file or a regular file; else why the program does
// not use it: "\"<path>\" is a named pipe, not a regular file; remove it".
// Symlinks are not followed.
std::string own_file_problem(const std::string& path);

// Replaces path whole with bytes (see write_whole_file). Throws
// FileWriteError "Could not write \"<path>\": <reason>", also when path is
// not a regular file (own_file_problem), without opening it.
void write_own_file(const std::string& path, std::string_view bytes);

// The user's home folder: $HOME, or the account's home folder when HOME is
// unset or empty; "" when neither is known.
std::string home_folder();
