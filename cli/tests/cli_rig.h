#pragma once
// What the tests of `get` and `resume` share: the built harvel-cli (or
// harvel --cli) run against a loopback server with a generated file, its
// output (standard output and error together) and its exit code.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"

namespace harvel::cli::rig {

using Args = std::vector<std::string>;

// A safety net for a program that hangs, not a measure of speed.
inline constexpr auto run_limit = std::chrono::minutes(3);

inline constexpr std::uint64_t seed = 7;
inline constexpr std::uint64_t file_size = 1'500'000;

struct Ran {
    int code = -1;
    std::string output;  // standard output and error, as written
};

std::vector<std::string> lines_of(const std::string& text);
std::string sha256_of(const std::filesystem::path& file);
// The digest of the served file.
std::string source_sha256();

// The processes whose command line holds `word` ("--cli=123").
std::vector<int> processes_with_argument(const std::string& word);

// What the server does to every request, changed while it runs.
struct ServerKnobs {
    // Bytes per second of every answer, 0 unthrottled.
    std::atomic<std::uint64_t> rate{0};
    // When set, requests without this "Authorization" value get 401.
    std::string authorization;
};

class CliRig : public ::testing::Test {
protected:
    // Serves the generated file at /file.bin, as the knobs say.
    void SetUp() override;

    // harvel-cli with these arguments.
    harvel::testing::ChildProcess spawn(Args args);
    // The program `args[0]` started from the working folder `where`.
    harvel::testing::ChildProcess spawn_in(const std::filesystem::path& where, Args args);
    harvel::testing::ChildProcess spawn_program(Args args);
    Ran finish(harvel::testing::ChildProcess& child);
    Ran run(Args args);
    Ran run_in(const std::filesystem::path& folder, Args args);
    // Until the program's output holds `text`; false when it ended first.
    bool wait_for_output(harvel::testing::ChildProcess& child, const std::string& text);
    // Until `path` exists; false when the program ended first.
    bool wait_for_file(harvel::testing::ChildProcess& child, const std::filesystem::path& path);

    harvel::testing::TempFolder folder;
    harvel::testing::TempFolder logs;
    std::filesystem::path log = logs.path() / "output";
    std::unique_ptr<harvel::testing::HttpServer> server;
    std::shared_ptr<ServerKnobs> knobs = std::make_shared<ServerKnobs>();
};

}  // namespace harvel::cli::rig
