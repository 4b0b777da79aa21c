#pragma once
// Setting the process up for one draw attempt before GLFW starts: the
// road its context takes, and for the software attempt the variables that
// make libglvnd pick Mesa and Mesa draw on the CPU. The user's own values
// of those variables are kept from the start, so a later attempt and a
// relaunched copy get back exactly what the user set.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/host/renderer/draw_attempt.h"
#include "ui/host/window/context_road.h"

namespace harvel::ui::host {

inline constexpr const char* software_variable = "LIBGL_ALWAYS_SOFTWARE";
inline constexpr const char* vendor_variable = "__GLX_VENDOR_LIBRARY_NAME";
inline constexpr const char* shader_cache_variable = "MESA_DISK_CACHE_SINGLE_FILE";

// Window thread, before GLFW is initialised for the attempt.
ContextRoad set_up_attempt(DrawAttempt attempt);

// "NAME=VALUE" entries for a relaunched copy: without QRV_RENDERER (a
// testing override does not carry over), with the two GL variables only
// as the user set them (`user_gl`: their "NAME=VALUE" at the start), and
// with QRV_DATA_DIR naming this run's data folder: the copy's only
// argument is "/updated", so a folder given with --data reaches it here.
std::vector<std::string> relaunch_environment(std::span<const std::string> environment,
                                              std::span<const std::string> user_gl,
                                              const std::optional<std::string>& data_folder);
// The two GL variables as the user started the process with them.
std::vector<std::string> user_gl_variables();

}  // namespace harvel::ui::host
