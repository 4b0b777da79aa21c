// The rig's loopback server with its knobs (a rate, a login it asks for), the
// program run and waited on with a limit, and a search of /proc by argument.

#include "cli/tests/cli_rig.h"

#include <algorithm>
#include <thread>

#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/process_list.h"

namespace harvel::cli::rig {

namespace fs = std::filesystem;

// Cuts at each newline and drops it. Empty lines in the middle are kept, but a final newline adds
// no empty last line: "a\n\nb\n" gives "a", "" and "b". Text after the last newline counts as a
// line too.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string sha256_of(const fs::path& file) {
    return harvel::testing::to_hex(harvel::testing::digest_of(harvel::testing::DigestAlgo::Sha256,
                                                              harvel::testing::read_file(file)));
}

// Computed from the same seed and size that SetUp serves, so a finished download can be checked
// without a reference copy on disk.
std::string source_sha256() {
    return harvel::testing::to_hex(harvel::testing::generated_sha256(seed, file_size));
}

// An argument has to equal the word as a whole: "--cli=12" does not find a process started with
// "--cli=123".
std::vector<int> processes_with_argument(const std::string& word) {
    std::vector<int> found;
    for (const harvel::testing::SeenProcess& process : harvel::testing::processes_now()) {
        const std::vector<std::string> arguments = process.arguments();
        if (std::ranges::find(arguments, word) != arguments.end()) found.push_back(process.pid);
    }
    return found;
}

void CliRig::SetUp() {
    auto started = harvel::testing::HttpServer::start();
    ASSERT_TRUE(started) << started.error().message();
    server = std::move(*started);
    server->put("/file.bin", harvel::testing::Body::generated(seed, file_size));
    // The hook holds its own share of the knobs, so a test can change the rate after SetUp and
    // later requests see it. A rate of 0 leaves the route's own rate as it was.
    server->set_request_hook([knobs = knobs](const harvel::testing::RequestContext& request,
                                             harvel::testing::RouteOptions& answer) {
        if (const std::uint64_t rate = knobs->rate.load(); rate != 0) answer.rate = rate;
        if (knobs->authorization.empty()) return;
        if (request.head.header("Authorization") != knobs->authorization) {
            answer.status = 401;
            answer.extra_headers.push_back({"WWW-Authenticate", "Basic realm=\"files\""});
        }
    });
}

harvel::testing::ChildProcess CliRig::spawn(Args args) {
    args.insert(args.begin(), HARVEL_CLI_PROGRAM);
    return spawn_program(std::move(args));
}

harvel::testing::ChildProcess CliRig::spawn_in(const fs::path& where, Args args) {
    // env changes the folder and then becomes the program, same process.
    args.insert(args.begin(), {"/usr/bin/env", "-C", where.string()});
    return spawn_program(std::move(args));
}

harvel::testing::ChildProcess CliRig::spawn_program(Args args) {
    auto child = harvel::testing::ChildProcess::spawn(std::move(args), log);
    EXPECT_TRUE(child) << child.error();
    return std::move(*child);
}

// A child still running after the limit fails the test and reports code -1. The log is removed
// once read, so that a later wait_for_output cannot match text of this run. All children write to
// the same log path, so finish one before spawning the next.
Ran CliRig::finish(harvel::testing::ChildProcess& child) {
    const std::optional<int> code = child.wait_for_exit(run_limit);
    EXPECT_TRUE(code) << "still running: " << harvel::testing::read_file(log);
    Ran ran{code.value_or(-1), harvel::testing::read_file(log)};
    fs::remove(log);
    return ran;
}

Ran CliRig::run(Args args) {
    auto child = spawn(std::move(args));
    return finish(child);
}

Ran CliRig::run_in(const fs::path& where, Args args) {
    auto child = spawn_in(where, std::move(args));
    return finish(child);
}

namespace {

// Polls every 5 ms, and also gives up with false once run_limit has passed. The condition is
// tested before the child's state, so a program that has already exited still counts when its text
// or file is there at the first look.
bool wait_while_running(harvel::testing::ChildProcess& child, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + run_limit;
    while (!done()) {
        if (!child.running() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

// The whole log is read again on every poll, so text written before the call counts as well.
bool CliRig::wait_for_output(harvel::testing::ChildProcess& child, const std::string& text) {
    return wait_while_running(
        child, [&] { return harvel::testing::read_file(log).find(text) != std::string::npos; });
}

bool CliRig::wait_for_file(harvel::testing::ChildProcess& child, const fs::path& path) {
    return wait_while_running(child, [&] { return fs::exists(path); });
}

}  // namespace harvel::cli::rig
