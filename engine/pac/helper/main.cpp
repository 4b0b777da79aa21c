// harvel-pac: evaluates one proxy script for the program that started it,
// in a process of its own so that the script's memory can be bounded as a
// whole. Started with the parent's process id; talks over descriptor 3.

#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/pac/helper/evaluate_script.h"
#include "engine/pac/helper/parent_link.h"

namespace {

using harvel::engine::detail::ParentLink;
using harvel::engine::detail::ScriptRequest;
using nlohmann::json;
namespace field = harvel::engine::pac_helper::field;

constexpr int usage_exit = 2;

std::optional<ScriptRequest> read_request(ParentLink& parent) {
    auto line = parent.request();
    if (!line) return std::nullopt;
    const json request = json::parse(*line, nullptr, false);
    if (!request.is_object()) return std::nullopt;
    ScriptRequest read;
    read.script = request.value(field::script, std::string());
    read.url = request.value(field::url, std::string());
    read.host = request.value(field::host, std::string());
    read.limits.memory_bytes = request.value(field::memory, read.limits.memory_bytes);
    read.limits.stack_bytes = request.value(field::stack, read.limits.stack_bytes);
    read.limits.budget =
        std::chrono::milliseconds(request.value(field::budget_ms, read.limits.budget.count()));
    read.limits.lookup_allowance = std::chrono::milliseconds(
        request.value(field::allowance_ms, read.limits.lookup_allowance.count()));
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("harvel-pac is started by harvel to run a proxy script\n", stderr);
        return usage_exit;
    }
    // Gone with the program: a script that loops must not outlive it. The
    // parent may already have gone before the signal was asked for.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(::getppid()) != argv[1]) return EXIT_FAILURE;

    // One allocator arena: each thread's own arena would reserve 64 MiB of
    // the bounded address space before it held anything.
    ::mallopt(M_ARENA_MAX, 1);
    ParentLink parent(harvel::engine::pac_helper::helper_fd);
    const auto request = read_request(parent);
    if (!request) return EXIT_FAILURE;
    auto answer = harvel::engine::detail::evaluate_script(*request, parent);
    const json last = answer ? json{{field::answer, *answer}} : json{{field::error, answer.error()}};
    const bool told = parent.finish(harvel::engine::pac_helper::to_line(last));
    // No clean-up: the script engine's threads and heap go with the process.
    ::_exit(told ? EXIT_SUCCESS : EXIT_FAILURE);
}
