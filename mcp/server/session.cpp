// The protocol's rules in the order a request meets them. Before the
// handshake only "ping", "initialize" and requests carrying both inline
// keys are served; afterwards a request's revision is its inline one or
// the negotiated one, and the stateless revision changes only "ping".

#include "mcp/server/session.h"

#include <asio/post.hpp>

#include "mcp/protocol/revisions.h"
#include "mcp/server/server_info.h"
#include "mcp/tools/answer_mapping.h"

namespace harvel::mcp {
namespace {

using Json = nlohmann::json;

// Takes a line through one gate after another: the stopped flag, JSON parsing, classification, the
// phase, the inline keys, and last the method table in dispatch(). The flags initialized_ and
// stateless_start_ choose between before_initialize() and running(). Only the io_context's thread
// changes session state; a tool call's exchange runs on the pool and comes back through a post to
// finish_call(). Once stopped_ is set, sends, late answers and the drain timer do nothing.
constexpr std::string_view meta_missing = "request _meta is missing or has malformed required fields: ";

Json tool_result(const ToolResult& result) {
    // A tool's failure travels as an ordinary result with "isError" true; JSON-RPC errors are kept
    // for requests that never reach a tool's exchange.
    return {{"content", Json::array({{{"type", "text"}, {"text", result.text}}})}, {"isError", result.is_error}};
}

std::string missing_keys(const InlineKeys& keys) {
    std::string text(meta_missing);
    for (std::size_t at = 0; at < keys.missing.size(); ++at) {
        if (at > 0) text += ", ";
        text += keys.missing[at];
    }
    return text;
}

Json unsupported_revision(const RpcRequest& request, const std::string& revision) {
    return error_message(request.id, rpc_code::unsupported_revision, "Unsupported protocol version",
                         Json{{"requested", revision}, {"supported", known_revisions_json()}});
}

// The empty answers of what this server does not hold.
std::optional<Json> empty_listing(std::string_view method) {
    if (method == "prompts/list") return Json{{"prompts", Json::array()}};
    if (method == "resources/list") return Json{{"resources", Json::array()}};
    if (method == "resources/templates/list") return Json{{"resourceTemplates", Json::array()}};
    if (method == "completion/complete") return Json{{"completion", {{"values", Json::array()}}}};
    return std::nullopt;
}

}  // namespace

McpSession::McpSession(asio::io_context& io, BlockingPool& blocking, LineWriter& writer, ToolRouter router,
                       RequestSender sender)
    : io_(io), blocking_(blocking), writer_(writer), router_(std::move(router)), sender_(std::move(sender)),
      drain_timer_(io) {}

void McpSession::on_line(std::string line) {
    // Lines already posted to the io_context can still arrive after the session has stopped, so
    // each entry point checks again.
    if (stopped_ || input_ended_) return;
    auto value = parse_line(line);
    if (!value) {
        // No id can be read from a line that is not JSON.
        send(error_message(nullptr, rpc_code::parse_error, "Parse error"));
        return;
    }
    handle(classify(std::move(*value)));
}

void McpSession::on_too_long_line() {
    if (stopped_ || input_ended_) return;
    send(error_message(nullptr, rpc_code::invalid_request, "Invalid request: the line is longer than 16 MiB"));
}

void McpSession::handle(RpcMessage message) {
    if (auto* invalid = std::get_if<RpcInvalid>(&message)) {
        send(error_message(invalid->id, rpc_code::invalid_request, "Invalid request"));
        return;
    }
    // Either way of starting is enough, and neither flag is ever cleared.
    const bool started = initialized_ || stateless_start_;
    if (auto* request = std::get_if<RpcRequest>(&message)) {
        if (started) {
            running(std::move(*request));
        } else {
            before_initialize(std::move(*request));
        }
        return;
    }
    // Before the start, a notification or a response ends the whole session as a failure, while an
    // invalid message above only gets an error answer.
    if (!started) {
        if (auto* notification = std::get_if<RpcNotification>(&message)) {
            fail("expected an initialize request, got the notification " + notification->method);
        } else {
            fail("expected an initialize request, got a response");
        }
        return;
    }
    // Once started, responses and other notifications are ignored without an answer.
    if (auto* notification = std::get_if<RpcNotification>(&message)) {
        if (notification->method == "notifications/cancelled") cancel(notification->params);
    }
}

void McpSession::before_initialize(RpcRequest request) {
    if (request.method == "ping") {
        send(result_message(request.id, Json::object()));
        return;
    }
    if (request.method == "initialize") {
        answer_initialize(request);
        return;
    }
    const InlineKeys keys = inline_keys(request.params);
    if (!keys.missing.empty()) {
        send(error_message(request.id, rpc_code::invalid_params, missing_keys(keys)));
        return;
    }
    // Dereferencing is sound only after the check above: a revision that is absent or not a text
    // is listed in missing.
    if (!is_known_revision(*keys.revision)) {
        send(unsupported_revision(request, *keys.revision));
        return;
    }
    // A discovery request leaves the phase open, so the client can still choose the handshake
    // afterwards. Any other method starts the session here, even one that dispatch() then reports
    // as not found.
    if (request.method != "server/discover") stateless_start_ = true;
    dispatch(std::move(request), true);
}

void McpSession::running(RpcRequest request) {
    if (request.method == "initialize") {
        answer_initialize(request);
        return;
    }
    const InlineKeys keys = inline_keys(request.params);
    // An unknown revision is refused even when the capabilities key is missing too; before the
    // start, missing keys are reported first.
    if (keys.revision && !is_known_revision(*keys.revision)) {
        send(unsupported_revision(request, *keys.revision));
        return;
    }
    // After a handshake, a request with inline "2025-06-18" and no capabilities key passes, but
    // one with "2026-07-28" needs both keys. Dates written year first sort correctly as text.
    const bool needs_keys =
        request.method == "server/discover" || stateless_start_ || (keys.revision && *keys.revision >= stateless_revision);
    if (needs_keys && !keys.missing.empty()) {
        send(error_message(request.id, rpc_code::invalid_params, missing_keys(keys)));
        return;
    }
    // Without an inline revision the negotiated one counts. The empty fallback sorts before every
    // date, so it can't turn a request stateless.
    const std::string& revision = keys.revision ? *keys.revision : negotiated_.value_or(std::string());
    dispatch(std::move(request), needs_keys || revision >= stateless_revision);
}

void McpSession::dispatch(RpcRequest request, bool stateless) {
    const std::string& method = request.method;
    if (method == "ping") {
        if (stateless) {
            send(error_message(request.id, rpc_code::method_not_found, method));
        } else {
            send(result_message(request.id, Json::object()));
        }
    } else if (method == "server/discover") {
        send(result_message(request.id, discover_result()));
    } else if (method == "tools/list") {
        send(result_message(request.id, Json{{"tools", router_.descriptors()}}));
    } else if (method == "tools/call") {
        call_tool(request);
    } else if (auto listing = empty_listing(method)) {
        send(result_message(request.id, std::move(*listing)));
    } else {
        send(error_message(request.id, rpc_code::method_not_found, method));
    }
}

void McpSession::answer_initialize(const RpcRequest& request) {
    auto asked = request.params.find("protocolVersion");
    // An absent version is passed on as null. Asking for "2026-07-28" yields "2025-11-25", the
    // newest with a handshake. A repeated "initialize" replaces the earlier choice.
    negotiated_ = negotiated_revision(asked == request.params.end() ? Json() : *asked);
    initialized_ = true;
    send(result_message(request.id, mcp_server_info(*negotiated_)));
}

void McpSession::call_tool(const RpcRequest& request) {
    auto name = request.params.find("name");
    // The type test comes first because get_ref throws when the name isn't a string.
    const ToolRoute* route =
        name != request.params.end() && name->is_string() ? router_.find(name->get_ref<const std::string&>()) : nullptr;
    if (!route) {
        send(error_message(request.id, rpc_code::invalid_params, "tool not found"));
        return;
    }
    auto arguments = request.params.find("arguments");
    ToolStart start = route->start(arguments == request.params.end() ? Json() : *arguments);
    if (!start) {
        send(result_message(request.id, tool_result(start.error())));
        return;
    }
    // Every request says it comes from here: the app answers each one, the
    // automation switch covers them all, and adds save only into the
    // download folders.
    start->request.client = std::string(ipc::client_mcp);
    // Calls are keyed by a serial rather than the request id, since a client may repeat an id; a
    // late answer then can't be taken for another call's.
    const std::uint64_t serial = next_serial_++;
    in_progress_.emplace(serial, request.id);
    // The task gets its own copy of the sender and uses the session only to post back. It holds a
    // bare this, so the pool must be stopped before the session is destroyed, as serve() does.
    asio::post(blocking_.executor(), [this, serial, sender = sender_, plan = std::move(*start)]() mutable {
        ToolResult result;
        // An exception leaving this task would escape the pool thread's run() and end the program,
        // so it becomes a failed tool result.
        try {
            auto mapped = mcp_ipc_error_text((*sender)(plan.request));
            result = mapped ? plan.finish(std::move(*mapped)) : ToolResult{std::move(mapped.error()), true};
        } catch (const std::exception& error) {
            result = ToolResult{std::string("the blocking task failed: ") + error.what(), true};
        }
        // in_progress_ and the writer are used without a lock, so the result has to return to the
        // protocol thread first.
        asio::post(io_, [this, serial, result = std::move(result)]() mutable { finish_call(serial, std::move(result)); });
    });
}

void McpSession::finish_call(std::uint64_t serial, ToolResult result) {
    auto call = in_progress_.find(serial);
    if (call == in_progress_.end() || stopped_) return;  // cancelled, or too late
    // The id is moved out before its entry is erased, and the entry goes before end_if_drained()
    // looks for an empty map.
    const Json id = std::move(call->second);
    in_progress_.erase(call);
    send(result_message(id, tool_result(result)));
    end_if_drained();
}

void McpSession::cancel(const Json& params) {
    auto id = params.find("requestId");
    if (id == params.end()) return;
    // Cancelling only forgets the call: the exchange runs on and finish_call() drops its result.
    // Ids compare as JSON, so 7 doesn't cancel "7".
    std::erase_if(in_progress_, [&](const auto& call) { return call.second == *id; });
    end_if_drained();
}

void McpSession::on_end_of_input() {
    if (stopped_) return;
    input_ended_ = true;
    if (!initialized_ && !stateless_start_) {
        fail("the input closed while waiting for the initialize request");
        return;
    }
    if (in_progress_.empty()) {
        end_if_drained();
        return;
    }
    // When the limit passes, the session stops without a failure text and the exit status stays 0,
    // though some calls went unanswered. It doesn't bound blocking.stop(), which still joins
    // exchanges in hand.
    drain_timer_.expires_after(drain_limit);
    drain_timer_.async_wait([this](std::error_code error) {
        // Cancelling the timer reports an error here; stopped_ covers an expiry that was already
        // queued at that moment.
        if (error || stopped_) return;
        stopped_ = true;
        io_.stop();
    });
}

void McpSession::end_if_drained() {
    if (!input_ended_ || !in_progress_.empty() || stopped_) return;
    stopped_ = true;
    drain_timer_.cancel();
    io_.stop();
}

void McpSession::send(const Json& message) {
    if (stopped_) return;
    // A failed write ends the session through fail(), so callers may carry on after send() without
    // checking.
    if (!writer_.write(message)) fail(writer_.failure());
}

void McpSession::fail(std::string description) {
    // The first failure is the one reported; later ones don't overwrite it.
    if (stopped_) return;
    failure_ = std::move(description);
    stopped_ = true;
    drain_timer_.cancel();
    io_.stop();
}

}  // namespace harvel::mcp
