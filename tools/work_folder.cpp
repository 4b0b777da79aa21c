/*
 * Chooses one working folder per process and points helper programs at it. work_folder_choice
 * makes the choice on first use and keeps it in a static that the other functions read;
 * work_folder also arranges for removal at exit. A folder made under the temporary directory
 * belongs to this process and is deleted, whereas the data folder's "work" is left in place.
 */
#include "tools/work_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "i18n/atomic_save.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "platform/programs/run_to_end.h"
#include "tools/private_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view log_target = "qrv_tools::workdir";

// Together with the process id this gives each probe its own name, so threads testing the same
// folder at once don't collide on O_EXCL.
std::atomic<std::uint64_t> probes{0};

std::optional<fs::path> make_process_folder(const fs::path& temp) {
    std::string pattern = (temp / "harvel-tools-XXXXXX").native();
    // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes it 0700 and never over something that is there.
    if (::mkdtemp(name.data()) == nullptr) return std::nullopt;
    return fs::path(name.data());
}

void remove_process_folder() {
    const auto& choice = work_folder_choice();
    // unwritable_temp is set only when the data folder's "work" was chosen. That folder is not
    // this process's alone, so it must not be removed here.
    if (choice.folder && !choice.unwritable_temp) {
        std::error_code ignored;
        fs::remove_all(*choice.folder, ignored);
    }
}

}  // namespace

std::string system_temp_folder() {
    const char* temp = std::getenv("TMPDIR");
    if (temp != nullptr && *temp != '\0') return temp;
    return "/tmp";
}

bool folder_is_writable(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return false;
    const auto probe =
        folder / (".qrv-probe-" + std::to_string(::getpid()) + "-" + std::to_string(probes.fetch_add(1)));
    // Actually creating a file also reveals a read-only or full file system, which permission bits
    // alone would not show.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

WorkFolderChoice choose_work_folder(std::string_view temp, const std::optional<fs::path>& data) {
    const fs::path first = platform::absolute_or_given(fs::path(temp));
    // Making the folder is itself the test of the temporary directory, so no probe is needed here.
    // "work" may already exist from before, so it is probed.
    if (auto own = make_process_folder(first)) return {std::move(own), std::nullopt};
    if (!data) return {};
    const fs::path second = platform::absolute_or_given(*data / "work");
    if (make_private_folders(second) || !folder_is_writable(second)) return {};
    return {second, first};
}

std::optional<std::string> work_folder_warning(const WorkFolderChoice& choice, std::string_view temp) {
    if (!choice.folder) {
        return "helpers: neither the temporary folder " + std::string(temp) +
               " nor Harvel's data folder can be written; the helpers run where Harvel does";
    }
    if (choice.unwritable_temp) {
        return "helpers: the temporary folder " + i18n::display_path(*choice.unwritable_temp) +
               " can't be written; yt-dlp, gallery-dl and ffmpeg use " + i18n::display_path(*choice.folder) +
               " instead";
    }
    return std::nullopt;
}

const WorkFolderChoice& work_folder_choice() {
    // A function-local static is initialised once even with several threads calling, so one folder
    // is made and the warning is logged at most once.
    static const WorkFolderChoice choice = [] {
        const std::string temp = system_temp_folder();
        WorkFolderChoice made = choose_work_folder(temp, ipc::data_dir());
        if (auto warning = work_folder_warning(made, temp)) logging::logger(log_target)->warn("{}", *warning);
        return made;
    }();
    return choice;
}

fs::path work_folder() {
    static std::once_flag removal;
    const auto& choice = work_folder_choice();
    // Registered after the choice has been constructed. Exit handlers and static destructors run
    // in reverse order, so the handler still finds the choice alive.
    std::call_once(removal, [] { std::atexit(remove_process_folder); });
    return choice.folder.value_or(fs::path(system_temp_folder()));
}

void set_temp_variables(ToolCommand& command, const std::optional<fs::path>& folder) {
    if (!folder) return;
    if (!command.working_folder) command.working_folder = *folder;
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
        if (!command.sets(name)) command.set(name, folder->native());
    }
}

}  // namespace harvel::tools
