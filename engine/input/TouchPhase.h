#pragma once
// The phase of a touch, shared by the touchscreen device and the legacy Input's Touch.

namespace engine {

enum class TouchPhase { None, Began, Moved, Ended, Canceled, Stationary };

}  // namespace engine
