// The process started is not remembered: once the relay answers, harvel
// runs on by itself, and the next message may start it again when it is
// still not listening.

#include "nmhost/relay.h"

#include <thread>

#include "nmhost/app_start.h"
#include "nmhost/program_place.h"

namespace harvel::nmhost {

namespace {

constexpr std::string_view did_not_start = "Harvel did not start";

// Taken or refused; none when the program is not running.
std::optional<Answer> answer_of(const std::expected<void, ipc::IpcSendError>& sent) {
    if (sent) return Answer::accepted();
    if (sent.error().kind == ipc::IpcSendError::Kind::NotRunning) return std::nullopt;
    const std::string& text = sent.error().text;
    return refusal(text.starts_with("too-large") ? why_too_large : why_refused, text);
}

Answer wait_for_start(const ipc::IpcRequest& request, const ipc::Client& client, pid_t child) {
    const auto started = std::chrono::steady_clock::now();
    // The first look that sees the child ended reaps it; later looks could
    // no longer tell.
    bool ended = false;
    for (;;) {
        const auto waited = std::chrono::steady_clock::now() - started;
        if (waited >= start_limit) break;
        std::this_thread::sleep_for(attempt_pause);
        if (auto answer = answer_of(client.send_expect_ok(request))) return *answer;
        ended = ended || child_state(child) == ChildState::Ended;
        if (ended && std::chrono::steady_clock::now() - started > ended_grace) break;
    }
    return refusal(why_not_running, did_not_start);
}

}  // namespace

RelayPlace RelayPlace::of_this_host() { return RelayPlace{ipc::Client::of_data_dir(), program_folder()}; }

ipc::IpcRequest host_request(ipc::IpcRequest request) {
    request.dir.reset();
    request.later = false;
    request.query.reset();
    request.api.reset();
    request.action.reset();
    request.pair = false;
    request.client.reset();
    return request;
}

Answer relay_request(const ipc::IpcRequest& asked, const RelayPlace& place) {
    const ipc::IpcRequest request = host_request(asked);
    if (auto answer = answer_of(place.client.send_expect_ok(request))) return *answer;
    if (!place.host_folder) return refusal(why_not_running, place.host_folder.error());
    auto child = start_detached(program_to_start(*place.host_folder));
    if (!child) return refusal(why_not_running, child.error());
    return wait_for_start(request, place.client, *child);
}

Answer nmhost_start_app(const ipc::IpcRequest& request) { return relay_request(request, RelayPlace::of_this_host()); }

}  // namespace harvel::nmhost
