/*
 * Puts a job's state into words by visiting its variant, in two ways. One builds fixed English
 * words and passes the path or failure text through the quoting function, so a quote or line break
 * inside it can't end the word early. The other takes translated wording and leaves path and
 * failure text unquoted.
 */
#include "cli/job_state_words.h"

#include <cstdio>
#include <variant>

#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::cli {
namespace {

// Joins several lambdas into one callable, so std::visit runs the one written for the state held.
// A state without a lambda that accepts it fails to compile.
template <typename... Ways>
struct Overloaded : Ways... {
    using Ways::operator()...;
};

}  // namespace

std::string quoted_text(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // char may be signed: a UTF-8 byte such as 0xc3 would then be negative and pass the test
        // for values below 0x20. As an unsigned byte it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            case '\0': quoted += "\\0"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escaped[12];
                    std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte);
                    quoted += escaped;
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

std::string job_state_words(const tools::VideoState& state) {
    return std::visit(Overloaded{
                          [](const tools::VideoRunning&) { return std::string("Running"); },
                          [](const tools::VideoDone& done) { return "Done(" + quoted_text(done.file.string()) + ")"; },
                          [](const tools::VideoFailed& failed) { return "Failed(" + quoted_text(failed.text) + ")"; },
                          [](const tools::VideoCancelled&) { return std::string("Stopped"); },
                      },
                      state);
}

std::string job_state_sentence(const tools::VideoState& state) {
    return std::visit(Overloaded{
                          [](const tools::VideoRunning&) { return i18n::tr("Running"); },
                          [](const tools::VideoDone& done) {
                              return i18n::format_named(i18n::tr("saved {path}"), {{"path", done.file.string()}});
                          },
                          [](const tools::VideoFailed& failed) { return failed.text; },
                          [](const tools::VideoCancelled&) { return i18n::tr("Stopped"); },
                      },
                      state);
}

}  // namespace harvel::cli
