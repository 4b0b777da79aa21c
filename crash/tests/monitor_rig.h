#pragma once
// The crash tests' one rig: this process's log in a folder of its own, the
// runtime folder the socket goes into, and the scripted monitor (a Python
// program) with its plan, its record of what it got, and its end.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "crash/monitor_client.h"
#include "testing/temp_folder.h"

namespace harvel::crash::test {

// This process logs into a folder kept until it ends (logging is set up
// once per process); the whole log text so far, flushed.
std::string test_log_text();

// An environment variable set (or unset, with none) until the end of the
// scope; the socket's folder is read from the environment at each start.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value);
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable();

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// XDG_RUNTIME_DIR set to a fresh private folder for one test.
class RuntimeFolder {
public:
    RuntimeFolder() : variable_("XDG_RUNTIME_DIR", folder_.path().string()) {}
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    harvel::testing::TempFolder folder_;
    ScopedVariable variable_;
};

struct Frame {
    std::uint32_t kind = 0;
    std::uint32_t length = 0;
    std::string body;
};

class ScriptedMonitor {
public:
    // `plan`: the script's plan words, one a line.
    explicit ScriptedMonitor(const std::vector<std::string>& plan);
    ~ScriptedMonitor();  // kills and reaps the script when it still runs

    static std::filesystem::path program();
    const std::filesystem::path& data() const { return data_.path(); }

    // What the script wrote of its start, once it has.
    nlohmann::json started(std::chrono::seconds limit = std::chrono::seconds(20));
    // The frames read so far, after at least `count` have arrived.
    std::vector<Frame> frames(std::size_t count = 0,
                              std::chrono::seconds limit = std::chrono::seconds(20));
    // Lets a withholding script answer.
    void release();
    // SIGKILL, as a crash of the monitor, and reaped.
    void kill();

private:
    harvel::testing::TempFolder data_;
    pid_t pid_ = -1;
};

// The monitor started as the application starts it: spawned, then awaited.
std::shared_ptr<MonitorClient> start_monitor(const std::filesystem::path& program,
                                             const std::filesystem::path& data_folder);

// Whether `pid` still exists, a zombie included.
bool process_exists(pid_t pid);

}  // namespace harvel::crash::test
