/*
 * Turns settings into the state the Options window edits, and that state back into settings.
 * `open_options_state` keeps two copies, `working` for the pages and `base` for later comparison,
 * and writes the numbers out as texts. `finish_options` reads those texts over a copy of `working`
 * and brings each into its range, so a half-typed number never has to be valid while the window is
 * open.
 */
#include "app/options/options_state.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "app/options/category_answers.h"
#include "app/options/cookie_choices.h"
#include "app/options/downloads_choices.h"
#include "app/options/remote_choices.h"
#include "i18n/whole_number.h"

namespace harvel::app::options {
namespace {

// A number too large for `Number` counts as unreadable instead of wrapping round: "5000000000"
// gives nothing for 32 bits, so the caller's fallback applies.
template <class Number>
std::optional<Number> number_in(const std::string& text) {
    const auto read = i18n::parse_whole_number(text);
    if (!read || *read > std::numeric_limits<Number>::max()) return std::nullopt;
    return static_cast<Number>(*read);
}

// The connection count as the Connection page may show it.
std::string connections_text_of(const model::Settings& settings) {
    // A stored 0 shows as 1, and a stored 64 shows as 32 unless many connections are on.
    const std::uint32_t cap = settings.many_connections ? 128 : 32;
    return std::to_string(std::clamp<std::uint32_t>(settings.max_connections, 1, cap));
}

}  // namespace

OptionsState open_options_state(const model::Settings& settings, OptionsSources sources) {
    OptionsState state;
    state.working = settings;
    state.base = settings;
    state.downloads_folder = std::move(sources.downloads_folder);
    state.portable = sources.portable;
    state.learned_host_limits = std::move(sources.learned_host_limits);
    state.wake = std::move(sources.wake);
    // The first key is the built-in General, selected.
    state.category_selected = 0;
    // Takes the half-built state, so the settings, the download folder and the selection are
    // filled in before it.
    state.category_folder_text = selected_folder_text(state);
    state.connections_text = connections_text_of(settings);
    state.limit_size_text = std::to_string(settings.limits_mb);
    state.minimum_size_text = std::to_string(settings.capture_min_kb);
    state.limit_hours_text = std::to_string(settings.limits_hours);
    state.remote_port_text = std::to_string(settings.remote_port);
    state.agent_automatic = agent_is_automatic(settings.user_agent);
    // Without the marker's lines yet, the guess so far; the lines, once
    // read, may still change it.
    take_cookie_guess(state, sources.extension_seen.value_or(std::vector<ipc::SeenExtension>{}));
    // Set after the guess, so this line has the last word: without the marker's lines it is false,
    // and `before_options_frame` goes on polling the slot.
    state.cookie_browser_settled = sources.extension_seen.has_value();
    return state;
}

model::Settings finish_options(const OptionsState& state) {
    model::Settings out = state.working;
    // Taken from the working copy, so switching many connections off in the window also lowers a
    // typed 100 to 32.
    const std::uint32_t cap = out.many_connections ? 128 : 32;
    if (const auto connections = number_in<std::uint32_t>(state.connections_text))
        out.max_connections = std::clamp<std::uint32_t>(*connections, 1, cap);
    else out.max_connections = 8;
    // Two different corrections: a text that is no number becomes 200, while a typed 0 becomes 1.
    // The hours below work the same way with 5.
    out.limits_mb = std::max<std::uint32_t>(number_in<std::uint32_t>(state.limit_size_text).value_or(200), 1);
    out.capture_min_kb = number_in<std::uint64_t>(state.minimum_size_text).value_or(0);
    out.limits_hours = std::max<std::uint32_t>(number_in<std::uint32_t>(state.limit_hours_text).value_or(5), 1);
    out.remote_port = remote_port_rule(state.remote_port_text, state.base.remote_port);
    return out;
}

std::size_t page_index(std::uint64_t page) {
    // Places differ from page values: page 11 is at place 5, and page 5 at place 6.
    const auto* found = std::ranges::find(page_order, page);
    return found == std::end(page_order) ? 0 : static_cast<std::size_t>(found - std::begin(page_order));
}

}  // namespace harvel::app::options
