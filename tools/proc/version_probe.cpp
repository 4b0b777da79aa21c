/*
 * Runs a candidate program with its version switch and accepts it as a tool only if the answer
 * reads like a version. version_in_answer does the reading without running anything;
 * probe_tool_version does the run and turns every failure into the same NotTheProgram error.
 */
#include "tools/proc/version_probe.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "i18n/text_pieces.h"
#include "tools/proc/run_tool.h"
#include "tools/proc/tool_arguments.h"

namespace harvel::tools {
namespace {

constexpr std::size_t longest_version = 64;

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Spaces are not allowed, so a sentence is refused as a whole: "usage: foo" is no version.
bool is_version_text(std::string_view text) {
    if (text.empty() || text.size() > longest_version || !is_ascii_alnum(text.front())) return false;
    return std::ranges::all_of(
        text, [](char c) { return is_ascii_alnum(c) || std::string_view("._-+~").find(c) != std::string_view::npos; });
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::optional<std::string> version_in_answer(Tool tool, std::string_view output) {
    // The views taken below point into this copy, so it has to outlive them; the accepted version
    // is copied out at the end.
    const std::string text = engine::utf8_lossy(output);
    std::string_view line;
    for (std::string_view piece : i18n::split_at(text, "\n")) {
        line = i18n::trim_unicode_space(piece);
        if (!line.empty()) break;
    }
    // Reached with an empty line when the output was empty or held only blank lines.
    if (line.empty()) return std::nullopt;
    if (tool == Tool::Ffmpeg) {
        constexpr std::string_view lead = "ffmpeg version ";
        if (!line.starts_with(lead)) return std::nullopt;
        line.remove_prefix(lead.size());
        while (!line.empty() && is_white(line.front())) line.remove_prefix(1);
        line = line.substr(0, static_cast<std::size_t>(std::ranges::find_if(line, is_white) - line.begin()));
    }
    if (!is_version_text(line)) return std::nullopt;
    return std::string(line);
}

std::expected<Installed, InstallError> probe_tool_version(Tool tool, const std::filesystem::path& program,
                                                          std::chrono::milliseconds limit) {
    // Made once and returned from both failures, so a failed run and an odd answer look alike to
    // the caller.
    const InstallError not_the_program{InstallError::NotTheProgram{std::string(tool_name(tool))}};
    ToolCommand command = tool_command(program);
    command.arguments.emplace_back(tool == Tool::Ffmpeg ? "-version" : "--version");
    const auto output = run_tool_stdout(std::move(command), std::string(tool_name(tool)), limit);
    if (!output) return std::unexpected(not_the_program);
    auto version = version_in_answer(tool, *output);
    if (!version) return std::unexpected(not_the_program);
    return Installed{std::move(*version), program};
}

}  // namespace harvel::tools
