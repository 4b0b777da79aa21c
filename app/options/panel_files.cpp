/*
 * Saves the panels' site list to a text file or merges one back in, and runs that work off the
 * window thread. `start_panel_file_job` claims the shared `PanelFileWork`, the job delivers its
 * outcome there, and the window picks it up with `take`. Failures travel as a translated message
 * in the outcome, not as a separate error.
 */
#include "app/options/panel_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "app/errors/error_sentences.h"
#include "engine/naming/unicode_text.h"
#include "i18n/atomic_save.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "ipc/site_lists.h"

namespace harvel::app::options {
namespace {

// `english` is both the translation key and the pattern, so it must contain `{error}`.
std::string with_error(std::string_view english, std::string_view error) {
    return i18n::format_named(i18n::tr(english), {{"error", errors::tidy_os_error(error)}});
}

std::string read_failure(std::string_view error) { return with_error("The file could not be read: {error}", error); }

// At most `limit` bytes from the start of the file.
std::expected<std::string, std::string> read_start(const std::filesystem::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(i18n::IoError::from_errno(errno).text);
    // Room for the whole limit is made first, and the string is cut to the bytes really read at
    // the end.
    std::string bytes(limit, '\0');
    std::size_t have = 0;
    while (have < limit) {
        const ssize_t got = ::read(fd, bytes.data() + have, limit - have);
        // A signal interrupted the read before any byte came: nothing is lost, so it is tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Kept before `close`, which may set `errno` itself.
            const int err = errno;
            ::close(fd);
            return std::unexpected(i18n::IoError::from_errno(err).text);
        }
        // End of file. A 300-byte file usually takes two rounds: one returns 300, the next 0.
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(have);
    return bytes;
}

}  // namespace

PanelFileOutcome export_panel_sites(const std::filesystem::path& path, std::string_view sites) {
    const std::string text = ipc::sites_as_lines(sites);
    if (const auto saved = i18n::atomic_write(path, text); !saved) {
        // The system's own words, without the save's path.
        const std::string error = i18n::IoError::from_code(saved.error().code).text;
        // No `sites` here or on success: an export leaves the window's list alone.
        return {.sites = std::nullopt, .message = with_error("The list could not be saved: {error}", error)};
    }
    return {.sites = std::nullopt,
            .message = i18n::tr_n(i18n::unicode_words(sites).size(), "{n} site saved to the file.", "{n} sites saved to the file.")};
}

PanelFileOutcome import_panel_sites(const std::filesystem::path& path, std::string_view sites) {
    const auto read = read_start(path, panel_import_limit);
    if (!read) return {.sites = std::nullopt, .message = read_failure(read.error())};
    // Checked before the merge, so a file that fails changes no list.
    if (!engine::is_valid_utf8(*read))
        return {.sites = std::nullopt, .message = read_failure(i18n::tr("the file is not UTF-8 text"))};
    ipc::MergedSites merged = ipc::merge_sites(sites, *read);
    return {.sites = std::move(merged.list),
            .message = i18n::tr_n(merged.added, "{n} site added from the file.", "{n} sites added from the file.")};
}

// Testing and setting under one lock means that of two callers at once only one gets true.
bool PanelFileWork::begin() {
    const std::lock_guard lock(mutex_);
    if (busy_) return false;
    busy_ = true;
    return true;
}

bool PanelFileWork::busy() const {
    const std::lock_guard lock(mutex_);
    return busy_;
}

std::optional<PanelFileOutcome> PanelFileWork::take() {
    const std::lock_guard lock(mutex_);
    // The exchange empties the slot, so a second call returns nothing until another outcome is
    // delivered.
    return std::exchange(done_, std::nullopt);
}

void PanelFileWork::deliver(PanelFileOutcome outcome) {
    const std::lock_guard lock(mutex_);
    // The outcome and the end of `busy_` appear under the same lock; nobody can see the job
    // finished without its outcome.
    done_ = std::move(outcome);
    busy_ = false;
}

bool start_panel_file_job(const std::shared_ptr<PanelFileWork>& slot, std::function<PanelFileOutcome()> work,
                          std::function<void()> wake, const launch::ThreadStart& start) {
    // Claimed on the calling thread, before the job starts, so a second click is refused at once.
    if (!slot->begin()) return false;
    launch::spawn_named(
        "panel-sites",
        [slot, work = std::move(work), wake = std::move(wake)] {
            // Delivered before the wake, so the frame it asks for finds the outcome. The captured
            // `slot` keeps the object alive even if the window has let go of it.
            slot->deliver(work());
            if (wake) wake();
        },
        start);
    return true;
}

}  // namespace harvel::app::options
