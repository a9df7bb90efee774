#pragma once

namespace app {

// Registers every game subsystem's types and load hooks.
void RegisterGameTypes();

}  // namespace app
