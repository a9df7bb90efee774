/*
 * Holds the process-wide settings in two function-local singletons, one for the application and
 * one for screen and cursor. Numbers and flags are atomics read without a lock, while strings,
 * folders and the URL list sit behind a mutex and are handed out as copies, so no caller keeps a
 * reference into shared state. The safe area has a mutex of its own. No window or browser is
 * touched: setters store values, and a changed data folder also reloads PlayerPrefs.
 */
#include "engine/core/Application.h"

#include <atomic>
#include <cctype>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"

namespace engine {
namespace {

#ifdef GAME_ASSETS_DIR
constexpr const char* kDefaultAssets = GAME_ASSETS_DIR;
#else
constexpr const char* kDefaultAssets = "assets";
#endif

struct AppState {
  std::mutex mutex;  // guards the strings
  std::string version = "1.0.0";
  std::string productName = "Quillstone";
  std::filesystem::path dataFolder = "data";
  std::filesystem::path assetsFolder = kDefaultAssets;
  std::vector<std::string> openedUrls;
  std::atomic<int> targetFrameRate{-1};
  std::atomic<bool> playing{false};
  std::atomic<bool> quit{false};
  std::atomic<int> exitCode{0};
};

AppState& app() {
  // Allocated once and never freed, so calls made from static destructors at exit still find a
  // live state.
  static AppState* state = new AppState;
  return *state;
}

struct ScreenState {
  std::atomic<int> width{1920};
  std::atomic<int> height{1080};
  std::atomic<bool> fullScreen{true};
  std::atomic<int> sleepTimeout{SleepTimeout::SystemSetting};
  std::atomic<bool> cursorVisible{true};
  std::atomic<CursorLockMode> lockState{CursorLockMode::None};
  std::mutex safeAreaMutex;
  // While false, safeArea() works out the full screen and ignores the stored rectangle.
  bool safeAreaSet = false;
  Rect safeArea;
};

ScreenState& screen() {
  static ScreenState state;
  return state;
}

}  // namespace

int Application::targetFrameRate() { return app().targetFrameRate.load(); }
void Application::set_targetFrameRate(int fps) { app().targetFrameRate.store(fps); }

std::string Application::version() {
  std::lock_guard lock(app().mutex);
  return app().version;
}

void Application::set_version(std::string version) {
  std::lock_guard lock(app().mutex);
  app().version = std::move(version);
}

std::string Application::productName() {
  std::lock_guard lock(app().mutex);
  return app().productName;
}

void Application::set_productName(std::string name) {
  std::lock_guard lock(app().mutex);
  app().productName = std::move(name);
}

bool Application::isPlaying() { return app().playing.load(); }
void Application::set_isPlaying(bool playing) { app().playing.store(playing); }

void Application::Quit(int exitCode) {
  // Code first, flag second: a thread that sees the quit request also sees its exit code.
  app().exitCode.store(exitCode);
  app().quit.store(true);
}

bool Application::quitRequested() { return app().quit.load(); }
int Application::exitCode() { return app().exitCode.load(); }

void Application::ResetQuit() {
  // The flag drops first, so the code is not zeroed while the request still stands.
  app().quit.store(false);
  app().exitCode.store(0);
}

std::string Application::persistentDataPath() {
  std::lock_guard lock(app().mutex);
  return app().dataFolder.string();
}

void Application::SetDataFolder(const std::filesystem::path& folder) {
  if (folder.empty()) {
    Debug::LogError("Application::SetDataFolder: empty path refused; the data folder is unchanged");
    return;
  }
  bool changed = false;
  {
    std::lock_guard lock(app().mutex);
    // Paths compare by their spelling, so "data" and "./data" count as different and cause a
    // reload.
    changed = app().dataFolder != folder;
    app().dataFolder = folder;
  }
  // Runs after the block has released the lock: std::mutex is not recursive, and
  // persistentDataPath() takes the same one.
  if (changed) PlayerPrefs::Reload();
}

std::string Application::assetsPath() {
  std::lock_guard lock(app().mutex);
  return app().assetsFolder.string();
}

void Application::SetAssetsPath(const std::filesystem::path& folder) {
  if (folder.empty()) {
    Debug::LogError("Application::SetAssetsPath: empty path refused; the assets folder is unchanged");
    return;
  }
  std::lock_guard lock(app().mutex);
  // Later assetsPath() and streamingAssetsPath() calls see the new folder; nothing is reloaded
  // here.
  app().assetsFolder = folder;
}

// ---- Screen ----

int Screen::width() { return screen().width.load(); }
int Screen::height() { return screen().height.load(); }
bool Screen::fullScreen() { return screen().fullScreen.load(); }
void Screen::set_fullScreen(bool fullScreen) { screen().fullScreen.store(fullScreen); }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  // Refused as a whole: one bad dimension leaves the other and the fullScreen flag as they were.
  if (width <= 0 || height <= 0) {
    Debug::LogWarning("Screen::SetResolution: ignored non-positive size " + std::to_string(width) + "x" +
                      std::to_string(height));
    return;
  }
  screen().width.store(width);
  screen().height.store(height);
  screen().fullScreen.store(fullScreen);
}

float Screen::dpi() { return 96.f; }

Rect Screen::safeArea() {
  ScreenState& s = screen();
  std::lock_guard lock(s.safeAreaMutex);
  if (s.safeAreaSet) return s.safeArea;
  // Built from the current size on each call: after SetResolution(800, 600, false) it is 0, 0,
  // 800, 600.
  return Rect{0.f, 0.f, static_cast<float>(s.width.load()), static_cast<float>(s.height.load())};
}

void Screen::set_safeArea(const Rect& area) {
  // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
  if (!(area.width > 0.f) || !(area.height > 0.f)) {
    Debug::LogWarning("Screen::set_safeArea: ignored non-positive size " + std::to_string(area.width) + "x" +
                      std::to_string(area.height));
    return;
  }
  ScreenState& s = screen();
  std::lock_guard lock(s.safeAreaMutex);
  s.safeArea = area;
  s.safeAreaSet = true;
}

void Screen::ResetSafeArea() {
  ScreenState& s = screen();
  std::lock_guard lock(s.safeAreaMutex);
  s.safeAreaSet = false;
}
int Screen::sleepTimeout() { return screen().sleepTimeout.load(); }
void Screen::set_sleepTimeout(int timeout) { screen().sleepTimeout.store(timeout); }

// ---- Cursor ----

bool Cursor::visible() { return screen().cursorVisible.load(); }
void Cursor::set_visible(bool visible) { screen().cursorVisible.store(visible); }
CursorLockMode Cursor::lockState() { return screen().lockState.load(); }
void Cursor::set_lockState(CursorLockMode mode) { screen().lockState.store(mode); }

}  // namespace engine

namespace engine {

std::string Application::streamingAssetsPath() {
  std::lock_guard lock(app().mutex);
  return (app().assetsFolder / "StreamingAssets").string();
}

namespace {

// The prefix must be lower case, since only text is folded. The unsigned char cast keeps tolower
// defined for bytes above 0x7f.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool AcceptableUrl(std::string_view url) {
  const size_t rest = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  if (rest == 0 || url.size() == rest) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Refuses space, control characters and DEL; bytes from 0x80 up pass.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

}  // namespace

bool Application::OpenURL(std::string_view url) {
  if (!AcceptableUrl(url)) {
    Debug::LogError("Application.OpenURL: refused \"" + std::string(url) + "\" (only http and https addresses open)");
    return false;
  }
  Debug::Log("Application.OpenURL: " + std::string(url));
  std::lock_guard lock(app().mutex);
  // Kept in call order; an address opened twice is listed twice.
  app().openedUrls.emplace_back(url);
  return true;
}

std::vector<std::string> Application::openedURLs() {
  std::lock_guard lock(app().mutex);
  return app().openedUrls;
}

void Application::ClearOpenedURLs() {
  std::lock_guard lock(app().mutex);
  app().openedUrls.clear();
}

}  // namespace engine
