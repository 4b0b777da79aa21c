#pragma once
// The gallery dialog's state ("Download a gallery") and its decisions: the
// address, the folder and the file limit typed in, whether gallery-dl reads
// the address (asked on a thread of its own), the gallery-dl program
// (looked up on the blocking pool), its install (a task on the runtime),
// the Helpers page while it is open, and the download the dialog hands on.
// Window thread only; the jobs reach it through their slots.

#include <asio/any_io_executor.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/dialogs/file_info_state.h"
#include "app/media/helpers/helpers_page.h"
#include "app/tasks/gallery_check.h"
#include "app/tasks/result_slot.h"
#include "app/tasks/tool_install_jobs.h"
#include "app/wake/wake.h"
#include "engine/url.h"
#include "tools/installed.h"

namespace harvel::app::media {

// The last finished check: the trimmed address it was for and whether
// gallery-dl reads it.
struct GalleryVerdict {
    std::string address;
    bool supported = false;
    bool generic = false;  // read through gallery-dl's generic extractor
};

// The gallery-dl program: none yet, or the look-up's answer (itself none
// when no program was found).
using GalleryProgramLookup = std::shared_ptr<ResultSlot<std::optional<tools::Installed>>>;

struct GalleryDownload {
    std::optional<std::uint64_t> limit;
    engine::Url address;
    std::filesystem::path folder;  // "Save to" joined with the name
    std::string name;
    bool start_now = false;
    bool preexisting_folder = false;  // the folder is there and holds entries
    bool generic = false;             // gallery-dl reads it as "generic:{address}"
};

struct GalleryState {
    std::string address;
    std::string folder;
    std::string limit;  // digits only
    std::optional<GalleryVerdict> verdict;
    std::optional<std::string> error;
    // The trimmed address whose check failed: not checked again until the
    // text changes, the Helpers page closes or the program is looked up
    // again, so its error stays on the error line.
    std::optional<std::string> failed_address;
    FolderCheck folder_check;
    std::optional<HelpersPage> helpers;
    std::optional<std::optional<tools::Installed>> program;  // outer none: not looked up
    GalleryProgramLookup program_lookup;                     // set while it is looked up
    ToolInstallSlot install_job;
    GalleryCheckSlot check_job;
    std::string checking;  // the trimmed address of the running check
    bool start_now = false;
    // The accepted download while its folder is looked at.
    std::shared_ptr<ResultSlot<GalleryDownload>> outcome_job;
    WakeFunction wake = wake_calling({});

    // The address as given, the folder written out, all else empty or idle.
    static GalleryState create(const std::filesystem::path& folder, std::string address, WakeFunction wake);

    std::string trimmed_address() const;
};

// Each frame before drawing: a finished install (the program is looked up
// again; a failure is the error), a finished check (its verdict for the
// address checked, or its error, kept with that address), a finished
// look-up of the program.
void take_gallery_jobs(GalleryState& state);

// Starts the look-up of gallery-dl on the blocking pool when it was not
// looked up and none runs; without a tools folder it is not found.
void look_up_gallery_dl(GalleryState& state);

// Starts a check when the trimmed address is an http or https address, the
// program is found, no check runs, and neither a verdict nor a kept failure
// is for that address. True when one started.
bool start_gallery_check_when_due(GalleryState& state);

// What the status line shows, the first that applies.
enum class GalleryStatusKind { none, installing, install_offer, system_advice, checking, readable, unreadable };
struct GalleryStatus {
    GalleryStatusKind kind = GalleryStatusKind::none;
    std::string text;  // translated
    bool spinner = false;
};
GalleryStatus gallery_status(const GalleryState& state);

// "Install gallery-dl": nothing without a tools folder or while one runs.
void start_gallery_dl_install(GalleryState& state, const asio::any_io_executor& runtime);

// "Helpers...": a fresh Helpers page when none is open.
void open_gallery_helpers(GalleryState& state);
// The page closed: the program is looked up again and the address checked again.
void gallery_helpers_closed(GalleryState& state);

// Only the digits are kept, a digit of any script (Persian ۳) as its ASCII digit.
void keep_digits(std::string& text);
// An unsigned decimal in 64 bits; none when empty, zero or too large.
std::optional<std::uint64_t> gallery_limit(std::string_view digits);

// "Download Now" and "Later" take clicks: the address's verdict says that
// gallery-dl reads it, and neither an install nor a check runs.
bool gallery_downloads_enabled(const GalleryState& state);

// "Save to" made absolute.
std::filesystem::path gallery_target_folder(const GalleryState& state);


// The download once the folder is there; none when the address does not
// parse.
std::optional<GalleryDownload> gallery_download(const GalleryState& state);

// Go ahead: whether the gallery's folder already holds entries is asked on
// the blocking pool, and the download waits for it. False (nothing waits)
// when the address does not parse: the dialog then closes.
bool begin_gallery_outcome(GalleryState& state);
// The waiting download once its folder was looked at.
std::optional<GalleryDownload> take_gallery_outcome(GalleryState& state);

}  // namespace harvel::app::media
