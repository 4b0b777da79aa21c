#pragma once
// The watch over one guarded attempt: a thread that, while no first frame
// has come and no newer attempt has begun, looks every 100 ms at the time
// the window thread spent outside our own code. At 10 s the driver is
// taken for hung or drawing nothing: the failure is recorded, the start
// marker goes, and a fresh copy starts on another renderer.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace harvel::ui::host {

inline constexpr std::chrono::seconds first_frame_limit{10};

// Each attempt's number; a watch ends once a newer one begins.
std::uint64_t begin_attempt_number();

// "GLX drew no first frame within 10 s (14 s after start)".
std::string no_first_frame_text(std::size_t slot, std::chrono::seconds after_start);

// Starts the detached thread "first frame watch"; one that can't be
// started leaves the attempt unwatched.
void watch_first_frame(std::size_t slot, std::uint64_t attempt, std::optional<std::filesystem::path> folder);

}  // namespace harvel::ui::host
