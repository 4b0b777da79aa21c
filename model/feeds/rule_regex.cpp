#include "model/feeds/rule_regex.h"

#include <fmt/format.h>

namespace harvel::model::rss {

std::expected<std::unique_ptr<const re2::RE2>, std::string> rule_regex(std::string_view pattern) {
    re2::RE2::Options options;
    options.set_case_sensitive(false);
    options.set_max_mem(rule_regex_memory);
    // A bad pattern is the user's, answered in the rule's error; it is no
    // line for the program's standard error.
    options.set_log_errors(false);
    auto compiled =
        std::make_unique<const re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (compiled->error_code() == re2::RE2::ErrorPatternTooLarge) {
        return std::unexpected(fmt::format("Compiled regex exceeds size limit of {} bytes.", rule_regex_memory));
    }
    if (!compiled->ok()) return std::unexpected(compiled->error());
    return compiled;
}

}  // namespace harvel::model::rss
