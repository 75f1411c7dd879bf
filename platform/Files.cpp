#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool file_exists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool folder_exists(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool ensure_folder(const std::string& path) {
  if (folder_exists(path)) return true;
  std::error_code error;
  fs::create_directories(path, error);
  return folder_exists(path);
}

bool folder_writable(const std::string& path) { return folder_exists(path) && ::access(path.c_str(), W_OK) == 0; }

namespace {

[[noreturn]] void throw_write_error(const std::string& path, int reason) {
  throw FileWriteError("Could not write \"" + path + "\": " + std::strerror(reason));
}

// Writes all bytes to an open descriptor; false (errno set) on failure.
bool write_all(int descriptor, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t step = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    done += static_cast<size_t>(step);
  }
  return true;
}

// The permissions a newly created file gets (0666 less the umask).
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A temporary file holding bytes, of a unique name in the folder of path;
// returns its name. Throws FileWriteError (naming path) when it fails.
std::string write_temporary_beside(const std::string& path, std::string_view bytes, mode_t mode) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) throw_write_error(path, errno);
  bool written = write_all(descriptor, bytes) && ::fchmod(descriptor, mode) == 0;
  int reason = errno;
  if (::close(descriptor) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (!written) {
    ::unlink(name.c_str());
    throw_write_error(path, reason);
  }
  return name;
}

void write_directly(const std::string& path, std::string_view bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (descriptor < 0) throw_write_error(path, errno);
  const bool written = write_all(descriptor, bytes);
  const int reason = errno;
  ::close(descriptor);
  if (!written) throw_write_error(path, reason);
}

}  // namespace

void write_whole_file(const std::string& path, std::string_view bytes) {
  if (path.empty()) throw FileWriteError("Could not write \"\": the file name is empty");
  std::error_code error;
  std::string target = path;
  if (fs::is_symlink(path, error)) {
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error) throw_write_error(path, error.value());
    target = resolved.string();
  }
  struct stat status {};
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) return write_directly(target, bytes);
  const mode_t mode = exists ? (status.st_mode & 07777) : new_file_mode();
  const std::string temporary = write_temporary_beside(target, bytes, mode);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int reason = errno;
    ::unlink(temporary.c_str());
    throw_write_error(path, reason);
  }
}

bool write_new_file(const std::string& path, std::string_view bytes) {
  const std::string temporary = write_temporary_beside(path, bytes, new_file_mode());
  // link() never replaces an existing name, which makes the claim atomic.
  const bool linked = ::link(temporary.c_str(), path.c_str()) == 0;
  const int reason = errno;
  ::unlink(temporary.c_str());
  if (linked) return true;
  if (reason == EEXIST) return false;
  if (reason != EPERM && reason != ENOTSUP && reason != EOPNOTSUPP) throw_write_error(path, reason);
  // A file system without hard links: exclusive creation claims the name.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (errno == EEXIST) return false;
    throw_write_error(path, errno);
  }
  const bool written = write_all(descriptor, bytes);
  const int write_reason = errno;
  if (::close(descriptor) != 0 || !written) {
    ::unlink(path.c_str());
    throw_write_error(path, written ? errno : write_reason);
  }
  return true;
}

void write_output_file(const std::string& path, std::string_view bytes) {
  if (path != "-") return write_whole_file(path, bytes);
  std::fflush(stdout);
  if (!write_all(STDOUT_FILENO, bytes)) throw_write_error("-", errno);
}

std::string name_beside(const std::string& path, const std::string& extension) {
  const std::string png = ".png";
  const bool has_png = path.size() >= png.size() && path.ends_with(png);
  return (has_png ? path.substr(0, path.size() - png.size()) : path) + extension;
}
