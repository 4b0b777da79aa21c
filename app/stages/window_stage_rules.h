#pragma once
// Rules of two frame stages that run only with a window, kept apart from
// the window so that they are tested without one: when the update check is
// due, and which text seen on the clipboard becomes a download.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ipc/request.h"
#include "model/settings/settings.h"

namespace harvel::app {

// First 5 whole seconds after the start, then once a day; never while a
// check runs or with checks off. Times are local Unix seconds.
inline constexpr std::int64_t first_update_check_after = 5;
inline constexpr std::int64_t update_check_every = 86'400;

struct UpdateCheckTimes {
    bool checked_this_run = false;
    bool running = false;
    std::int64_t started = 0;       // when the App started
    std::int64_t last_checked = 0;  // the `update_checked` setting
};

bool update_check_due(const UpdateCheckTimes& times, bool update_check_on, std::int64_t now);

// The request the watched clipboard's text becomes: a text without white
// space that is an address the engine downloads and whose file name has a
// type the user's capture list takes. None otherwise.
std::optional<ipc::IpcRequest> clipboard_request(std::string_view text, const model::Settings& settings);

}  // namespace harvel::app
