#pragma once
// Process-wide application settings: frame rate, version, play state, quit request, folders;
// the (fixed, headless) screen; the cursor. All accessors are thread-safe.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Application {
 public:
  // -1 (the default) means the platform default; the frame loop then runs at 60.
  static int targetFrameRate();
  static void set_targetFrameRate(int fps);
  static std::string version();  // "1.0.0" by default
  static void set_version(std::string version);
  static std::string productName();
  static void set_productName(std::string name);
  static bool isPlaying();
  static void set_isPlaying(bool playing);
  static constexpr bool isEditor() { return false; }

  // Asks the frame loop to stop after the current frame.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();
  static void ResetQuit();

  // Folder for saves and prefs: "data" under the working directory unless set. Writers create it.
  static std::string persistentDataPath();
  // An empty path is refused. A different folder makes PlayerPrefs reload from it
  // (unsaved prefs changes are dropped).
  static void SetDataFolder(const std::filesystem::path& folder);
  // Authored assets: GAME_ASSETS_DIR when the build defines it, else "assets".
  static std::string assetsPath();
  static void SetAssetsPath(const std::filesystem::path& folder);
  // Read-only files shipped beside the assets: "StreamingAssets" under assetsPath.
  static std::string streamingAssetsPath();

  // Headless: nothing is opened; the address is logged and recorded. Only http and https addresses
  // without spaces or control characters are taken; anything else is a logged error and recorded not.
  // Returns whether the address was taken.
  static bool OpenURL(std::string_view url);
  static std::vector<std::string> openedURLs();
  static void ClearOpenedURLs();
};

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int width();  // 1920 by default
  static int height();  // 1080 by default
  static bool fullScreen();
  static void set_fullScreen(bool fullScreen);
  // Non-positive sizes are refused with a warning.
  static void SetResolution(int width, int height, bool fullScreen);
  static float dpi();  // 96
  // The part of the screen clear of notches and rounded corners: the whole screen unless set.
  static Rect safeArea();
  // Sets a fixed safe area (a device's cut-outs, or a test); a non-positive size is refused with a warning.
  static void set_safeArea(const Rect& area);
  // The safe area follows the whole screen again.
  static void ResetSafeArea();
  static int sleepTimeout();  // SleepTimeout::SystemSetting by default
  static void set_sleepTimeout(int timeout);
};

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
 public:
  static bool visible();
  static void set_visible(bool visible);
  static CursorLockMode lockState();
  static void set_lockState(CursorLockMode mode);
};

}  // namespace engine
