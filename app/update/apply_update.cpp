/*
 * Puts a downloaded update in place, with apply_update choosing the way by install kind. Tarball
 * kinds are unpacked and moved over the program folder, an AppImage is swapped by renames, and
 * both then end in restart(); packages go to the system's installer, and other kinds are refused
 * with a text for the user. Files are moved first, then recorded for the clean-up, and the new
 * program is started last, so a failed step never leads to a restart.
 */
#include "app/update/apply_update.h"

#include <array>
#include <cstdlib>
#include <system_error>

#include "app/helpers/update_leftovers.h"
#include "app/update/update_moves.h"
#include "app/update/update_unpack.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "platform/programs/child_program.h"

// The process's own environment, a null-terminated array of NAME=value strings; POSIX leaves its
// declaration to the program.
extern char** environ;

namespace harvel::app::update {
namespace {

namespace fs = std::filesystem;

// A portable copy's data folder beside the program is never replaced.
const std::array<std::string, 1> kept_at_top = {"data"};

ApplyOutcome failed(std::string text) { return std::unexpected(std::move(text)); }

// A disk failure's own words in the sentence the update window shows.
ApplyOutcome disk_failed(std::string_view error) {
    return failed(i18n::format_named(i18n::tr("disk: {error}"), {{"error", error}}));
}

// Needs `request.cancel` to point at a flag. A cancel seen here drops only the restart: files
// already moved stay where they are. False tells the caller that no package installer was opened.
ApplyOutcome restart(const ApplyRequest& request, const fs::path& program) {
    if (auto started = relaunch_updated_program(*request.cancel, program); !started) return failed(started.error());
    return false;
}

ApplyOutcome unpack_over(const ApplyRequest& request, const fs::path& program) {
    const auto unpack_folder = fresh_unpack_folder(request.updates);
    if (!unpack_folder) return failed(unpack_folder.error());
    // Unpacked apart from the program folder, so an archive that can't be read fails before any
    // installed file is touched.
    auto staging = unpack_update_archive(request.file, *unpack_folder);
    if (!staging) return failed(staging.error().text());
    const fs::path folder = program.parent_path();
    auto copies = move_update_files(update_top_folder(staging->path()), folder, kept_at_top);
    if (!copies) return failed(copies.error().text());
    if (auto recorded = record_replaced_files(*request.updates, folder, *copies); !recorded)
        return disk_failed(recorded.error());
    return restart(request, program);
}

// The new AppImage beside the old one first, so the swap is two renames.
ApplyOutcome replace_appimage(const ApplyRequest& request) {
    // The AppImage runtime sets APPIMAGE to the image's own path; the running program's path lies
    // inside the mounted image and can't be used for the swap.
    const char* given = std::getenv("APPIMAGE");
    if (given == nullptr || *given == '\0') return failed(i18n::tr("no AppImage to replace"));
    const fs::path image = given;
    fs::path fresh = image;
    // "Harvel.AppImage" gives "Harvel.AppImage.new" in the same folder. A rename can't cross file
    // systems, and the download may lie on another one.
    fresh += ".new";
    std::error_code error;
    // copy_file refuses an existing target, so a copy left by an earlier try must go first.
    fs::remove(fresh, error);
    fs::copy_file(request.file, fresh, error);
    if (!error) fs::permissions(fresh, fs::perms(0755), error);
    if (error) {
        // The clean-up reports into its own variable, or it would overwrite the error shown to the
        // user.
        std::error_code ignored;
        fs::remove(fresh, ignored);
        return disk_failed(error.message());
    }
    std::error_code ignored;
    const auto old = move_aside(image);
    if (!old) error = old.error();
    if (!error) {
        fs::rename(fresh, image, error);
        // The old image is already aside, so it is put back under its name; otherwise a failed
        // swap would leave no program there.
        if (error) fs::rename(*old, image, ignored);
    }
    if (error) {
        fs::remove(fresh, ignored);
        return disk_failed(error.message());
    }
    if (request.updates) {
        if (auto recorded = record_replaced_files(*request.updates, image.parent_path(), {old->filename()}); !recorded)
            return disk_failed(recorded.error());
    }
    return restart(request, image);
}

ApplyOutcome open_in_package_installer(const ApplyRequest& request) {
    if (request.cancel->load()) return failed(i18n::tr("cancelled"));
    if (!command_succeeds({"xdg-open", request.file.string()}))
        return failed(i18n::tr("the system's package installer couldn't be opened"));
    return true;
}

}  // namespace

ApplyOutcome apply_update(const ApplyRequest& request) {
    if (!request.program) {
        // The request is copied with the program filled in and handed back to this function, which
        // then passes this branch, so the recursion is one level deep.
        const auto running = running_program();
        if (!running) return failed(running.error());
        ApplyRequest known = request;
        known.program = *running;
        return apply_update(known);
    }
    const fs::path& program = *request.program;
    // A bare "harvel" has no parent and is refused; "/opt/harvel/harvel" gives "/opt/harvel".
    if (!program.has_parent_path()) return failed(i18n::tr("no program folder"));
    switch (request.kind) {
        case 1:
        case 7: return unpack_over(request, program);
        case 4: return replace_appimage(request);
        case 5:
        case 6: return open_in_package_installer(request);
        case 8: return failed(i18n::tr("installed by the system's package manager: update it there"));
        case 9: return failed(i18n::tr("built from source: update it from the repository"));
        default: return failed(i18n::tr("not an update for this system"));
    }
}

// Must be read before any file moves: the link follows the running file when it is renamed, and
// would then name the old copy instead of the new program.
std::expected<fs::path, std::string> running_program() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(error.message());
    return program;
}

// With `data` set, inherited QRV_DATA_DIR entries are dropped and one is added at the end, so the
// name can't appear twice with different values. Without it the list is copied unchanged. A null
// `inherited` counts as empty.
std::vector<std::string> updated_environment(const char* const* inherited, const std::optional<fs::path>& data) {
    std::vector<std::string> entries;
    for (const char* const* entry = inherited; entry && *entry; ++entry) {
        if (data && std::string_view(*entry).starts_with("QRV_DATA_DIR=")) continue;
        entries.emplace_back(*entry);
    }
    if (data) entries.push_back("QRV_DATA_DIR=" + data->string());
    return entries;
}

std::expected<void, std::string> relaunch_updated_program(const std::atomic<bool>& cancel, const fs::path& program) {
    if (cancel.load()) return std::unexpected(i18n::tr("cancelled"));
    return platform::start_program({program.string(), "/updated"}, platform::ProgramLookup::exact,
                                   updated_environment(environ, ipc::data_dir()));
}

// A command that couldn't be run and one that ended with another code both give false.
bool command_succeeds(const std::vector<std::string>& command) {
    const auto ran = platform::run_program(command, platform::ProgramLookup::on_path);
    return ran && *ran == 0;
}

}  // namespace harvel::app::update
