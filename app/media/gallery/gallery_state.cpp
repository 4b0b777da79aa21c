// The gallery dialog's jobs, texts and outcome.

#include "app/media/gallery/gallery_state.h"

#include <algorithm>
#include <asio/post.hpp>
#include <charconv>
#include <system_error>
#include <utility>
#include <variant>

#include "app/media/helpers/helpers_windows.h"
#include "app/moves/folder_rules.h"
#include "app/netwatch/tool_settings.h"
#include "engine/async/blocking_pool.h"
#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/categories/absolute_folder.h"
#include "model/network/shared_network.h"
#include "tools/find_tool.h"
#include "tools/gallery/gallery_folder.h"
#include "tools/gallery/gallery_pages.h"
#include "tools/release_addresses.h"
#include "tools/tools_folder.h"

namespace harvel::app::media {
namespace {

// A web page's address, as given or behind gallery-dl's "generic:" prefix.
bool checkable_address(std::string_view trimmed) {
    // Parsing alone is not enough: the scheme must be http or https as well, so an ftp address or
    // a magnet link is never given to gallery-dl for a check.
    const auto parsed = engine::Url::parse(tools::gallery_web_address(trimmed));
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

// Two layers: the outer value says that the look-up answered, the inner one that it found a
// program.
bool gallery_dl_found(const GalleryState& state) { return state.program && state.program->has_value(); }

// The program is looked up again, and a failure kept for the old one goes.
void forget_gallery_dl(GalleryState& state) {
    state.program.reset();
    // A look-up still running keeps its own share of the slot. Its answer then lands where nobody
    // reads it and can't pass for the new one.
    state.program_lookup.reset();
    state.failed_address.reset();
}

}  // namespace

GalleryState GalleryState::create(const std::filesystem::path& folder, std::string address, WakeFunction wake) {
    GalleryState state;
    state.address = std::move(address);
    state.folder = engine::utf8_lossy(folder.native());
    state.wake = std::move(wake);
    return state;
}

std::string GalleryState::trimmed_address() const { return std::string(engine::trim_white_space(address)); }

void take_gallery_jobs(GalleryState& state) {
    // The install is taken first: it drops any look-up begun before it ended, so the last step
    // below can't store that older answer.
    if (state.install_job) {
        if (auto answer = state.install_job->take()) {
            state.install_job.reset();
            forget_gallery_dl(state);
            if (const auto* problem = std::get_if<std::string>(&*answer)) {
                state.error = i18n::format_named(i18n::tr("{what} could not be installed: {error}"),
                                                 {{"what", "gallery-dl"}, {"error", *problem}});
            }
        }
    }
    if (state.check_job) {
        if (auto answer = state.check_job->take()) {
            state.check_job.reset();
            if (answer->error) {
                state.error = std::move(answer->error);
                // The address the check was started for is recorded, not the present text, which
                // may have been edited while the check ran.
                state.failed_address = std::move(state.checking);
            } else {
                state.verdict = GalleryVerdict{std::move(state.checking), answer->supported, answer->generic};
            }
            // A string that was moved from holds an unspecified value, so it is emptied
            // explicitly.
            state.checking.clear();
        }
    }
    if (state.program_lookup) {
        if (auto found = state.program_lookup->take()) {
            state.program_lookup.reset();
            state.program = std::move(*found);
        }
    }
}

void look_up_gallery_dl(GalleryState& state) {
    // Any answer stops further look-ups, even that no program was found, until forget_gallery_dl
    // clears it.
    if (state.program || state.program_lookup) return;
    auto slot = ResultSlot<std::optional<tools::Installed>>::make_empty();
    state.program_lookup = slot;
    // The job owns the slot and the wake function by value and never touches the state, so the
    // dialog may close while it runs.
    asio::post(engine::blocking_pool(), [slot, wake = state.wake] {
        const auto tools = tools::tools_folder();
        slot->fill_and_wake(tools ? tools::find_gallery_dl(*tools) : std::nullopt, wake);
    });
}

bool start_gallery_check_when_due(GalleryState& state) {
    const std::string trimmed = state.trimmed_address();
    // Any other text lets go of the failure, so typing A, then B, then A again checks A a second
    // time.
    if (state.failed_address && *state.failed_address != trimmed) state.failed_address.reset();
    if (state.check_job || !gallery_dl_found(state) || !checkable_address(trimmed)) return false;
    if (state.verdict && state.verdict->address == trimmed) return false;
    // A failure still kept at this point is for the present text, as the line above let go of any
    // other.
    if (state.failed_address) return false;
    state.check_job = ResultSlot<GalleryCheckAnswer>::make_empty();
    state.checking = trimmed;
    state.error.reset();
    start_gallery_check(**state.program, trimmed, tool_network_settings(), state.check_job, state.wake);
    return true;
}

GalleryStatus gallery_status(const GalleryState& state) {
    if (state.install_job) return {GalleryStatusKind::installing, i18n::tr("Downloading and verifying gallery-dl..."), true};
    // Looked up and not found. While the look-up still runs `program` itself is unset, so no
    // install is offered too early.
    if (state.program && !*state.program) {
        if (tools::gallery_dl_exe()) {
            return {GalleryStatusKind::install_offer,
                    i18n::tr("Galleries use gallery-dl (about 23 MB, checked against its signature)."), false};
        }
        return {GalleryStatusKind::system_advice,
                i18n::tr("Galleries use gallery-dl: install it with your system's packages (apt install gallery-dl), "
                         "then choose it in Helpers."),
                false};
    }
    if (state.check_job) return {GalleryStatusKind::checking, i18n::tr("Checking the address with gallery-dl..."), true};
    // An older verdict stays in the state after an edit, so its address is compared before it is
    // believed.
    if (state.verdict && state.verdict->address == state.trimmed_address()) {
        if (state.verdict->supported)
            return {GalleryStatusKind::readable, i18n::tr("gallery-dl can download this gallery's files."), false};
        return {GalleryStatusKind::unreadable,
                i18n::tr("gallery-dl can't read this address. Add it as a file instead (Add URL)."), false};
    }
    return {};
}

void start_gallery_dl_install(GalleryState& state, const asio::any_io_executor& runtime) {
    if (state.install_job) return;
    const auto tools = tools::tools_folder();
    if (!tools) return;
    state.install_job = ResultSlot<ToolInstallAnswer>::make_empty();
    state.error.reset();
    start_tool_install_job(runtime, tools::Tool::GalleryDl, *tools, model::net_config_snapshot(), state.install_job,
                           state.wake);
}

void open_gallery_helpers(GalleryState& state) {
    if (state.helpers) return;
    // A local set of windows receives the page, which is then moved out, so this dialog has a
    // Helpers page of its own.
    HelpersWindows windows;
    open_helpers_page(windows, tools::tools_folder(), state.wake);
    state.helpers = std::move(windows.page);
}

void gallery_helpers_closed(GalleryState& state) {
    state.helpers.reset();
    forget_gallery_dl(state);
    // Without this the kept verdict would stop start_gallery_check_when_due from asking again
    // about the same text.
    state.verdict.reset();
}

void keep_digits(std::string& text) {
    // Digits of other scripts are converted before the filter, which works on single bytes and
    // would delete them: "۱2a" becomes "12a", then "12".
    text = i18n::ascii_digits(text);
    std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
}

std::optional<std::uint64_t> gallery_limit(std::string_view digits) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first other character without an error, so "12a" is refused by
    // comparing `end`. 18446744073709551616 is one too large for 64 bits and is refused through
    // `error`.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value == 0)
        return std::nullopt;
    return value;
}

bool gallery_downloads_enabled(const GalleryState& state) {
    // An edit disables the buttons at once, before a new check starts, because the addresses
    // differ. A waiting outcome job stops a second click from replacing the first.
    return state.verdict && state.verdict->supported && state.verdict->address == state.trimmed_address() &&
           !state.install_job && !state.check_job && !state.outcome_job;
}

std::filesystem::path gallery_target_folder(const GalleryState& state) {
    return model::absolute_folder(engine::trim_white_space(state.folder));
}

std::optional<GalleryDownload> gallery_download(const GalleryState& state) {
    const std::string trimmed = state.trimmed_address();
    auto address = engine::Url::parse(tools::gallery_web_address(trimmed));
    if (!address) return std::nullopt;
    GalleryDownload download;
    // Either the prefix was typed, or the verdict for exactly this text says that the generic
    // extractor reads it.
    download.generic = trimmed.starts_with(tools::generic_gallery_prefix) ||
                       (state.verdict && state.verdict->address == trimmed && state.verdict->generic);
    download.name = tools::gallery_folder_name(*address);
    download.folder = gallery_target_folder(state) / download.name;
    download.limit = gallery_limit(state.limit);
    // Moved last, since the folder's name above is made from it.
    download.address = std::move(*address);
    download.start_now = state.start_now;
    return download;
}

bool begin_gallery_outcome(GalleryState& state) {
    auto download = gallery_download(state);
    if (!download) return false;
    auto slot = ResultSlot<GalleryDownload>::make_empty();
    state.outcome_job = slot;
    // The folder is looked at on the pool because a slow disk would hold up the window. The lambda
    // is mutable so that it can mark its own copy and move it into the slot.
    asio::post(engine::blocking_pool(), [slot, download = std::move(*download), wake = state.wake]() mutable {
        download.preexisting_folder = folder_has_entries(download.folder);
        slot->fill_and_wake(std::move(download), wake);
    });
    return true;
}

std::optional<GalleryDownload> take_gallery_outcome(GalleryState& state) {
    if (!state.outcome_job) return std::nullopt;
    auto download = state.outcome_job->take();
    // The slot stays until an answer came, which keeps gallery_downloads_enabled false all that
    // time.
    if (download) state.outcome_job.reset();
    return download;
}

}  // namespace harvel::app::media
