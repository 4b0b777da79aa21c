#pragma once
// How a command fails: a message with the chain of causes under it, or
// `Reported`, which says the command has already told the user why.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::cli {

class CommandError {
public:
    // The failure is printed once, by the entry: the message, then each
    // cause from the outermost to the innermost.
    explicit CommandError(std::string message, std::vector<std::string> causes = {});

    // The command printed its own failure; the entry prints nothing more.
    static CommandError reported();

    bool is_reported() const { return reported_; }
    // "reported" for `Reported`.
    const std::string& message() const { return message_; }
    const std::vector<std::string>& causes() const { return causes_; }

private:
    CommandError() = default;

    std::string message_;
    std::vector<std::string> causes_;
    bool reported_ = false;
};

}  // namespace harvel::cli
