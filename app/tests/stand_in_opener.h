#pragma once
// A stand-in xdg-open put first on PATH for as long as it lives: each call
// leaves a file of its arguments, which `calls` reads back once enough came.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder.h"

namespace harvel::app::launch {

namespace fs = std::filesystem;

constexpr auto call_limit = std::chrono::seconds(30);

// Each call leaves one file: its arguments, each ended by a NUL byte.
constexpr const char* recording_opener = R"(#!/bin/sh
out="$(dirname "$0")/calls"
mkdir -p "$out"
for a in "$@"; do printf '%s\0' "$a"; done > "$out/.$$"
mv "$out/.$$" "$out/$$"
)";

class StandInOpener {
public:
    StandInOpener() {
        const fs::path program = folder_.write("xdg-open", recording_opener);
        fs::permissions(program, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (folder_.path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    // The argument vectors of the first `count` calls, in no fixed order.
    std::vector<std::vector<std::string>> calls(std::size_t count) const {
        const fs::path folder = folder_.path() / "calls";
        const auto until = std::chrono::steady_clock::now() + call_limit;
        while (found(folder) < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::vector<std::string>> calls;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string bytes = testing::read_file(entry.path());
            std::vector<std::string> arguments;
            for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
                arguments.push_back(bytes.substr(start, end - start));
            calls.push_back(std::move(arguments));
        }
        return calls;
    }
    const fs::path& folder() const { return folder_.path(); }

private:
    static std::size_t found(const fs::path& folder) {
        std::error_code error;
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (!entry.path().filename().string().starts_with(".")) ++count;
        return count;
    }
    testing::TempFolder folder_;
};

}  // namespace harvel::app::launch
