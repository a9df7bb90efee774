/*
 * Builds a gamepad's controls, tracks which pads are added and which one is current, and keeps the
 * rumble state. Two file-level variables hold the added pads and the current pad; OnAdded,
 * MakeCurrent, OnRemoved and the destructor keep them up to date, and the static getters
 * initialize the input system before reading them. Each rumble command is ignored unless the pad
 * is added; otherwise it updates the speeds or the pause flag first and then goes through Record,
 * which stores it and tells the listeners.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// Neither variable owns its pads, so a pad must be taken out of both before it is destroyed.
Gamepad* g_current = nullptr;
std::vector<Gamepad*> g_added;
}  // namespace

const char* HapticsCommandName(HapticsCommand::Kind kind) {
  switch (kind) {
    case HapticsCommand::Kind::SetMotorSpeeds: return "SetMotorSpeeds";
    case HapticsCommand::Kind::Pause: return "PauseHaptics";
    case HapticsCommand::Kind::Resume: return "ResumeHaptics";
    case HapticsCommand::Kind::Reset: return "ResetHaptics";
  }
  return "?";
}

Gamepad::Gamepad() : InputDevice("Gamepad") {
  // Aliases are further names for the same control, so "a" and "cross" both stand for buttonSouth.
  auto button = [this](const char* name, std::initializer_list<const char*> aliases = {}) {
    ButtonControl* b = AddControl<ButtonControl>(nullptr, name);
    for (const char* a : aliases) b->AddAlias(a);
    return b;
  };
  south_ = button("buttonSouth", {"a", "cross"});
  east_ = button("buttonEast", {"b", "circle"});
  west_ = button("buttonWest", {"x", "square"});
  north_ = button("buttonNorth", {"y", "triangle"});
  leftShoulder_ = button("leftShoulder");
  rightShoulder_ = button("rightShoulder");
  leftTrigger_ = button("leftTrigger");
  rightTrigger_ = button("rightTrigger");
  start_ = button("start");
  select_ = button("select");
  leftStickButton_ = button("leftStickPress");
  rightStickButton_ = button("rightStickPress");
  leftStick_ = AddControl<StickControl>(nullptr, "leftStick");
  rightStick_ = AddControl<StickControl>(nullptr, "rightStick");
  dpad_ = AddControl<DpadControl>(nullptr, "dpad");
}

// Repeats the cleanup of OnRemoved for a pad destroyed without being removed first. After a normal
// removal both steps do nothing.
Gamepad::~Gamepad() {
  if (g_current == this) g_current = nullptr;
  std::erase(g_added, this);
}

Gamepad* Gamepad::current() {
  InputSystem::EnsureInitialized();
  return g_current;
}

std::vector<Gamepad*> Gamepad::all() {
  InputSystem::EnsureInitialized();
  return g_added;
}

void Gamepad::MakeCurrent() {
  if (added()) g_current = this;
}

// The search keeps a pad from being listed twice. Adding does not make the pad current; that takes
// a call to MakeCurrent.
void Gamepad::OnAdded() {
  if (std::find(g_added.begin(), g_added.end(), this) == g_added.end()) g_added.push_back(this);
}

void Gamepad::OnRemoved() {
  std::erase(g_added, this);
  if (g_current == this) g_current = nullptr;
  // A pad that leaves stops rumbling.
  low_ = high_ = 0.f;
  // The state is cleared directly, not through ResetHaptics, so removal adds no entry to the
  // history and calls no listener.
  paused_ = false;
}

InputCallbackList<Gamepad&, const HapticsCommand&>& Gamepad::onHapticsCommand() {
  // Created on first use and never deleted, so it stays valid while other static objects are being
  // destroyed.
  static auto* list = new InputCallbackList<Gamepad&, const HapticsCommand&>("onHapticsCommand callbacks");
  return *list;
}

void Gamepad::Record(HapticsCommand::Kind kind, float low, float high) {
  HapticsCommand c;
  c.kind = kind;
  c.lowFrequency = low;
  c.highFrequency = high;
  c.time = Time::unscaledTimeAsDouble();
  c.frame = Time::frameCount();
  // Stored before the callbacks run, so a listener finds the command in the history. Listeners
  // receive the local copy, which stays valid even if one clears the history or issues another
  // command that makes the vector grow.
  history_.push_back(c);
  onHapticsCommand().Invoke(*this, c);
}

void Gamepad::SetMotorSpeeds(float lowFrequency, float highFrequency) {
  if (!added()) return;
  // Speeds end up between 0 and 1: 1.5 becomes 1 and -0.2 becomes 0. NaN and infinity become 0,
  // and NaN needs the separate test because std::clamp would let it through.
  auto clamp01 = [](float f) { return std::isfinite(f) ? std::clamp(f, 0.f, 1.f) : 0.f; };
  low_ = clamp01(lowFrequency);
  high_ = clamp01(highFrequency);
  Record(HapticsCommand::Kind::SetMotorSpeeds, low_, high_);
}

void Gamepad::PauseHaptics() {
  if (!added()) return;
  paused_ = true;
  // Records zeros because the motors go silent, while low_ and high_ keep their values. After
  // speeds of 0.5 and 1, a pause records 0 and 0, and the following resume records 0.5 and 1.
  Record(HapticsCommand::Kind::Pause, 0.f, 0.f);
}

void Gamepad::ResumeHaptics() {
  if (!added()) return;
  paused_ = false;
  Record(HapticsCommand::Kind::Resume, low_, high_);
}

void Gamepad::ResetHaptics() {
  if (!added()) return;
  low_ = high_ = 0.f;
  // Reset also ends a pause, so the next SetMotorSpeeds takes effect without a ResumeHaptics.
  paused_ = false;
  Record(HapticsCommand::Kind::Reset, 0.f, 0.f);
}

}  // namespace engine
