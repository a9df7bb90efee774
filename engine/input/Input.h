#pragma once
// The legacy input class, read from the same devices as the actions.
//
// Axes: "Horizontal" (a/d, left/right arrows, gamepad left stick x), "Vertical" (w/s, up/down arrows,
// left stick y), "Mouse X"/"Mouse Y" (mouse delta * 0.1), "Mouse ScrollWheel" (scroll y * 0.1).
// GetAxis smooths the keys (sensitivity 3, gravity 3, snap through zero); GetAxisRaw gives -1/0/1 for
// keys. The stronger of keys and stick wins. Unknown axis names log one error each and read 0.
// With simulateMouseWithTouches (default on), the primary touch also drives mouse button 0 and
// mousePosition.
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector.h"

namespace engine {

class Input {
 public:
  // 0 left, 1 right, 2 middle, 3 back, 4 forward.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels, origin bottom-left, z 0.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();

  static float GetAxis(std::string_view axisName);
  static float GetAxisRaw(std::string_view axisName);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // By control name ("space", "a", "leftShift"); an unknown name logs an error and reads false.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();
  // Zeroes the smoothed axes.
  static void ResetInputAxes();

  static int touchCount();
  // Index 0 is the primary touch; another index logs an error and gives an empty Touch.
  static Touch GetTouch(int index);
  static bool touchSupported();
  static bool simulateMouseWithTouches();
  static void set_simulateMouseWithTouches(bool on);

  // Engine internals: the input update advances the smoothed axes; a world reset clears them.
  static void UpdateAxes(float deltaTime);
  static void ResetState();
};

}  // namespace engine
