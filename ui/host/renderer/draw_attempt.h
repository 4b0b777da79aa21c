#pragma once
// The ways the window can be drawn, in the order a start tries them, and
// why a start with one failed. One renderer over two context roads: the
// "Direct3D" attempts of the stored names are the GLX road (hardware, or
// Mesa's llvmpipe as the software one), the "OpenGL" attempt is OpenGL ES
// through EGL. Stored words and marker names keep their historical names
// (earlier runs and the crash monitor read them); texts use display names.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::ui::host {

enum class DrawAttempt : std::uint8_t { Hardware = 0, Software = 1, Any = 2, None = 3, OpenGl = 255 };

// "GLX", "GLX (software)", "OpenGL ES (EGL)".
std::string_view display_name(DrawAttempt attempt);
// The marker slot: 0 hardware, 1 software, 2 OpenGL ES; none for any and none.
std::optional<std::size_t> marker_slot(DrawAttempt attempt);
inline constexpr std::size_t slot_count = 3;
std::string_view slot_display_name(std::size_t slot);

enum class FailureReason : std::uint8_t { NoAdapter, NoFirstFrame, EndedEarly, LostTwice, TooOld, FrozeInDriver, Other };

// "NoAdapter" ...: how log lines show it.
std::string_view reason_name(FailureReason reason);
// "no-adapter" ...: how failure records store it.
std::string_view stored_reason_name(FailureReason reason);
std::optional<FailureReason> reason_from_stored(std::string_view stored);

using FailedFlags = std::array<bool, slot_count>;

}  // namespace harvel::ui::host
