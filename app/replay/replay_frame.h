// The frame of a replay: 1/60 s unless the file says otherwise. The replay
// tool, the input recorder, the level tools and the soak bot all step by it,
// so that what one of them plays another plays the same.
#pragma once

namespace app {

inline constexpr float kReplayFrameSeconds = 1.f / 60.f;

}  // namespace app
