// The two ways a command error is made: with a message and its causes, or as
// `Reported`, whose message nobody shows.

#include "cli/command_error.h"

#include <utility>

namespace harvel::cli {

CommandError::CommandError(std::string message, std::vector<std::string> causes)
    : message_(std::move(message)), causes_(std::move(causes)) {}

CommandError CommandError::reported() {
    CommandError error;
    error.message_ = "reported";
    error.reported_ = true;
    return error;
}

}  // namespace harvel::cli
