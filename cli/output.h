#pragma once
// The command line's two streams. Results and JSON lines go to standard
// output, messages to standard error; a line is written whole, under the
// standard-output lock, and flushed at once.

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace harvel::cli {

enum class Stream : std::uint8_t { Out, Err };

// Text bound for one stream, as the parser and the entry produce it.
struct ConsoleText {
    Stream stream = Stream::Out;
    std::string text;

    bool operator==(const ConsoleText&) const = default;
};

// Held by whoever writes to standard output, so lines never interleave.
std::mutex& standard_output_lock();

// Failures to write are ignored: the command's outcome does not change.
void write_console(const ConsoleText& output);
// A line (or lines) on standard error.
inline void print_err(std::string text) { write_console({Stream::Err, std::move(text)}); }

// The progress line ("\r..." without a line feed) on standard output; it is
// kept so that a log line can be written under it. Any other output to
// standard output ends it.
void show_progress(std::string line);

// One log line on standard error. While a progress line stands on the
// terminal it is cleared first and drawn again below, so the two never
// run into each other.
void write_log_line(std::string_view line);

// Compact JSON, keys in ascending byte order, invalid UTF-8 replaced, and
// a line feed.
std::string json_line(const nlohmann::json& value);

// json_line on standard output, flushed.
void print_json(nlohmann::json value);

}  // namespace harvel::cli
