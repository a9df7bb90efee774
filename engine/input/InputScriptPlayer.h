#pragma once
// Plays an input script into the devices. Time zero is the call to Start (unscaled time); an event at
// time t is fed in the first input update at or after t, i.e. in the frame whose Update first sees
// t seconds elapsed (at 60 fps an event at 0.5 s arrives in the 30th frame after Start).
// Devices the script names are added at Start (a device whose first line is "connect" is added then).
#include "engine/input/InputScript.h"

namespace engine {

class InputDevice;

class InputScriptPlayer {
 public:
  // Replaces a script already playing.
  static void Start(InputScript script);
  static void Stop();
  // True until every event was fed.
  static bool playing();
  // Events fed so far.
  static size_t fedCount();
  // Seconds since Start (unscaled).
  static double elapsed();
  // The device the script calls e.g. "gamepad2"; null when not bound.
  static InputDevice* DeviceFor(std::string_view device, int index = 1);

  // Engine internals: the input update feeds due events; a world reset stops the script.
  static void Feed();
  static void ResetState();
};

}  // namespace engine
