#pragma once
// Crash-safe file writes and small file helpers.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// Writes a temporary file beside the target ("<name>.tmp-<pid>-<n>", unique to the process and
// the write, locked while it exists), fsyncs it, renames it over the target and fsyncs the folder.
// Missing parent folders are created. On any failure: logs an error, removes the temporary file,
// returns false, and the previous target is left as it was. Writes are serialized process-wide;
// the first write to a target removes the temporary files that crashed writers left beside it.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data);

// Removes the temporary files that crashed writers left beside `path` (those no live writer holds),
// once per target and process, as the first WriteAtomic to it does: for a file that is read at
// every start but seldom written.
void RemoveStaleTemps(const std::filesystem::path& path);

// The whole file; nullopt when it is missing (silently) or cannot be read (logged).
std::optional<std::string> ReadAll(const std::filesystem::path& path);

// Renames a bad file to "<name>.<suffix>-<yyyyMMdd-HHmmss>" (local time; "-1", "-2"... appended
// when taken) and returns the new path; nullopt (logged) when the rename fails.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view suffix);
// Writes `data` atomically to a new file named as MoveAside names one, never over an existing file,
// and returns its path; nullopt (logged) when it cannot be written.
std::optional<std::filesystem::path> WriteAside(const std::filesystem::path& path, std::string_view suffix,
                                                std::string_view data);

// The lock file that LockFolder holds.
inline constexpr const char* kFolderLockName = "game.lock";
// Takes an advisory lock on the folder (flock on its lock file, created with the folder when
// missing) for the rest of the process's life, so that a second process is refused the folder.
// Empty when taken or already held by this process; else the reason, naming the holder's process.
std::string LockFolder(const std::filesystem::path& folder);

namespace testing {
// The next WriteAtomic fails after the temporary file is written and synced, before the rename,
// as if the process died there. Pass false to cancel.
void FailNextRenameForTest(bool fail = true);
}  // namespace testing

}  // namespace engine::files
