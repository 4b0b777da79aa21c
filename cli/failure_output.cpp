// A failure as the user reads it: "Error:" with its numbered causes on
// standard error, or a single JSON error line under `--json`.

#include "cli/failure_output.h"

#include <cstdio>
#include <string_view>

#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::cli {
namespace {

// The cause's lines, the first after `lead`, the others under it.
std::string cause_lines(std::string_view lead, std::string_view cause) {
    const std::string indent(lead.size(), ' ');
    std::string text(lead);
    for (;;) {
        const std::size_t end = cause.find('\n');
        text += std::string(cause.substr(0, end)) + "\n";
        if (end == std::string_view::npos) break;
        cause.remove_prefix(end + 1);
        text += indent;
    }
    return text;
}

std::string number_lead(std::size_t number) {
    char lead[32];
    std::snprintf(lead, sizeof lead, "%5zu: ", number);
    return lead;
}

}  // namespace

ConsoleText failure_output(const CommandError& error, bool json) {
    if (error.is_reported()) return {Stream::Err, {}};
    if (json) {
        std::string text = error.message();
        for (const std::string& cause : error.causes()) text += ": " + cause;
        return {Stream::Out, json_line(nlohmann::json{{"error", text}})};
    }
    std::string text = i18n::format_named(i18n::tr("Error: {error}"), {{"error", error.message()}}) + "\n";
    const auto& causes = error.causes();
    if (causes.empty()) return {Stream::Err, text};
    text += "\n" + i18n::tr("Caused by:") + "\n";
    if (causes.size() == 1) return {Stream::Err, text + cause_lines("    ", causes.front())};
    for (std::size_t i = 0; i < causes.size(); ++i) text += cause_lines(number_lead(i), causes[i]);
    return {Stream::Err, text};
}

}  // namespace harvel::cli
