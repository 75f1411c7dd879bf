/*
 * Makes the user's private folder and keeps the program's own files to regular files.
 * make_private_folder creates each missing folder of the path with mode 0700, then uses stat to
 * check that the result is a folder owned by the effective user and not writable by group or
 * others. own_file_problem and write_own_file use lstat, so a symlink itself counts as not
 * regular. write_own_file refuses such a path before it hands a regular or absent one to
 * write_whole_file. home_folder prefers $HOME over the account entry.
 */
#include "Own_Files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Files.h"

namespace {

// What a file that is not a regular file is, in words.
const char* kind_of_file(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Creates every missing folder of path, each with mode 0700 (as the user's
// data folders are made); "" or the reason it failed.
std::string make_folders(const std::string& path) {
  // The search starts at 1 so that a leading slash makes no empty part: for "/a/b" the parts are
  // "/a", then "/a/b", the whole string, since end is npos there; an existing part (EEXIST) is
  // passed over and keeps its mode.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return "Could not create the folder \"" + part + "\": " + std::strerror(errno);
    if (end == std::string::npos) return "";
  }
}

}  // namespace

std::string make_private_folder(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (const std::string problem = make_folders(path); !problem.empty()) return problem;
  struct stat status {};
  // stat follows symlinks, so these checks apply to whatever a link at path points to.
  if (::stat(path.c_str(), &status) != 0) return "Could not create the folder \"" + folder + "\": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode))
    return "Could not create the folder \"" + folder + "\": a file of that name is in the way";
  if (status.st_uid != ::geteuid())
    return "The folder \"" + folder + "\" belongs to another user; the program keeps its files only in a folder of "
           "your own";
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "The folder \"" + folder + "\" can be written by other users; make it yours alone (chmod go-w)";
  return "";
}

std::string own_file_problem(const std::string& path) {
  struct stat status {};
  // A path that lstat cannot read, such as one that does not exist, counts as no problem.
  if (::lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return "";
  return "\"" + path + "\" is " + kind_of_file(status.st_mode) + ", not a regular file; remove it";
}

void write_own_file(const std::string& path, std::string_view bytes) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw FileWriteError("Could not write \"" + path + "\": it is " + kind_of_file(status.st_mode) +
                         ", not a regular file");
  write_whole_file(path, bytes);
}

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr)
    return account->pw_dir;
  return "";
}
