#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Interrupts.h"

namespace fs = std::filesystem;

bool file_exists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool folder_exists(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::string folder_creation_problem(const std::string& path) {
  if (folder_exists(path)) return "";
  std::error_code error;
  fs::create_directories(path, error);
  if (folder_exists(path)) return "";
  std::string name = path;  // without a trailing "/", which a file does not take
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  std::error_code status_error;
  const bool in_the_way = fs::exists(fs::symlink_status(name, status_error));
  const std::string reason = in_the_way ? std::string("a file of that name is in the way") : error.message();
  return "Could not create the folder \"" + path + "\": " + reason;
}

bool ensure_folder(const std::string& path) { return folder_creation_problem(path).empty(); }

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

// A temporary file of a unique name in the folder of a target, holding the
// bytes to go there. It is removed when it goes out of scope unless it was
// renamed or linked to its target, and a signal that ends the process
// removes it too (Interrupts.h).
class Temporary {
 public:
  // Throws FileWriteError (naming target) when it cannot be written whole.
  Temporary(const std::string& target, std::string_view bytes, mode_t mode) : target_(target) {
    const fs::path target_path(target);
    const fs::path folder = target_path.has_parent_path() ? target_path.parent_path() : fs::path(".");
    name_ = (folder / ("." + target_path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(name_.data());
    if (descriptor < 0) throw_write_error(target, errno);
    slot_ = register_temporary(name_);
    bool written = write_all(descriptor, bytes) && ::fchmod(descriptor, mode) == 0;
    int reason = errno;
    if (::close(descriptor) != 0 && written) {
      written = false;
      reason = errno;
    }
    if (!written) {
      remove();
      throw_write_error(target, reason);
    }
  }
  ~Temporary() { remove(); }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // Renames the temporary over path; throws FileWriteError (naming target).
  void rename_to(const std::string& path) {
    if (::rename(name_.c_str(), path.c_str()) != 0) throw_write_error(target_, errno);
    forget();
  }
  // Gives the bytes the name path as well, unless a file of that name
  // exists; link() never replaces a name, which makes the claim atomic.
  // False with errno set when it fails.
  bool link_as(const std::string& path) const { return ::link(name_.c_str(), path.c_str()) == 0; }

 private:
  void remove() {
    if (!name_.empty()) ::unlink(name_.c_str());
    forget();
  }
  void forget() {
    release_temporary(slot_);
    slot_ = -1;
    name_.clear();
  }
  std::string target_, name_;
  int slot_ = -1;
};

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
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  // A device or pipe, also one reached through a link such as /dev/stdout
  // (whose target, "pipe:[...]", names no file), is opened by the name given.
  if (exists && !S_ISREG(status.st_mode)) return write_directly(path, bytes);
  // An existing file we may not write is refused, as the shell refuses it.
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) throw_write_error(path, errno);
  std::error_code error;
  std::string target = path;
  if (fs::is_symlink(path, error)) {
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error) throw_write_error(path, error.value());
    target = resolved.string();
  }
  Temporary temporary(target, bytes, exists ? (status.st_mode & 07777) : new_file_mode());
  temporary.rename_to(target);
}

namespace {

// Claims path for the bytes of temporary: true when path was free and now
// holds them, false when a file of that name exists. Throws FileWriteError
// for any other failure.
bool claim_name(const Temporary& temporary, const std::string& path, std::string_view bytes) {
  if (temporary.link_as(path)) return true;
  const int reason = errno;
  if (reason == EEXIST) return false;
  if (reason != EPERM && reason != ENOTSUP && reason != EOPNOTSUPP) throw_write_error(path, reason);
  // A file system without hard links: exclusive creation claims the name.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (errno == EEXIST) return false;
    throw_write_error(path, errno);
  }
  const int slot = register_temporary(path);
  const bool written = write_all(descriptor, bytes);
  const int write_reason = errno;
  const bool closed = ::close(descriptor) == 0;
  const int close_reason = errno;
  if (!written || !closed) ::unlink(path.c_str());
  release_temporary(slot);
  if (!written || !closed) throw_write_error(path, written ? close_reason : write_reason);
  return true;
}

}  // namespace

bool write_new_file(const std::string& path, std::string_view bytes) {
  const Temporary temporary(path, bytes, new_file_mode());
  return claim_name(temporary, path, bytes);
}

std::string write_under_new_name(std::string_view bytes, const std::function<std::string(int)>& name_for) {
  const std::string first = name_for(1);
  const Temporary temporary(first, bytes, new_file_mode());
  for (int counter = 1;; ++counter) {
    const std::string path = counter == 1 ? first : name_for(counter);
    if (claim_name(temporary, path, bytes)) return path;
  }
}

void sweep_stale_temporaries(const std::string& folder, const std::string& prefix, int max_age_seconds) {
  const std::string lead = "." + prefix;
  const auto oldest_kept = fs::file_time_type::clock::now() - std::chrono::seconds(max_age_seconds);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // ".<name>.XXXXXX": the six characters mkstemp chose, after a dot.
    const bool temporary_name = name.starts_with(lead) && name.size() > lead.size() + 7 &&
                                name[name.size() - 7] == '.' &&
                                name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                                       name.size() - 6) == std::string::npos;
    std::error_code entry_error;
    if (temporary_name && entry.is_regular_file(entry_error) && !entry.is_symlink(entry_error) &&
        entry.last_write_time(entry_error) < oldest_kept && !entry_error)
      fs::remove(entry.path(), entry_error);
  }
}

bool names_standard_output(const std::string& path) {
  if (path == "-") return true;
  struct stat file {}, output {};
  return ::stat(path.c_str(), &file) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 && file.st_dev == output.st_dev &&
         file.st_ino == output.st_ino;
}

void write_output_file(const std::string& path, std::string_view bytes) {
  // What was printed before comes first, also when path is /dev/stdout.
  std::fflush(stdout);
  if (path != "-") return write_whole_file(path, bytes);
  if (!write_all(STDOUT_FILENO, bytes)) throw_write_error("-", errno);
}

std::string name_beside(const std::string& path, const std::string& extension) {
  const std::string png = ".png";
  const bool has_png = path.size() >= png.size() && path.ends_with(png);
  return (has_png ? path.substr(0, path.size() - png.size()) : path) + extension;
}
