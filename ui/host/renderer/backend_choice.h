#pragma once
// Which draw attempts a start makes, in which order, and which of them are
// guarded by start markers: from the setting `renderer`, the testing
// override (/renderer VALUE or QRV_RENDERER) and the failures remembered
// in the data folder. A guarded attempt's failure is remembered because
// the list still falls back after it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings/settings.h"
#include "ui/host/renderer/draw_attempt.h"

namespace harvel::ui::host {

enum class ChoiceWhy : std::uint8_t { Chosen = 0, Default = 1, Override = 2, HardwareFailed = 3, OpenGlUnfit = 4 };

struct BackendChoice {
    std::vector<DrawAttempt> attempts;
    std::vector<DrawAttempt> guarded;
    bool markers_on = true;
    ChoiceWhy why = ChoiceWhy::Default;

    bool operator==(const BackendChoice&) const = default;
};

// "renderer" after any leading '/' and '-' (any letter case) takes the next
// argument as the value; else QRV_RENDERER (`environment`). A value blank
// after trimming is none.
std::optional<std::string> requested_backend(std::span<const std::string> arguments, const char* environment);
std::optional<std::string> requested_backend(std::span<const std::string> arguments);

// The override's words: "gl", "opengl", "egl", "gles" draw with OpenGL ES;
// "d3d", "gpu", "dx12", "d3d12", "direct3d", "glx" with GLX on hardware;
// "warp", "software", "llvmpipe" with GLX in software; WORD-none (a
// hardware or software word) accepts no adapter, in off-screen runs only.
std::optional<DrawAttempt> parse_backend_name(std::string_view text, bool offscreen);

BackendChoice choose_backend(std::optional<model::Backend> setting, const std::optional<std::string>& requested,
                             const FailedFlags& failed, bool offscreen);

}  // namespace harvel::ui::host
