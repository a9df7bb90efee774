#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"

namespace engine::files {
namespace {

namespace fs = std::filesystem;

std::mutex gWriteMutex;
std::atomic<bool> gFailNextRename{false};

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes the descriptor on scope exit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

bool WriteFully(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolder(const fs::path& folder, std::string& error) {
  Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) {
    error = "cannot open the folder to sync it: " + ErrnoText(errno);
    return false;
  }
  if (::fsync(dir.fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    error = "cannot sync the folder: " + ErrnoText(errno);
    return false;
  }
  return true;
}

// Empty on success, else the reason. Runs under gWriteMutex; logs nothing itself, so a log sink
// may write files.
std::string WriteAtomicLocked(const fs::path& path, std::string_view data) {
  if (!path.has_filename()) return std::string("the path names no file");

  const fs::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::string("cannot create the folder: " + ec.message());
  }

  fs::path temp = path;
  temp += ".tmp";
  auto failAndClean = [&](const std::string& why) {
    ::unlink(temp.c_str());
    return why;
  };

  Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (file.fd < 0) return std::string("cannot create the temporary file: " + ErrnoText(errno));
  if (!WriteFully(file.fd, data)) return failAndClean("write failed: " + ErrnoText(errno));
  if (::fsync(file.fd) != 0) return failAndClean("fsync failed: " + ErrnoText(errno));
  if (::close(file.Release()) != 0) return failAndClean("close failed: " + ErrnoText(errno));

  if (gFailNextRename.exchange(false)) return failAndClean("simulated crash before the rename");

  if (::rename(temp.c_str(), path.c_str()) != 0) return failAndClean("rename failed: " + ErrnoText(errno));
  std::string error;
  if (!SyncFolder(folder, error)) return error;
  return {};
}

}  // namespace

bool WriteAtomic(const fs::path& path, std::string_view data) {
  std::string error;
  {
    std::lock_guard lock(gWriteMutex);
    error = WriteAtomicLocked(path, data);
  }
  if (error.empty()) return true;
  Debug::LogError("files::WriteAtomic: cannot write \"" + path.string() + "\": " + error);
  return false;
}

std::optional<std::string> ReadAll(const fs::path& path) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Debug::LogError("files::ReadAll: cannot open \"" + path.string() + "\": " + ErrnoText(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    Debug::LogError("files::ReadAll: \"" + path.string() + "\" is not a regular file");
    return std::nullopt;
  }
  std::string out;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Debug::LogError("files::ReadAll: cannot read \"" + path.string() + "\": " + ErrnoText(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

std::optional<fs::path> MoveAside(const fs::path& path, std::string_view suffix) {
  const std::string stamp = DateTime::Now().ToString("yyyyMMdd-HHmmss");
  std::string error;
  fs::path target;
  {
    std::lock_guard lock(gWriteMutex);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
      error = "\"" + path.string() + "\" does not exist";
    } else {
      fs::path base = path;
      base += "." + std::string(suffix) + "-" + stamp;
      target = base;
      for (int n = 1; error.empty() && fs::exists(fs::symlink_status(target, ec)); ++n) {
        if (n > 10000) error = "no free name for \"" + path.string() + "\"";
        target = base;
        target += "-" + std::to_string(n);
      }
      if (error.empty() && ::rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot rename \"" + path.string() + "\" to \"" + target.string() + "\": " + ErrnoText(errno);
      }
      if (error.empty()) {
        std::string ignored;
        SyncFolder(path.parent_path(), ignored);
      }
    }
  }
  if (error.empty()) return target;
  Debug::LogError("files::MoveAside: " + error);
  return std::nullopt;
}

namespace testing {
void FailNextRenameForTest(bool fail) { gFailNextRename.store(fail); }
}  // namespace testing

}  // namespace engine::files
