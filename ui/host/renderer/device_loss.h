#pragma once
// A graphics card lost under the GLX road: the first loss notes its time
// in the data folder (`direct3d-lost`, whole seconds since 1970) and a
// fresh copy starts; a second within 10 minutes is recorded "lost-twice"
// for the road's slot, so the copy passes over it. GLX reports a reset as
// reason "Unknown"; the off-screen test (`--show renderer-lost`) reports
// "Destroyed", which counts only when the test asked for it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::ui::host {

inline constexpr std::int64_t lost_twice_within_seconds = 600;

// The stored time (trimmed, an optional '+', digits) is less than 10
// minutes before `now`; a time ahead of `now` counts as 0 s ago.
bool lost_recently(std::string_view stored, std::int64_t now);

// Window thread. Returns only for a "Destroyed" nobody asked for.
void on_device_lost(std::string_view reason, std::string_view message,
                    const std::optional<std::filesystem::path>& folder);

// The off-screen test's loss: only while the window draws on GLX.
void renderer_lost_test(const std::optional<std::filesystem::path>& folder);

}  // namespace harvel::ui::host
