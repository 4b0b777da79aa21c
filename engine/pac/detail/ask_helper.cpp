// The conversation's loop on a script thread, held to the evaluation's
// outer deadline, and the texts for a helper that ended without answering.

#include "engine/pac/detail/ask_helper.h"

#include <sys/wait.h>

#include <asio/ip/address_v4.hpp>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/net/local_address.h"
#include "engine/pac/detail/helper_process.h"
#include "engine/pac/detail/script_lookup.h"
#include "engine/pac/pac_helper_protocol.h"

namespace harvel::engine::detail {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace field = pac_helper::field;

// Beyond the script's own limits: the helper's start and the time its
// watchdog takes to reach a looping script.
constexpr std::chrono::seconds helper_grace{5};

constexpr std::string_view past_time_text = "interrupted: the script ran past its time limit";

// The address toward a documentation address (192.0.2.1, never routed
// anywhere real): the one the default route leaves from.
std::string my_ip() {
    // Falls back to the loopback address when no local address is found or the one found is not
    // IPv4, so the script gets an address in either case.
    const auto local = local_address_toward(asio::ip::make_address_v4("192.0.2.1"));
    return local && local->is_v4() ? local->to_string() : "127.0.0.1";
}

// The environment's clock wins when one is set. The time travels as whole milliseconds since the
// epoch (1.5 s after it is 1500), the unit ParentLink::now rebuilds it from.
json now_of(const PacEnvironment& environment) {
    const PacTime time = environment.clock ? environment.clock() : system_pac_time();
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        time.now.time_since_epoch());
    return {{field::now_ms, since.count()}, {field::offset_s, time.local_offset.count()}};
}

// Both durations go as bare counts, which the helper's read_request takes as milliseconds. A key
// left out here would not fail there: the helper would run with its own default.
json request_of(const std::string& script, const PacAddress& address, const PacLimits& limits) {
    return {{field::script, script},
            {field::url, address.url},
            {field::host, address.host},
            {field::memory, limits.memory_bytes},
            {field::stack, limits.stack_bytes},
            {field::budget_ms, limits.budget.count()},
            {field::allowance_ms, limits.lookup_allowance.count()}};
}

// Takes a wait status, not an exit code: a helper that returned 1 gives "(exit 1)", one ended by a
// signal gives that signal's name.
std::string ended_text(int status) {
    if (WIFSIGNALED(status)) {
        return "the script's helper ended without an answer (" +
               std::string(strsignal(WTERMSIG(status))) + ")";
    }
    return "the script's helper ended without an answer (exit " +
           std::to_string(WEXITSTATUS(status)) + ")";
}

// Holds references to the helper and the environment, so both must outlive it.
class Conversation {
public:
    // Both limits count from `start`, not from the first line. With a budget of 10 s and an
    // allowance of 20 s, look-ups stop being waited for at 30 s and the helper is given up at 35
    // s.
    Conversation(HelperProcess& helper, const PacEnvironment& environment, Clock::time_point start)
        : helper_(helper),
          environment_(environment),
          lookup_cap_(start + environment.limits.budget + environment.limits.lookup_allowance),
          deadline_(lookup_cap_ + helper_grace) {}

    std::expected<std::string, std::string> run(const json& request,
                                                const std::atomic<bool>& cancelled) {
        pac_helper::LineReader reader(helper_.fd());
        if (!pac_helper::write_line(helper_.fd(), pac_helper::to_line(request)))
            return ended();
        for (;;) {
            // The same fixed deadline for each line: a helper that keeps asking questions gains no
            // time by it.
            auto line = reader.next(deadline_);
            if (!line) {
                if (line.error() == pac_helper::NoLine::TimedOut) {
                    helper_.kill();
                    return std::unexpected(std::string(past_time_text));
                }
                // A cancel kills the helper, which looks here like a helper that died by itself;
                // the flag tells the two apart.
                if (cancelled) return std::unexpected(std::string("cancelled"));
                return ended();
            }
            // Parsing without exceptions: malformed text yields a discarded value, which fails the
            // object check below.
            const json message = json::parse(*line, nullptr, false);
            if (!message.is_object())
                return std::unexpected(std::string("the script's helper said something unreadable"));
            if (const auto answer = message.find(field::answer);
                answer != message.end() && answer->is_string())
                return answer->get<std::string>();
            if (const auto error = message.find(field::error);
                error != message.end() && error->is_string())
                return std::unexpected(error->get<std::string>());
            // Neither an answer nor an error, so the line is taken as a question and the helper is
            // waiting for a reply.
            const json reply = answer_to(message, cancelled);
            if (!pac_helper::write_line(helper_.fd(), pac_helper::to_line(reply)))
                return cancelled ? std::unexpected(std::string("cancelled")) : ended();
        }
    }

private:
    json answer_to(const json& question, const std::atomic<bool>& cancelled) const {
        const std::string asked = question.value(field::ask, std::string());
        if (asked == pac_helper::ask_resolve) {
            const std::string host = question.value(field::host, std::string());
            // Waits only to the look-up cap, which lies before the reading deadline, so the helper
            // still has the grace to use an empty reply and finish.
            return {{field::text,
                     first_ipv4(host, environment_, lookup_cap_, [&] { return cancelled.load(); })}};
        }
        if (asked == pac_helper::ask_my_ip) return {{field::text, my_ip()}};
        if (asked == pac_helper::ask_now) return now_of(environment_);
        // An unknown question still gets a line back, or the helper would block on its read; it
        // takes the missing text as empty.
        return json::object();
    }

    // The kill comes first so that the wait cannot hang on a helper that closed its end but still
    // runs. One that has already exited keeps its own status.
    std::unexpected<std::string> ended() {
        helper_.kill();
        return std::unexpected(ended_text(helper_.wait()));
    }

    HelperProcess& helper_;
    const PacEnvironment& environment_;
    // Declared before `deadline_`, whose initializer reads it.
    Clock::time_point lookup_cap_;
    Clock::time_point deadline_;
};

}  // namespace

std::expected<std::string, std::string> ask_helper(const std::string& script,
                                                   const PacAddress& address,
                                                   const PacEnvironment& environment,
                                                   const CancellationToken& cancel) {
    // Taken before the spawn, so a slow start counts against the limits.
    const Clock::time_point start = Clock::now();
    auto helper = HelperProcess::start();
    if (!helper) {
        return std::unexpected("the script's helper could not start: " + helper.error());
    }
    // The cancelling thread may still run the hook as this returns: what it
    // touches is shared with it.
    struct Stopping {
        std::atomic<bool> cancelled{false};
        std::shared_ptr<HelperProcess> helper;
    };
    auto stopping = std::make_shared<Stopping>();
    // In place before the hook exists, since the hook uses the pointer unchecked.
    stopping->helper = std::move(*helper);
    const CancelHook stop(cancel, [stopping] {
        // Set before the kill and the wake-up: the conversation reads the flag once either one
        // rouses it, and would otherwise report a dead helper or go back to waiting.
        stopping->cancelled = true;
        stopping->helper->kill();
        // A thread waiting in first_ipv4 is not reading the socket, so the kill alone would not
        // rouse it.
        wake_lookups();
    });
    Conversation conversation(*stopping->helper, environment, start);
    return conversation.run(request_of(script, address, environment.limits), stopping->cancelled);
}

}  // namespace harvel::engine::detail
