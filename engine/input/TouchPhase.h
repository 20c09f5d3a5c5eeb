#pragma once

namespace engine {

// What a touch did since the previous frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

} // namespace engine
