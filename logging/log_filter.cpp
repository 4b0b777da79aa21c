/*
 * Turns filter text into a LogFilter and answers which level applies to a target. parse_log_filter
 * splits the text at commas and sorts each directive into the fallback level or the target list,
 * which level_for then searches by prefix. One bad directive rejects the whole text, and
 * environment_log_filter then falls back to the filter its caller passed.
 */
#include "logging/log_filter.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace harvel::logging {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

// Case is ignored, so WARN and warn are the same level, but no other spelling is taken: "warning"
// gives none.
std::optional<Level> level_named(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, Level>, 6> names{{
        {"trace", Level::trace},
        {"debug", Level::debug},
        {"info", Level::info},
        {"warn", Level::warn},
        {"error", Level::err},
        {"off", Level::off},
    }};
    for (const auto& [text, level] : names) {
        if (equals_ignoring_case(name, text)) return level;
    }
    return std::nullopt;
}

bool is_target_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '-' || c == '.';
}

bool is_target(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!is_target_char(c)) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// Prefixes are compared as plain text, with no regard to "::". Under the built-in set
// "minidump_processor::x" matches both "minidump" (8 characters) and "minidump_processor" (18),
// and the longer decides whatever their order.
Level LogFilter::level_for(std::string_view target) const {
    Level level = fallback;
    std::size_t longest = 0;
    bool matched = false;
    for (const TargetLevel& directive : targets) {
        if (!target.starts_with(directive.target)) continue;
        // The later of two equally long directives wins, as it was written last.
        if (!matched || directive.target.size() >= longest) {
            level = directive.level;
            longest = directive.target.size();
            matched = true;
        }
    }
    return level;
}

std::optional<LogFilter> parse_log_filter(std::string_view text) {
    LogFilter filter;
    bool any = false;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view directive = trim_blanks(text.substr(0, comma));
        // Empty directives are skipped, so a trailing or doubled comma does no harm.
        if (!directive.empty()) {
            any = true;
            const std::size_t equals = directive.find('=');
            if (equals == std::string_view::npos) {
                // Level names are tried before targets, so a bare "debug" sets the fallback; of
                // several bare levels the last one stays.
                if (const auto level = level_named(directive)) {
                    filter.fallback = *level;
                } else if (is_target(directive)) {
                    filter.targets.push_back({std::string(directive), Level::trace});
                } else {
                    return std::nullopt;
                }
            } else {
                const std::string_view target = directive.substr(0, equals);
                const auto level = level_named(directive.substr(equals + 1));
                // Blanks are trimmed only around the whole directive: "qrv = info" fails here, as
                // the target would be "qrv " with a blank in it.
                if (!is_target(target) || !level) return std::nullopt;
                filter.targets.push_back({std::string(target), *level});
            }
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (!any) return std::nullopt;
    return filter;
}

// The result is dereferenced unchecked, so an edit to the built-in text must keep it a valid
// filter.
LogFilter builtin_log_filter() { return *parse_log_filter(builtin_log_filter_text); }

LogFilter environment_log_filter(LogFilter otherwise) {
    if (const char* text = std::getenv("QRV_LOG")) {
        // A variable that is set but empty holds no directive and so counts as unset.
        if (auto parsed = parse_log_filter(text)) return std::move(*parsed);
    }
    return otherwise;
}

}  // namespace harvel::logging
