/*
 * Lists processes by walking the numeric folders of /proc and reading each one's command line
 * whole. processes_now relies on process_file giving empty text for a process that cannot be read,
 * and arguments() later splits the stored bytes at their NULs.
 */
#include "testing/process_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace harvel::testing {

std::vector<std::string> SeenProcess::arguments() const {
    std::vector<std::string> found;
    for (std::size_t at = 0; at < command_line.size();) {
        // For "ls\0-l\0" the arguments start at 0 and 3, and the walk stops at 6. An empty
        // argument between two NULs is kept, and a last one without its NUL runs to the end.
        const std::size_t nul = command_line.find('\0', at);
        found.push_back(command_line.substr(at, nul - at));
        at = nul == std::string::npos ? command_line.size() : nul + 1;
    }
    return found;
}

std::string process_file(pid_t pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Drops the part already read, so a caller never takes half a file for a whole one.
            if (got < 0) text.clear();  // it ended while read
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::vector<SeenProcess> processes_now() {
    std::vector<SeenProcess> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        pid_t pid = 0;
        const auto [rest, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a number: "12" passes, while "12x" stops early and "self" does
        // not parse.
        if (failed != std::errc() || rest != name.data() + name.size()) continue;
        std::string command_line = process_file(pid, "cmdline");
        if (command_line.empty()) continue;  // gone, or a kernel thread
        found.push_back({pid, std::move(command_line)});
    }
    return found;
}

}  // namespace harvel::testing
