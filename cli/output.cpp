// Writing to the two streams, and the JSON line form: keys in byte order,
// text that is not UTF-8 replaced rather than thrown on.

#include "cli/output.h"

#include <cstdio>

namespace harvel::cli {
namespace {

void write_all(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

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
    write_all(stdout, output.text);
}

std::string json_line(const nlohmann::json& value) {
    // nlohmann::json keeps object members in a std::map: keys come out in
    // ascending byte order whatever order they were added in.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void print_json(nlohmann::json value) { write_console({Stream::Out, json_line(value)}); }

}  // namespace harvel::cli
