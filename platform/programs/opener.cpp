/*
 * Passes a target to xdg-open, blocks until that exits, and words the outcome for the user. A
 * start that failed keeps run_program's message; an exit code other than 0 becomes a translated
 * sentence.
 */
#include "platform/programs/opener.h"

#include <filesystem>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "platform/programs/child_program.h"

namespace harvel::platform {

namespace {

// xdg-open's own exit codes.
constexpr int opener_file_missing = 2;
constexpr int opener_tool_missing = 3;

// "scheme:" as an address starts: a letter, then letters, digits, "+-.".
bool has_scheme(std::string_view target) {
    const auto colon = target.find(':');
    // "mailto:a" has its colon at 6 and goes on to the letter checks; "C:\x" has it at 1 and is
    // treated as a path.
    if (colon == std::string_view::npos || colon < 2) return false;  // one letter reads as a path
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(target[0])) return false;
    for (const char c : target.substr(0, colon))
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    return true;
}

std::string failure_text(int code) {
    if (code == opener_file_missing) return i18n::tr("it was not found");
    if (code == opener_tool_missing) return i18n::tr("this desktop has no program that opens it");
    // Reached by the remaining codes, such as 137 when SIGKILL ended the opener.
    return i18n::format_named(i18n::tr("the desktop's opener ended with code {code}"),
                              {{"code", i18n::ui_digits(std::to_string(code))}});
}

}  // namespace

std::string opener_argument(std::string_view target) {
    if (has_scheme(target)) return std::string(target);
    std::error_code error;
    // This prepends the working folder without asking whether the file exists, so a missing file
    // is left for xdg-open to report.
    const auto absolute = std::filesystem::absolute(std::filesystem::path(target), error);
    return error ? std::string(target) : absolute.string();
}

std::expected<void, std::string> open_with_default_handler(std::string_view target) {
    const auto code = run_program({"xdg-open", opener_argument(target)}, ProgramLookup::on_path);
    if (!code) return std::unexpected(code.error());
    if (*code != 0) return std::unexpected(failure_text(*code));
    return {};
}

}  // namespace harvel::platform
