/*
 * Replaces files through a locked temporary beside the target, so that readers find the old
 * content or the new, and adds whole-file reads, moving files aside and a per-folder process lock.
 * WriteAtomic and WriteAside share WriteAtomicLocked, which needs gWriteMutex held and returns its
 * error as text for them to log after unlocking. That mutex orders writes, sweeps and renames
 * among threads; flock does the work between processes.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"

namespace engine::files {
namespace {

namespace fs = std::filesystem;

std::mutex gWriteMutex;
std::atomic<bool> gFailNextRename{false};
std::atomic<std::uint64_t> gTempCounter{0};
std::set<fs::path> gSwept;  // targets whose stale temporary files were cleared; under gWriteMutex

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes the descriptor on scope exit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Leaves -1 behind so the destructor closes nothing. A second close could hit a number already
  // reused by another thread.
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at byte 4 with 6
// left. An interrupted call is retried; on other failures errno is left for the caller to report.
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
  // The parent of a bare file name is empty, which means the current folder.
  Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) {
    error = "cannot open the folder to sync it: " + ErrnoText(errno);
    return false;
  }
  // EINVAL and ENOTSUP come from file systems that cannot sync a folder, so they are not treated
  // as failures.
  if (::fsync(dir.fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    error = "cannot sync the folder: " + ErrnoText(errno);
    return false;
  }
  return true;
}

// A temporary file's name: the target's, ".tmp-", the process id and a per-process count, so two
// processes (or two writes) never share one.
fs::path TempName(const fs::path& path) {
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));
  return temp;
}

// True when `name` is a temporary file of `target`'s ("<target>.tmp" or "<target>.tmp-...").
bool IsTempOf(const std::string& name, const std::string& target) {
  const std::string stem = target + ".tmp";
  // For the target "a.txt", "a.txt.tmp" and "a.txt.tmp-12-0" match, while "a.txt.tmpl" does not.
  return name.compare(0, stem.size(), stem) == 0 && (name.size() == stem.size() || name[stem.size()] == '-');
}

// A writer holds an exclusive lock on its temporary file from creation to rename, so a temporary
// file that can be locked is a crashed writer's leftover. Removes those of the target, once per
// target and process.
void SweepStaleTemps(const fs::path& path) {
  // The insert both tests and marks the target, so a sweep that finds the folder unreadable is not
  // repeated.
  if (!gSwept.insert(path).second) return;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const std::string target = path.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path candidate = it->path();
    if (!IsTempOf(candidate.filename().string(), target)) continue;
    // O_NOFOLLOW refuses symbolic links, and O_NONBLOCK keeps the open from hanging on a pipe that
    // bears a matching name.
    Fd file{::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    // A lock that cannot be had at once means a live writer, whose file must stay.
    if (file.fd < 0 || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;
    struct stat held {}, named {};
    // The name may have changed hands between the open and the lock. The file is removed only if
    // the name still leads to the very inode that is locked here.
    if (::fstat(file.fd, &held) != 0 || ::lstat(candidate.c_str(), &named) != 0) continue;
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino && S_ISREG(named.st_mode))
      ::unlink(candidate.c_str());
  }
}

// Empty on success, else the reason. Runs under gWriteMutex; logs nothing itself, so a log sink
// may write files.
std::string WriteAtomicLocked(const fs::path& path, std::string_view data) {
  // A path ending in a separator, such as "saves/", has no file name.
  if (!path.has_filename()) return std::string("the path names no file");

  const fs::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::string("cannot create the folder: " + ec.message());
  }
  SweepStaleTemps(path);

  fs::path temp;
  Fd file;
  for (int attempt = 0; file.fd < 0; ++attempt) {
    temp = TempName(path);
    // O_EXCL makes the open fail if the name exists, so a file left by someone else is never
    // written into.
    file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file.fd < 0) {
      // A taken name is tried again with the next count; other errors end the write at once.
      if (errno == EEXIST && attempt < 100) continue;
      return std::string("cannot create the temporary file: " + ErrnoText(errno));
    }
    // Locked before anything is written; a sweeper that removed the file in between leaves it unlinked.
    struct stat held {};
    // A link count of 0 means a sweeper unlinked the file before the lock was taken. Release sets
    // the descriptor to -1, which is what keeps the loop going for another name.
    if (::flock(file.fd, LOCK_EX) != 0 || ::fstat(file.fd, &held) != 0 || held.st_nlink == 0) {
      ::close(file.Release());
      if (attempt < 100) continue;
      return std::string("cannot lock the temporary file: " + ErrnoText(errno));
    }
  }
  auto failAndClean = [&](const std::string& why) {
    ::unlink(temp.c_str());
    return why;
  };

  // The error text is built as the argument, before failAndClean calls unlink, which could
  // overwrite errno.
  if (!WriteFully(file.fd, data)) return failAndClean("write failed: " + ErrnoText(errno));
  // Must come before the rename: otherwise a power loss could leave the target's name on data that
  // never reached the disk.
  if (::fsync(file.fd) != 0) return failAndClean("fsync failed: " + ErrnoText(errno));

  // The exchange clears the flag as it reads it, so one request fails one write.
  if (gFailNextRename.exchange(false)) return failAndClean("simulated crash before the rename");

  // Both names are in the same folder, so this replaces the target in a single step.
  if (::rename(temp.c_str(), path.c_str()) != 0) return failAndClean("rename failed: " + ErrnoText(errno));
  // The lock goes with the descriptor, after the rename; the data is synced, so a failed close loses nothing.
  ::close(file.Release());
  std::string error;
  if (!SyncFolder(folder, error)) return error;
  return {};
}

}  // namespace

bool WriteAtomic(const fs::path& path, std::string_view data) {
  std::string error;
  {
    // The scope ends before the error is logged: a sink may call WriteAtomic, and this mutex is
    // not recursive.
    std::lock_guard lock(gWriteMutex);
    error = WriteAtomicLocked(path, data);
  }
  if (error.empty()) return true;
  Debug::LogError("files::WriteAtomic: cannot write \"" + path.string() + "\": " + error);
  return false;
}

void RemoveStaleTemps(const fs::path& path) {
  if (!path.has_filename()) return;
  std::lock_guard lock(gWriteMutex);
  SweepStaleTemps(path);
}

std::optional<std::string> ReadAll(const fs::path& path) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Debug::LogError("files::ReadAll: cannot open \"" + path.string() + "\": " + ErrnoText(errno));
    return std::nullopt;
  }
  struct stat info {};
  // A folder can be opened read-only without error, so it has to be caught here.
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
    // Zero bytes marks the end of the file; the size from fstat is not relied on.
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

namespace {

// "<name>.<suffix>-<stamp>", with "-1", "-2"... appended when taken; empty when no name is free.
// Under gWriteMutex.
fs::path FreeAsideName(const fs::path& path, std::string_view suffix, const std::string& stamp) {
  fs::path base = path;
  base += "." + std::string(suffix) + "-" + stamp;
  fs::path target = base;
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
  for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) {
    if (n > 10000) return {};
    target = base;
    target += "-" + std::to_string(n);
  }
  return target;
}

}  // namespace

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
      target = FreeAsideName(path, suffix, stamp);
      if (target.empty()) error = "no free name for \"" + path.string() + "\"";
      if (error.empty() && ::rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot rename \"" + path.string() + "\" to \"" + target.string() + "\": " + ErrnoText(errno);
      }
      if (error.empty()) {
        std::string ignored;
        // The rename has already happened, so a failed sync does not turn the move into an error.
        SyncFolder(path.parent_path(), ignored);
      }
    }
  }
  if (error.empty()) return target;
  Debug::LogError("files::MoveAside: " + error);
  return std::nullopt;
}

std::optional<fs::path> WriteAside(const fs::path& path, std::string_view suffix, std::string_view data) {
  const std::string stamp = DateTime::Now().ToString("yyyyMMdd-HHmmss");
  std::string error;
  fs::path target;
  {
    std::lock_guard lock(gWriteMutex);
    // The name is picked and written under one lock, so another thread here cannot be given the
    // same one in between.
    target = FreeAsideName(path, suffix, stamp);
    if (target.empty()) error = "no free name beside \"" + path.string() + "\"";
    else error = WriteAtomicLocked(target, data);
  }
  if (error.empty()) return target;
  Debug::LogError("files::WriteAside: cannot write a copy beside \"" + path.string() + "\": " + error);
  return std::nullopt;
}

std::string LockFolder(const fs::path& folder) {
  static std::mutex mutex;
  static std::map<fs::path, int> held;  // descriptors kept open for the life of the process
  std::error_code ec;
  const fs::path given = folder.empty() ? fs::path(".") : folder;
  fs::create_directories(given, ec);
  // Brings different spellings of a folder, such as "data" and "./data", to one key in the map.
  fs::path where = fs::weakly_canonical(given, ec);
  if (ec) where = given;
  std::lock_guard lock(mutex);
  // flock belongs to each open of the file, so a second open in this process would be refused by
  // its own first lock.
  if (held.count(where)) return {};
  const fs::path file = where / kFolderLockName;
  Fd fd{::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
  if (fd.fd < 0) return "cannot open the lock file \"" + file.string() + "\": " + ErrnoText(errno);
  if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another holder; other errors mean that locking itself failed.
    if (errno != EWOULDBLOCK) return "cannot lock \"" + file.string() + "\": " + ErrnoText(errno);
    char owner[32] = {};
    const ssize_t n = ::pread(fd.fd, owner, sizeof owner - 1, 0);
    std::string who(owner, n > 0 ? static_cast<size_t>(n) : 0);
    while (!who.empty() && (who.back() == '\n' || who.back() == ' ')) who.pop_back();
    return "the data folder \"" + given.string() + "\" is in use by another game" +
           (who.empty() ? std::string() : " (process " + who + ")");
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, since a shorter id would leave the tail of a longer one: "678" written over
  // "12345" would keep a stray 5.
  if (::ftruncate(fd.fd, 0) == 0) {
    const ssize_t wrote = ::pwrite(fd.fd, pid.data(), pid.size(), 0);  // only names the holder in a refusal
    (void)wrote;
  }
  // Release keeps the descriptor open beyond this call, because closing it would drop the lock. On
  // the refusals above, Fd closes it.
  held.emplace(where, fd.Release());
  return {};
}

namespace testing {
void FailNextRenameForTest(bool fail) { gFailNextRename.store(fail); }
}  // namespace testing

}  // namespace engine::files
