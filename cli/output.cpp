// Writing to the two streams, and the JSON line form: keys in byte order,
// text that is not UTF-8 replaced rather than thrown on.

#include "cli/output.h"

#include <unistd.h>

#include <cstdio>

namespace harvel::cli {
namespace {

void write_all(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// The progress line standing on the terminal; under the output lock.
std::string& shown_progress() {
    static std::string line;
    return line;
}

// Both streams on terminals: then they are taken to be the same one, and a
// log line must not land in the middle of the progress line.
bool progress_shares_terminal() {
    static const bool shared = ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
    return shared;
}

// Moves to the line's start and clears it.
constexpr std::string_view clear_line = "\r\x1b[K";

}  // namespace

std::mutex& standard_output_lock() {
    static std::mutex lock;
    return lock;
}

void write_console(const ConsoleText& output) {
    if (output.stream == Stream::Err) {
        write_all(stderr, output.text);
        return;
    }
    const std::lock_guard guard(standard_output_lock());
    shown_progress().clear();
    write_all(stdout, output.text);
}

void show_progress(std::string line) {
    const std::lock_guard guard(standard_output_lock());
    write_all(stdout, line);
    shown_progress() = std::move(line);
}

void write_log_line(std::string_view line) {
    const std::lock_guard guard(standard_output_lock());
    const std::string& progress = shown_progress();
    if (progress.empty() || !progress_shares_terminal()) {
        write_all(stderr, line);
        return;
    }
    std::string text(clear_line);
    text += line;
    write_all(stderr, text);
    write_all(stdout, progress);
}

std::string json_line(const nlohmann::json& value) {
    // nlohmann::json keeps object members in a std::map: keys come out in
    // ascending byte order whatever order they were added in.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void print_json(nlohmann::json value) { write_console({Stream::Out, json_line(value)}); }

}  // namespace harvel::cli
