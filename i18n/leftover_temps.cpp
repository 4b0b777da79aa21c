/*
 * Scans one folder, without descending, for names of the temporary-file form, reads the maker's
 * pid from each and removes the file once that process no longer exists. A name that does not
 * parse, or whose pid may still be running, is passed over.
 */
#include "i18n/leftover_temps.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace harvel::i18n {

namespace {

constexpr std::string_view leftover_suffix = ".weft_tmp";

// ".{name}….{pid}-{counter}.weft_tmp" → the pid.
std::optional<pid_t> leftover_pid(std::string_view name, std::string_view target_prefix) {
    if (name.size() < 2 || name.front() != '.' || !name.substr(1).starts_with(target_prefix)) return std::nullopt;
    if (!name.ends_with(leftover_suffix)) return std::nullopt;
    name.remove_suffix(leftover_suffix.size());
    const std::size_t dash = name.rfind('-');
    // Searching back from the last dash lets the target name hold dots and dashes of its own:
    // ".de.tsv.4711-3.weft_tmp" gives 4711.
    const std::size_t dot = name.rfind('.', dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(dot + 1, dash - dot - 1);
    pid_t pid = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // Zero and negative numbers must not get through, since kill reads them as process groups.
    if (error != std::errc{} || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
    return pid;
}

// Signal 0 only tests for existence. Failure with EPERM means the process exists under another
// user, so only ESRCH counts as gone.
bool leftover_owner_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::size_t remove_leftover_temps(const std::filesystem::path& folder, std::string_view target_prefix) {
    std::size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        auto pid = leftover_pid(name, target_prefix);
        if (!pid || *pid == ::getpid() || !leftover_owner_gone(*pid)) continue;
        // Kept apart from error, which ends the loop: one file that cannot be removed does not
        // stop the scan.
        std::error_code ignored;
        if (std::filesystem::remove(entry->path(), ignored)) ++removed;
    }
    return removed;
}

}  // namespace harvel::i18n
