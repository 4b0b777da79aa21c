/*
 * Turns the user's setting, an explicit request and the flags of earlier failures into an ordered
 * list of draw attempts. A request that parses decides alone; otherwise the setting and the flags
 * pick the list, and guarded_of then marks the attempts in it to be guarded. The reason is
 * returned along with the list.
 */
#include "ui/host/renderer/backend_choice.h"

#include <algorithm>
#include <cstdlib>

#include "i18n/text_pieces.h"
#include "logging/logger.h"

namespace harvel::ui::host {
namespace {

using enum DrawAttempt;

// Expects a trimmed, lower-case word; parse_backend_name sees to both.
std::optional<DrawAttempt> plain_word(std::string_view word) {
    for (std::string_view name : {"gl", "opengl", "egl", "gles"}) {
        if (word == name) return OpenGl;
    }
    for (std::string_view name : {"d3d", "gpu", "dx12", "d3d12", "direct3d", "glx"}) {
        if (word == name) return Hardware;
    }
    for (std::string_view name : {"warp", "software", "llvmpipe"}) {
        if (word == name) return Software;
    }
    return std::nullopt;
}

// An attempt is guarded when the list still falls back after it.
std::vector<DrawAttempt> guarded_of(const std::vector<DrawAttempt>& attempts, const FailedFlags& failed) {
    const auto opengl = std::ranges::find(attempts, OpenGl);
    if (opengl == attempts.end()) return {};
    std::vector<DrawAttempt> guarded;
    for (auto at = attempts.begin(); at != attempts.end(); ++at) {
        // Any is not guarded, even ahead of OpenGL: {Any, OpenGl} yields nothing.
        if ((*at == Hardware || *at == Software) && at < opengl) guarded.push_back(*at);
        // {Hardware, OpenGl, Software} guards the first two. Once failed[2] is set OpenGL is no
        // longer guarded, and only Hardware remains.
        if (*at == OpenGl && !failed[2] &&
            std::any_of(at + 1, attempts.end(), [](DrawAttempt later) { return later == Software || later == Any; })) {
            guarded.push_back(*at);
        }
    }
    return guarded;
}

}  // namespace

std::optional<std::string> requested_backend(std::span<const std::string> arguments, const char* environment) {
    std::optional<std::string> value;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        // Leading slashes and dashes are skipped in any number, so "/renderer" and "--Renderer"
        // both match; an argument made only of them, or an empty one, is passed over.
        const auto start = argument.find_first_not_of("/-");
        if (start == std::string_view::npos || i18n::ascii_lower(argument.substr(start)) != "renderer") continue;
        // As the last argument the option has no value, and the environment is asked instead. A
        // blank value that is given still shuts the environment out, and the result is no request.
        if (at + 1 < arguments.size()) value = arguments[at + 1];
        break;
    }
    if (!value && environment) value = environment;
    if (!value || i18n::trim_unicode_space(*value).empty()) return std::nullopt;
    return value;
}

std::optional<std::string> requested_backend(std::span<const std::string> arguments) {
    return requested_backend(arguments, std::getenv("QRV_RENDERER"));
}

std::optional<DrawAttempt> parse_backend_name(std::string_view text, bool offscreen) {
    const std::string word = i18n::ascii_lower(i18n::trim_unicode_space(text));
    constexpr std::string_view none_suffix = "-none";
    if (std::string_view(word).ends_with(none_suffix)) {
        const auto before = plain_word(std::string_view(word).substr(0, word.size() - none_suffix.size()));
        // "warp-none" gives None off-screen and is unknown otherwise; "gl-none" is unknown in both
        // cases.
        if (offscreen && (before == Hardware || before == Software)) return None;
        return std::nullopt;
    }
    return plain_word(word);
}

BackendChoice choose_backend(std::optional<model::Backend> setting, const std::optional<std::string>& requested,
                             const FailedFlags& failed, bool offscreen) {
    // A valid request ignores the setting and the failure flags, with markers off and nothing
    // guarded. An unknown name is logged and the normal choice goes on.
    if (requested) {
        if (const auto attempt = parse_backend_name(*requested, offscreen)) {
            BackendChoice choice{.attempts = {}, .guarded = {}, .markers_on = false, .why = ChoiceWhy::Override};
            // OpenGL falls back to any adapter, the rest fall back to OpenGL. None is listed first
            // in the same way: its adapter check refuses, so OpenGL comes next.
            choice.attempts = *attempt == OpenGl ? std::vector{OpenGl, Any} : std::vector{*attempt, OpenGl};
            return choice;
        }
        logging::logger("harvel::renderer")
            ->warn("unknown renderer \"{}\" (here: opengl, direct3d, software): not used", *requested);
    }
    // With failed[1] set as well, OpenGL is not held back: it keeps its place ahead of the
    // software attempt.
    const bool opengl_unfit = failed[2] && !failed[1];
    BackendChoice choice;
    if (setting == model::Backend::OpenGl) {
        if (opengl_unfit) {
            // Even an unfit OpenGL stays as the last resort. Any could land on hardware, so a
            // hardware failure narrows it to Software.
            choice.attempts = failed[0] ? std::vector{Software, OpenGl} : std::vector{Any, OpenGl};
            choice.why = ChoiceWhy::OpenGlUnfit;
        } else {
            choice.attempts = {OpenGl, Any};
            choice.why = ChoiceWhy::Chosen;
        }
    } else {
        // Without a setting the same lists apply as for Direct3d; only the reason differs.
        const ChoiceWhy wanted = setting == model::Backend::Direct3d ? ChoiceWhy::Chosen : ChoiceWhy::Default;
        // Both flags are tested together first, because either branch below alone would put the
        // other failed road back near the front.
        if (failed[0] && opengl_unfit) {
            choice.attempts = {Software, OpenGl};
            choice.why = ChoiceWhy::OpenGlUnfit;
        } else if (failed[0]) {
            choice.attempts = {OpenGl, Any};
            choice.why = ChoiceWhy::HardwareFailed;
        } else if (opengl_unfit) {
            choice.attempts = {Hardware, Software, OpenGl};
            choice.why = wanted;
        } else {
            choice.attempts = {Hardware, OpenGl, Software};
            choice.why = wanted;
        }
    }
    choice.markers_on = true;
    // Worked out last, since it depends on the final order of the attempts.
    choice.guarded = guarded_of(choice.attempts, failed);
    return choice;
}

}  // namespace harvel::ui::host
