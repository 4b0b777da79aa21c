#pragma once
// One accepted connection of the automation channel, from its first byte to
// its answer: at most one hello and one request line, checked against the
// token and the limits, handed to the window thread, answered with one line.

#include <functional>
#include <string_view>

#include "ipc/request_channel.h"

namespace harvel::ipc {

// The answers the server itself gives; the window's own answers are JSON.
inline constexpr std::string_view answer_ok = "ok";
// An add the window asks its user about first: a stopped row holds it on
// the disk until the user answers, and goes if the user says no.
inline constexpr std::string_view answer_asked = "asked";
inline constexpr std::string_view answer_gone = "gone";
inline constexpr std::string_view answer_denied = "denied";
inline constexpr std::string_view answer_too_large = "too-large";
inline constexpr std::string_view answer_timeout = "timeout";
// Before the hello's proof, or in place of the answer: the listener had no
// room for the connection and carried nothing out.
inline constexpr std::string_view answer_busy = "busy";

// What the exchange tells the slot that holds the connection; either may
// be empty.
struct ConnectionNotes {
    std::function<void()> heard;  // the peer's first byte came
    // The peer proved the token; false when its connection was closed to
    // make room meanwhile, and its request is then dropped.
    std::function<bool()> proven;
};

// Runs the whole exchange on the calling thread. A peer that has not proved
// the token within 500 ms of its first byte, and 1 s of the connect, is
// dropped without an answer. The caller closes the stream afterwards; only
// a line over the limit half-closes it here.
void serve_connection(int stream, std::string_view token, const RequestSender& requests,
                      const Wake& wake, const ConnectionNotes& notes = {});

}  // namespace harvel::ipc
