#pragma once
// Additions that wait for the user: a link or a request held while the
// duplicate question is open, and an address waiting for the "Download
// File Info" window. The window draws them; without one they only wait,
// and the end of the session turns their requests into rows.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/url.h"
#include "ipc/request.h"

namespace harvel::app {

struct HeldLink {
    engine::Url address;
    std::optional<engine::Login> login;
};

struct VideoRequest;
// A video pick held with whether it came from the browser's panel.
struct HeldVideo {
    std::shared_ptr<VideoRequest> request;
    bool from_outside = false;
};

using PendingAdd = std::variant<HeldLink, std::unique_ptr<ipc::IpcRequest>, HeldVideo>;

struct DuplicateQuestion {
    PendingAdd held;
    std::uint64_t existing = 0;
    std::string existing_name;  // the old row's name when asked
    bool shown = false;
    std::uint64_t choice = 1;  // the answer picked in the window, 1 to 3
};

// An address for the "Download File Info" window, with its request.
struct FileInfoWait {
    engine::Url address;
    std::optional<engine::Login> login;
    ipc::IpcRequest request;
    bool added = false;  // the window already made its row
    // The row the open window made and started early (`start_immediately`).
    std::optional<std::uint64_t> started_id = std::nullopt;
    // The row made, stopped, when an add that waits for its answer opened
    // the window: its asker hears "ok" once the list holds it, and the
    // window's answer starts, moves or drops it like an early-started one.
    std::optional<std::uint64_t> kept_id = std::nullopt;
};

}  // namespace harvel::app
