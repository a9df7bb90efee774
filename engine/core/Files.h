#pragma once
// Crash-safe file writes and small file helpers.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// Writes "<name>.tmp" beside the target, flushes and fsyncs it, renames it over the target and
// fsyncs the folder. Missing parent folders are created. On any failure: logs an error, removes
// the temporary file, returns false, and the previous target is left as it was.
// Writes are serialized process-wide.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data);

// The whole file; nullopt when it is missing (silently) or cannot be read (logged).
std::optional<std::string> ReadAll(const std::filesystem::path& path);

// Renames a bad file to "<name>.<suffix>-<yyyyMMdd-HHmmss>" (local time; "-1", "-2"... appended
// when taken) and returns the new path; nullopt (logged) when the rename fails.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view suffix);

namespace testing {
// The next WriteAtomic fails after the temporary file is written and synced, before the rename,
// as if the process died there. Pass false to cancel.
void FailNextRenameForTest(bool fail = true);
}  // namespace testing

}  // namespace engine::files
