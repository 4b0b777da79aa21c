// Companion names by replacing the extension; a leftover temporary file is
// recognised by the name the atomic save gives it, which carries the pid of
// the process that made it.

#include "model/store/list_paths.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "ipc/data_dir.h"

namespace harvel::model::store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view list_file_name = "downloads.json";
constexpr std::string_view temp_suffix = ".weft_tmp";

fs::path with_extension(const fs::path& path, const std::string& extension) {
    fs::path replaced = path;
    replaced.replace_extension(extension);
    return replaced;
}

// ".{name}….{pid}-{counter}.weft_tmp" → the pid.
std::optional<pid_t> temp_file_pid(std::string_view name, std::string_view list_name) {
    if (name.size() < 2 || name.front() != '.' || !name.substr(1).starts_with(list_name)) return std::nullopt;
    if (!name.ends_with(temp_suffix)) return std::nullopt;
    name.remove_suffix(temp_suffix.size());
    const std::size_t dash = name.rfind('-');
    const std::size_t dot = name.rfind('.', dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(dot + 1, dash - dot - 1);
    pid_t pid = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc{} || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
    return pid;
}

bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::optional<fs::path> list_path() {
    auto folder = ipc::data_dir();
    if (!folder) return std::nullopt;
    return *folder / list_file_name;
}

fs::path last_backup_path(const fs::path& path) { return with_extension(path, "json.bak"); }

fs::path backup_path(const fs::path& path, unsigned n) {
    return with_extension(path, "json." + std::to_string(n) + ".bak");
}

fs::path corrupt_path(const fs::path& path, std::int64_t seconds) {
    return with_extension(path, "json.corrupt-" + std::to_string(seconds < 0 ? 0 : seconds) + ".bak");
}

fs::path unsaved_rows_path(const fs::path& path, std::int64_t seconds) {
    fs::path named = path;
    named.replace_filename(path.stem().string() + ".unsaved-" + std::to_string(seconds < 0 ? 0 : seconds) + ".json");
    return named;
}

void remove_dead_temp_files(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string list_name = path.filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        auto pid = temp_file_pid(name, list_name);
        if (pid && *pid != ::getpid() && process_is_gone(*pid)) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

}  // namespace harvel::model::store
