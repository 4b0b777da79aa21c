/*
 * Turns an Installed record into JSON text and back, and tests whether a path leads to something
 * that exists and is not a folder.
 */
#include "tools/installed.h"

#include <system_error>

namespace harvel::tools {

std::optional<Installed> read_installed(std::string_view text) {
    auto read = json::read_record<Installed>(text);
    if (!read) return std::nullopt;
    return std::move(*read);
}

std::expected<std::string, std::string> installed_text(const Installed& program) {
    return json::write_indented_record(program);
}

bool names_a_file(const std::filesystem::path& path) {
    // A failed look-up lands in `error` and answers false instead of throwing.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace harvel::tools
