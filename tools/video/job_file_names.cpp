#include "tools/video/job_file_names.h"

#include <system_error>

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// An entry whose information cannot be read counts as free.
bool taken(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

bool is_present_file(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && status.type() != fs::file_type::not_found && status.type() != fs::file_type::directory;
}

fs::path named(const fs::path& folder, std::string_view stem, std::string_view ext) {
    return folder / (std::string(stem) + "." + std::string(ext));
}

}  // namespace

std::optional<fs::path> free_output_name(const fs::path& folder, std::string_view stem, std::string_view ext) {
    if (fs::path plain = named(folder, stem, ext); !taken(plain)) return plain;
    for (int n = 2; n <= 99; ++n) {
        if (fs::path numbered = folder / (std::string(stem) + " (" + std::to_string(n) + ")." + std::string(ext)); !taken(numbered)) return numbered;
    }
    return std::nullopt;
}

std::optional<fs::path> free_numbered_name(const fs::path& folder, std::string_view name) {
    if (fs::path plain = folder / name; !taken(plain)) return plain;
    for (int n = 2; n <= 20; ++n) {
        if (fs::path numbered = folder / (std::string(name) + "-" + std::to_string(n)); !taken(numbered)) return numbered;
    }
    return std::nullopt;
}

std::vector<std::string> format_file_prefixes(std::string_view stem, const std::vector<std::string>& format_ids) {
    std::vector<std::string> prefixes;
    prefixes.reserve(format_ids.size());
    for (const auto& id : format_ids) prefixes.push_back(std::string(stem) + ".f" + id + ".");
    return prefixes;
}

std::optional<fs::path> newest_output_file(const fs::path& folder, std::string_view stem,
                                           const std::vector<std::string>& exts) {
    std::optional<fs::path> newest;
    std::optional<fs::file_time_type> newest_time;
    for (const auto& ext : exts) {
        fs::path candidate = named(folder, stem, ext);
        if (!is_present_file(candidate)) continue;
        std::error_code error;
        const fs::file_time_type time = fs::last_write_time(candidate, error);
        const std::optional<fs::file_time_type> known = error ? std::nullopt : std::optional(time);
        if (!newest || (known && (!newest_time || *known > *newest_time))) {
            newest = std::move(candidate);
            newest_time = known;
        }
    }
    return newest;
}

std::optional<fs::path> first_output_file(const fs::path& folder, std::string_view stem,
                                          const std::vector<std::string>& exts) {
    for (const auto& ext : exts) {
        if (fs::path candidate = named(folder, stem, ext); is_present_file(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace harvel::tools
