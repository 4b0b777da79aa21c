// The helper run through the one runner of outside programs
// (run_to_end.h), its words gathered from both outputs.

#include "platform/programs/wait_for_program.h"

#include <algorithm>

#include "platform/app_log.h"
#include "platform/programs/run_to_end.h"

namespace harvel::platform {
namespace {

// Whole seconds, cut off: 20000 ms gives "20s", 1999 ms gives "1s".
std::string limit_text(std::chrono::milliseconds limit) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + "s";
}

}  // namespace

// Walks from word to word, so blanks at either end leave no trace: " a\r\n\tb " gives "a b", and a
// text of blanks alone gives an empty string.
std::string joined_words(std::string_view text) {
    std::string words;
    std::size_t at = 0;
    constexpr std::string_view blanks = " \t\r\n\v\f";
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(blanks, at);
        if (start == std::string_view::npos) break;
        // The last word may have no blank after it; find_first_of then returns npos, which min
        // brings down to the text's length.
        const std::size_t end = std::min(text.find_first_of(blanks, start), text.size());
        if (!words.empty()) words += ' ';
        words.append(text.substr(start, end - start));
        at = end;
    }
    return words;
}

std::expected<std::string, std::string> wait_for_program(const std::filesystem::path& program,
                                                         std::string_view argument,
                                                         std::chrono::milliseconds limit) {
    const std::string name = program.string();
    if (name.empty()) return std::unexpected(std::string("no program named"));
    const std::string head = name + " " + std::string(argument);
    // The fields not named here keep their defaults: no working folder, no answer and no session
    // of its own.
    auto ran = run_to_end({{name, std::string(argument)}, inherited_environment()},
                          {.limit = limit, .cancel = nullptr, .output_cap = helper_output_cap});
    if (!ran) {
        switch (ran.error().kind) {
            case RunFailure::Kind::TimedOut:
                app_log_warning("a program still running after " + limit_text(limit) + " was ended");
                return std::unexpected(head + ": no answer in " + limit_text(limit));
            case RunFailure::Kind::OutputTooLarge: return std::unexpected(head + ": more output than a helper gives");
            case RunFailure::Kind::NotStarted:
            // Can't come from this call, which passes no cancel flag; listed so that the switch
            // covers each kind.
            case RunFailure::Kind::Cancelled:
            case RunFailure::Kind::Io: break;
        }
        // NotStarted and Io are the kinds that carry a system error, and its text is the reason
        // given here.
        return std::unexpected(name + ": " + ran.error().error.message());
    }
    std::string all = ran->output;
    // The line feed keeps the last word of one output apart from the first of the other;
    // joined_words turns it into a single space.
    if (!ran->errors.empty()) all += "\n" + ran->errors;
    const std::string output = joined_words(all);
    if (ran->exit_code != 0) return std::unexpected(head + ": " + std::to_string(ran->exit_code) + ": " + output);
    return output;
}

}  // namespace harvel::platform
