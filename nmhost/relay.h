#pragma once
// The host's road to the running harvel: one request sent over the
// channel, harvel started and waited for when nothing answers, and the
// outcome turned into the extension's answer. The browser waits for the
// answer meanwhile, at most about 20 s.

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "ipc/client.h"
#include "ipc/request.h"
#include "nmhost/answer.h"

namespace harvel::nmhost {

// A started harvel has this long to take the request; one that has ended
// already still gets the grace, since a second instance hands over and
// quits.
inline constexpr std::chrono::seconds start_limit{20};
inline constexpr std::chrono::seconds ended_grace{5};
inline constexpr std::chrono::milliseconds attempt_pause{100};

// Where the relay sends and what it starts: the data folder's endpoint
// and the host's own folder, unless a caller names others.
struct RelayPlace {
    ipc::Client client = ipc::Client::of_data_dir();
    std::expected<std::filesystem::path, std::string> host_folder;

    static RelayPlace of_this_host();
};

Answer nmhost_start_app(const ipc::IpcRequest& request);
Answer relay_request(const ipc::IpcRequest& request, const RelayPlace& place);

// The request without the members a browser may never set (queries,
// actions, pairing, a folder, "later", an automation client's mark).
ipc::IpcRequest host_request(ipc::IpcRequest request);

}  // namespace harvel::nmhost
