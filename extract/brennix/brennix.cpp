/*
 * Runs Brennix so that an archive is used up while its content comes out, and maps how the run
 * ended to an ExtractError. brennix_in_place drives the rest: it checks the volume set, picks or
 * takes over a staging folder, has the run record written, calls run_brennix and moves the staged
 * content into the destination. The record has to exist before the program starts, because from
 * then on the archive may be partly gone and the staging folder may hold the sole copy of some
 * files.
 */
#include "extract/brennix/brennix.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/naming/sanitize.h"
#include "extract/brennix/run_record.h"
#include "extract/external/program_run.h"
#include "extract/lib/archive_kind.h"
#include "extract/safe/entry_path.h"
#include "extract/safe/move_out_of.h"
#include "extract/volumes/volume_chain.h"
#include "i18n/atomic_save.h"
#include "i18n/text_pieces.h"
#include "logging/logger.h"
#include "platform/programs/program_search.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view password_variable = "BRENNIX_PASSWORD";
constexpr std::string_view refusal = "Run the command again with --keep-archive";
constexpr std::string_view fallback_message = "Brennix failed";

// Brennix's exit codes for a full disk, a missing or wrong password and an
// interrupted run.
constexpr int exit_no_space = 3;
constexpr int exit_password = 5;
constexpr int exit_interrupted = 130;

auto log() { return logging::logger("qrv_extract::brennix"); }

// An inherited BRENNIX_PASSWORD is dropped first, so the child sees the password of this
// extraction or none at all. A leftover value would be tried silently and exit code 5 would then
// be told as PasswordNeeded although a password had been used. The prefix includes the equals
// sign, so a longer variable name with the same beginning is kept.
std::vector<std::string> child_environment(const std::optional<std::string>& password) {
    std::vector<std::string> variables;
    const std::string prefix = std::string(password_variable) + "=";
    for (std::string& variable : platform::inherited_environment()) {
        if (!variable.starts_with(prefix)) variables.push_back(std::move(variable));
    }
    if (password) variables.push_back(prefix + *password);
    return variables;
}

// Expects a run that ended with a non-zero code; zero would fall to the default and be told as
// damage. Code 5 alone does not say whether a password was missing or wrong, so the caller's
// knowledge decides.
ExtractError outcome_of(const platform::RunEnd& end, bool password_given) {
    switch (end.exit_code) {
        case exit_no_space: return ExtractError{ExtractError::NoSpace{brennix_message(end.errors)}};
        case exit_password:
            return password_given ? ExtractError{ExtractError::WrongPassword{}}
                                  : ExtractError{ExtractError::PasswordNeeded{}};
        case exit_interrupted: return ExtractError{ExtractError::Cancelled{}};
        default: return ExtractError::damaged(brennix_message(end.errors));
    }
}

// A folder that cannot be opened, or does not exist, counts as holding nothing.
bool holds_something(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    return !error && it != fs::directory_iterator();
}

// These mean Brennix extracted nothing: there is nothing to continue.
bool nothing_extracted(const ExtractError& error) {
    return error.is<ExtractError::PasswordNeeded>() || error.is<ExtractError::WrongPassword>() ||
           error.is<ExtractError::NoSpace>();
}

}  // namespace

std::optional<fs::path> find_brennix() { return platform::first_program_in_folders("brennix", platform::path_folders()); }

fs::path brennix_staging_folder(const fs::path& destination, std::string_view stem) {
    const fs::path named = destination / (engine::sanitize_file_name(stem) + ".brennix-out");
    struct stat ignored {};
    // lstat does not follow links, so a dangling link with this name also counts as taken.
    return ::lstat(named.c_str(), &ignored) == 0 ? free_name(named) : named;
}

// For "\r\nerror: error: disk full\n" the first line trims to nothing and is skipped, the second
// loses both prefixes, and the result is "disk full".
std::string brennix_message(std::string_view errors) {
    while (!errors.empty()) {
        const auto end = errors.find('\n');
        std::string_view line = errors.substr(0, end);
        // A last line without a line feed leaves the rest empty, which ends the loop.
        errors = end == std::string_view::npos ? std::string_view{} : errors.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = i18n::trim_unicode_space(line);
        while (line.starts_with("error:")) line = i18n::trim_unicode_space(line.substr(6));
        if (!line.empty()) return std::string(line);
    }
    return std::string(fallback_message);
}

bool brennix_refused_in_place(std::string_view message) { return message.find(refusal) != std::string_view::npos; }

std::expected<void, ExtractError> run_brennix(const fs::path& program, const fs::path& archive, const fs::path& output,
                                              const std::optional<std::string>& password,
                                              const std::atomic<bool>* cancel) {
    std::error_code error;
    fs::create_directories(output, error);
    if (error) return std::unexpected(ExtractError{ExtractError::Io{error}});
    // Both paths are made absolute because the child is also given the output folder to work in,
    // where a relative path would lead elsewhere.
    const fs::path into = platform::absolute_or_given(output);
    const fs::path source = platform::absolute_or_given(archive);
    log()->info("extract: {} extract {} (in place)", i18n::display_path(program), i18n::display_path(source));
    auto ran = run_extractor({{program.string(), "extract", "--output=" + into.string(), "-y", "-q", "--", source.string()},
                              child_environment(password),
                              into,
                              std::nullopt},
                             cancel);
    if (!ran) return std::unexpected(ran.error());
    if (ran->exit_code != 0) return std::unexpected(outcome_of(*ran, password.has_value()));
    return {};
}

std::expected<ExtractOutcome, ExtractError> brennix_in_place(const fs::path& program, const fs::path& archive,
                                                             const fs::path& runs,
                                                             const std::optional<fs::path>& recorded,
                                                             const ExtractOptions& options) {
    // Checked before anything is written or started: once Brennix has begun removing volumes, a
    // gap in the set could no longer be reported with the archive intact.
    if (auto whole = check_numbered_set(archive); !whole) return std::unexpected(whole.error());
    const std::string stem = archive_stem(archive);
    fs::path staging;
    if (recorded) {
        // Continuing must use the very folder of the earlier run, since the files already taken
        // out of the archive are there. Its record exists, so none is written.
        staging = *recorded;
    } else {
        staging = brennix_staging_folder(options.destination, stem);
        if (auto written = write_run_record(runs, archive, staging); !written) {
            log()->warn("extract: no run record for {}: {}", i18n::display_path(archive), written.error().message());
            // Without a record a stopped run could not be continued, so Brennix is not started at
            // all.
            return std::unexpected(ExtractError{ExtractError::Io{written.error()}});
        }
    }
    auto ran = run_brennix(program, archive, staging, options.password, options.cancel);
    // Done before the result is looked at, for success and failure alike: the progress file, not
    // the exit code, decides whether the record is still needed.
    forget_run_record(runs, archive);
    if (!ran) {
        // Even a cancelled or damaged run becomes StoppedPartway when files came out, so that the
        // caller learns which folder holds them.
        if (!nothing_extracted(ran.error()) && holds_something(staging))
            return std::unexpected(ExtractError{ExtractError::StoppedPartway{staging}});
        std::error_code ignored;
        fs::remove(staging, ignored);  // only when empty
        return std::unexpected(ran.error());
    }
    auto moved = move_out_of(staging, options.destination, stem, options.subfolder, options.limits.max_depth,
                             options.on_file);
    if (!moved) return std::unexpected(moved.error());
    // Set after a successful move, so callers do not expect the archive to be there still.
    moved->archive_gone = true;
    if (moved->left_in)
        log()->info("extract: {} entries left out stay in {}", moved->left_out.size(), i18n::display_path(*moved->left_in));
    return moved;
}

}  // namespace harvel::extract
