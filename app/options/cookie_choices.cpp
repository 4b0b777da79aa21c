#include "app/options/cookie_choices.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/network/cookie_browser.h"

namespace harvel::app::options {
namespace {

// The names the extension reports its browser by, and their keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> seen_names{{
    {"Opera", "opera"},
    {"Apple Safari", "safari"},
    {"Google Chrome", "chrome"},
    {"Brave Browser", "brave"},
    {"Microsoft Edge", "edge"},
    {"Mozilla Firefox", "firefox"},
}};

std::optional<std::size_t> index_of(std::span<const std::string> browsers, std::string_view key) {
    const auto found = std::ranges::find(browsers, key);
    if (found == browsers.end()) return std::nullopt;
    return static_cast<std::size_t>(found - browsers.begin());
}

std::optional<std::size_t> first_seen(std::span<const ipc::SeenExtension> seen, std::span<const std::string> browsers) {
    for (const ipc::SeenExtension& line : seen) {
        const auto* name =
            std::ranges::find_if(seen_names, [&](const auto& pair) { return pair.first == line.browser; });
        if (name == seen_names.end()) continue;
        if (auto index = index_of(browsers, name->second)) return index;
    }
    return std::nullopt;
}

}  // namespace

std::size_t guessed_cookie_browser(std::string_view video_cookies, std::span<const ipc::SeenExtension> seen,
                                   std::span<const std::string> browsers) {
    if (auto own = index_of(browsers, video_cookies)) return *own;
    return first_seen(seen, browsers).value_or(0);
}

void take_cookie_guess(OptionsState& state, std::span<const ipc::SeenExtension> seen) {
    if (std::exchange(state.cookie_browser_settled, true)) return;
    state.cookie_browser = guessed_cookie_browser(state.working.video_cookies, seen, model::cookie_browsers());
}

std::vector<std::string> cookie_browser_labels() {
    std::vector<std::string> labels;
    for (const std::string& key : model::cookie_browsers()) labels.push_back(model::cookie_browser_label(key));
    return labels;
}

std::size_t cookie_browser_shown(const OptionsState& state) {
    const std::size_t count = model::cookie_browsers().size();
    return count == 0 ? 0 : std::min(state.cookie_browser, count - 1);
}

bool cookies_from_browser(const model::Settings& working) { return !working.video_cookies.empty(); }

void act_on_cookies(OptionsState& state, const CookiesInput& input) {
    const std::vector<std::string> browsers = model::cookie_browsers();
    if (input.from_browser || input.picked) state.cookie_browser_settled = true;
    if (input.from_browser && !browsers.empty()) {
        state.working.video_cookies = *input.from_browser ? browsers[cookie_browser_shown(state)] : std::string();
    }
    if (input.picked && *input.picked < browsers.size()) {
        state.cookie_browser = *input.picked;
        state.working.video_cookies = browsers[*input.picked];
    }
    if (input.profile_folder) state.working.video_cookies_profile = *input.profile_folder;
}

CookieNote cookie_note(const model::Settings& working) {
    const std::string& key = working.video_cookies;
    if (!key.empty() && key != "firefox" && key != "safari")
        return {"Chrome, Edge and Brave may lock their cookies. Firefox works.", true};
    return {"Read on this computer only, and sent only to the video's site.", false};
}

}  // namespace harvel::app::options
