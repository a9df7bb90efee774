#pragma once

namespace app {

// Loads the project's layer table and registers every game subsystem's types and load hooks.
void RegisterGameTypes();

}  // namespace app
