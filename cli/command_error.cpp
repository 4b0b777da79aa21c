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
