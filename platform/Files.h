// File system helpers. Paths are plain strings; folders may carry a
// trailing "/".
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A file could not be written; the message names the file and the reason.
struct FileWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool file_exists(const std::string& path);
bool folder_exists(const std::string& path);
// Creates the folder with any missing parents; true when it exists afterwards.
bool ensure_folder(const std::string& path);
// ensure_folder telling why it failed: "" when the folder exists afterwards,
// else "Could not create the folder \"<path>\": <reason>".
std::string folder_creation_problem(const std::string& path);
// True when files can be created in the folder (it exists, we have the
// rights and its file system is not mounted read-only).
bool folder_writable(const std::string& path);

// Writes bytes to path without ever leaving a partial file there.
// - A regular file (or a name not taken yet) is written through a temporary
//   of a unique name in the same folder, renamed over path at the end; the
//   temporary is removed when anything fails, and when SIGINT, SIGTERM or
//   SIGHUP ends the process meanwhile (Interrupts.h).
// - An existing file this process may not write (write-protected) is
//   refused with "Permission denied", as the shell refuses it.
// - A symlink is followed: its target is written the same way, the link stays.
// - Anything else that exists (a device such as /dev/null, a named pipe,
//   /dev/stdout when it is a pipe) is opened and written directly, never replaced.
// Throws FileWriteError "Could not write \"<path>\": <reason>".
void write_whole_file(const std::string& path, std::string_view bytes);

// Writes bytes under path only when no file of that name exists, atomically:
// of several programs claiming one name, exactly one gets it and the others
// see false. The file appears whole or not at all. Throws FileWriteError
// for any other failure.
bool write_new_file(const std::string& path, std::string_view bytes);

// Writes bytes under the first of the names name_for(1), name_for(2), ...
// (all in one folder) that no file has, claiming it as write_new_file does;
// the bytes are written once, however many names are taken. Returns the
// name written. Throws FileWriteError for any failure but a taken name.
std::string write_under_new_name(std::string_view bytes, const std::function<std::string(int counter)>& name_for);

// Removes from folder the temporaries that writes of files named
// "<prefix>..." left behind when their process was killed (".<name>.XXXXXX",
// regular files only) once they are older than max_age_seconds; a write
// still under way keeps its temporary younger than that.
void sweep_stale_temporaries(const std::string& folder, const std::string& prefix, int max_age_seconds);

// True for "-" and for a path that names the file standard output goes to
// (/dev/stdout, /dev/fd/1, the file it was redirected to).
bool names_standard_output(const std::string& path);

// write_whole_file, except that "-" writes to standard output; what was
// printed to standard output before is flushed first.
void write_output_file(const std::string& path, std::string_view bytes);

// The file that goes with a picture: path with its ".png" replaced by
// extension (appended when path has no ".png"), e.g. "m.png" -> "m.json".
std::string name_beside(const std::string& path, const std::string& extension);
