/*
 * Sends the application's messages to the monitor as frames over one socket, which the client
 * closes at its end. One-way messages go through send, while pings and dump requests go through
 * exchange, which holds the same mutex until the answer is read, so threads cannot take each
 * other's answers.
 */
#include "crash/monitor_client.h"

#include <unistd.h>

namespace harvel::crash {

MonitorClient::~MonitorClient() { ::close(socket_); }

// A failed send is dropped, so callers never learn of it.
void MonitorClient::send(std::uint32_t kind, std::string_view body) {
    const std::lock_guard lock(exchange_mutex_);
    (void)send_frame(socket_, kind, body);
}

bool MonitorClient::exchange(FrameKind kind, std::string_view body, FrameKind answer) {
    const std::lock_guard lock(exchange_mutex_);
    if (!send_frame(socket_, static_cast<std::uint32_t>(kind), body)) return false;
    // An answer of another kind counts as failure.
    return read_answer(socket_).kind == static_cast<std::uint32_t>(answer);
}

bool MonitorClient::ping_monitor() { return exchange(FrameKind::Ping, {}, FrameKind::Pong); }

bool MonitorClient::request_dump(const CrashContext& context) {
    const CrashContextBytes body = encode_crash_context(context);
    return exchange(FrameKind::DumpRequest, std::string_view(body.data(), body.size()), FrameKind::DumpDone);
}

void MonitorClient::send_session(const Session& session) {
    if (const auto body = write_session(session)) send(frame_kind_of(MessageKind::Session), *body);
}

void MonitorClient::send_panic(const Panic& panic) {
    if (const auto body = write_panic(panic)) send(frame_kind_of(MessageKind::Panic), *body);
    // The ping is a separate exchange, so another thread's frame may come between; it runs even
    // when no body could be written.
    ping_monitor();
}

void MonitorClient::send_freeze(const Freeze& freeze) {
    if (const auto body = write_freeze(freeze)) send(frame_kind_of(MessageKind::Freeze), *body);
    ping_monitor();
}

void MonitorClient::send_answers_again() { send(frame_kind_of(MessageKind::AnswersAgain), {}); }

void MonitorClient::send_closing() {
    send(frame_kind_of(MessageKind::Closing), {});
    ping_monitor();
}

void MonitorClient::send_app_state(const AppState& state) {
    // Held over comparing, sending and storing, so states go out in the order they are recorded.
    // It is taken before exchange_mutex_; taking them the other way round elsewhere could
    // deadlock.
    const std::lock_guard lock(app_state_mutex_);
    if (last_app_state_ == state) return;
    if (const auto body = write_app_state(state)) send(frame_kind_of(MessageKind::AppState), *body);
    last_app_state_ = state;
}

}  // namespace harvel::crash
