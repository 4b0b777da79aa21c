// Listing, choosing and the outcome of the playlist page.

#include "app/media/playlist/playlist_dialog.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>

#include "app/media/texts/quality_presets.h"
#include "app/netwatch/tool_settings.h"
#include "engine/naming/sanitize.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/work_folder.h"

namespace harvel::app::media {
namespace {

// Under the reserved .example name, so the sample addresses belong to no real site.
constexpr std::string_view example_host = "https://videos.example";

// "+12" or "7", below the full list's length; anything else is none.
std::optional<std::size_t> example_preset_index(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // Only one plus sign was removed, so "++5" fails here, as does "-1" or "7a".
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for size_t gives an error here instead of a wrapped index.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (value >= quality_presets(true).size()) return std::nullopt;
    return value;
}

tools::PlaylistEntry example_entry(std::uint64_t index, std::string title, std::optional<double> duration,
                                   bool restricted = false) {
    return {index, std::move(title), std::string(example_host) + "/watch/" + std::to_string(index), duration,
            restricted};
}

}  // namespace

// With an expected count the whole list is asked for in one listing; without one the page works in
// batches.
PlaylistDialog PlaylistDialog::open(std::filesystem::path program, std::string address, tools::PageContext context,
                                    std::optional<std::uint64_t> expected, std::string title) {
    PlaylistDialog page;
    page.expected_count = expected;
    page.program = std::move(program);
    page.address = std::move(address);
    page.page_context = std::move(context);
    page.title = std::move(title);
    page.batch_mode = !expected;
    // Comes last because the listing thread is given copies of the fields set above.
    page.start_listing(1);
    return page;
}

// Starts no thread and no listing, so poll returns false at once. The fourth entry is restricted,
// which leaves five of the six rows chosen.
PlaylistDialog PlaylistDialog::example(std::optional<std::string_view> preset) {
    PlaylistDialog page;
    page.address = std::string(example_host) + "/playlist";
    page.title = "Download managers, a course";
    page.expected_count = 6;
    page.append({example_entry(1, "Segmented downloads, explained", 754),
                 example_entry(2, "Resuming a broken download", 512),
                 example_entry(3, "Torrents and magnet links", 1103),
                 example_entry(4, "A private video", std::nullopt, true),
                 example_entry(5, "Queues and the scheduler", 689),
                 example_entry(6, "Video pages and subtitles", 1460)});
    page.pick_preset(example_preset_index(preset).value_or(default_preset), true);
    return page;
}

// Entries count from 1, so 0 is raised to 1. The range includes both ends: with a batch size of
// 100, first 101 would give last 200. Outside batch mode there is no last entry.
void PlaylistDialog::start_listing(std::uint64_t first) {
    first = std::max<std::uint64_t>(first, 1);
    const std::optional<std::uint64_t> last =
        batch_mode ? std::optional<std::uint64_t>(first + playlist_batch - 1) : std::nullopt;
    auto start = std::make_shared<PlaylistStart>();
    try {
        // The thread captures copies and the shared start, not `this`, because the page is
        // returned by value from open and may be gone before the program has started.
        std::thread([start, program = program, address = address, context = page_context, first, last] {
            ::pthread_setname_np(::pthread_self(), "playlist-start");
            auto started =
                tools::list_playlist(program, address, context, first, last, tool_settings(), tools::work_folder());
            // Tested under the same mutex that stop_listing takes, so an answer is either stored
            // before the stop, and cleared by it, or dropped here.
            std::lock_guard lock(start->mutex);
            if (!start->abandoned) start->answer.emplace(std::move(started));
        }).detach();
    } catch (const std::system_error& failure) {
        // std::thread throws when no thread can be made. `starting` is still unset and `more`
        // untouched, so the page does not wait for an answer that cannot come, and an earlier
        // offer to load more stays.
        message = tools::ProcError{tools::ProcError::StartFailed{"yt-dlp", failure.what()}}.text();
        return;
    }
    starting = std::move(start);
    more = false;
    message.reset();
}

// Needs `starting` to be set, which poll checks. No answer yet leaves everything as it was.
void PlaylistDialog::take_started() {
    std::optional<std::expected<tools::PlaylistListing, tools::ProcError>> answer;
    {
        // The lock ends with this block, before starting.reset(), which may free the mutex if the
        // thread has already let go of its share.
        std::lock_guard lock(starting->mutex);
        if (starting->answer) answer.emplace(std::move(*starting->answer));
        starting->answer.reset();
    }
    if (!answer) return;
    starting.reset();
    if (!*answer) {
        message = answer->error().text();
        return;
    }
    listing = std::make_shared<tools::PlaylistListing>(std::move(**answer));
    // Counts entries taken from this listing alone; `entries` also holds those of earlier batches.
    taken = 0;
}

// True means there is more to wait for and poll must be called again. `starting` is tested twice
// because take_started may have just replaced it with a listing or an error.
bool PlaylistDialog::poll() {
    if (starting) take_started();
    if (starting) return true;
    if (!listing) return false;
    // Read before the entries. The other way round, entries arriving between the two reads would
    // be lost when a finished status ends the listing.
    const tools::ListingStatus status = listing->status();
    auto fresh = listing->entries_since(taken);
    taken += fresh.size();
    append(std::move(fresh));
    // Learning the total does not leave batch mode, which was fixed in open.
    if (!expected_count && status.total) expected_count = status.total;
    // Also true for an empty title, so a title given by the caller is kept unless it is blank. The
    // unsigned char matters, as isspace is undefined for negative values.
    if (status.title && std::all_of(title.begin(), title.end(), [](unsigned char c) { return std::isspace(c); }))
        title = *status.title;
    if (!status.done) return true;
    finish(status, taken);
    return false;
}

// Keeps `entries` and `rows` parallel: outcome pairs them by index, so neither may be sorted or
// shortened alone.
void PlaylistDialog::append(std::vector<tools::PlaylistEntry> fresh) {
    entries.reserve(entries.size() + fresh.size());
    rows.reserve(rows.size() + fresh.size());
    for (tools::PlaylistEntry& entry : fresh) {
        // The row copies its fields before the entry is moved away below. Unavailable videos start
        // unchecked.
        rows.push_back({entry.title, entry.duration, entry.unavailable, !entry.unavailable});
        if (!entry.unavailable) ++chosen_count;
        entries.push_back(std::move(entry));
    }
    check_count();
}

// `delivered` counts this listing alone, while `listed` counts all the page has.
void PlaylistDialog::finish(const tools::ListingStatus& status, std::uint64_t delivered) {
    if (status.capped) limit_reached = true;
    const bool failed = status.error.has_value();
    const std::size_t listed = entries.size();
    // At the overall limit nothing more is offered. A whole listing offers the rest if it fell
    // short, as with 7 of 10. A batch that came back short has met the end of the list, so only an
    // error leaves something to load; a full batch offers more unless the known total is reached
    // without an error.
    if (listed >= tools::most_listed_entries)
        more = false;
    else if (!batch_mode)
        more = expected_count && listed < *expected_count;
    else if (delivered < playlist_batch)
        more = failed;
    else
        more = expected_count && listed >= *expected_count ? failed : true;
    // A clean end clears the message unless the list is empty. After an error the entries already
    // received stay, and the text says how many there are.
    if (!failed)
        message = entries.empty() ? std::optional<std::string>(i18n::tr("This list has no videos")) : std::nullopt;
    else if (entries.empty())
        message = *status.error;
    else
        message = i18n::format_named(i18n::tr("Listing stopped after {n} videos: {error}"),
                                     {{"n", i18n::format_integer(listed)}, {"error", *status.error}});
    listing.reset();
}

// What was listed so far stays on the page and can be continued with list_further.
void PlaylistDialog::stop_listing() {
    if (!running()) return;
    if (starting) {
        std::lock_guard lock(starting->mutex);
        // The flag covers a thread that has not answered yet, the reset below one whose answer was
        // not yet taken.
        starting->abandoned = true;
        starting->answer.reset();  // a listing that started meanwhile ends here
    }
    starting.reset();
    if (listing) listing->cancel();
    listing.reset();
    const std::size_t listed = entries.size();
    // Stopped early, a batch listing cannot tell whether the list had ended, so it offers more; a
    // whole listing does so only below its expected count.
    more = listed < tools::most_listed_entries && (batch_mode || (expected_count && *expected_count > listed));
}

void PlaylistDialog::list_further() {
    if (running()) return;
    // Goes on from the last entry's own index, not from the number of entries: if 38 entries end
    // at index 40, the next listing starts at 41.
    start_listing(entries.empty() ? 1 : entries.back().index + 1);
}

std::optional<PlaylistOffer> PlaylistDialog::offer() const {
    if (running()) return PlaylistOffer::stop;
    if (!more) return std::nullopt;
    return batch_mode ? PlaylistOffer::load_more : PlaylistOffer::list_rest;
}

void PlaylistDialog::select_all() {
    for (model::video::PlaylistEntry& row : rows) row.checked = !row.unavailable;
    recount();
}

void PlaylistDialog::select_none() {
    for (model::video::PlaylistEntry& row : rows) row.checked = false;
    chosen_count = 0;
    check_count();
}

// Has to follow any change to a row's `checked` made outside this class's own methods, or
// chosen_count goes stale.
void PlaylistDialog::recount() {
    chosen_count = static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const model::video::PlaylistEntry& row) { return row.checked; }));
    check_count();
}

// Goes through all rows, but assert drops the work when NDEBUG is defined.
void PlaylistDialog::check_count() const {
    assert(chosen_count == static_cast<std::size_t>(std::count_if(
                               rows.begin(), rows.end(),
                               [](const model::video::PlaylistEntry& row) { return row.checked; })));
}

// `index` refers to the list that `full` selects. The extension is copied because `presets` ends
// with this call, while audio_choice and outcome look the index up again.
void PlaylistDialog::pick_preset(std::size_t index, bool full) {
    const std::vector<QualityPreset> presets = quality_presets(full);
    preset = index;
    const QualityPreset& picked = preset_at(presets, index);
    extension = std::string(picked.extension);
    audio_only = tools::selector_is_audio(picked.selector, picked.extension);
}

std::optional<tools::AudioConversion> PlaylistDialog::audio_choice() const {
    return tools::parse_audio_choice(preset_at(quality_presets(true), preset).selector);
}

// True means the question is set and nothing has been added yet. Exactly many_videos passes
// without a question.
bool PlaylistDialog::confirm_many(PlaylistAction action) {
    if (chosen_count <= many_videos) return false;
    confirmation = PlaylistQuestion{
        i18n::format_named(i18n::tr("Add {n} downloads to the list? Each video gets its own row."),
                           {{"n", i18n::format_integer(chosen_count)}}),
        i18n::tr("Add many downloads"), action};
    return true;
}

PlaylistDownload PlaylistDialog::outcome(const std::filesystem::path& folder, bool ffmpeg,
                                         const ipc::IpcRequest& context, model::Category category,
                                         bool start_now) const {
    PlaylistDownload download;
    download.context = context;
    const std::size_t rows_known = std::min(entries.size(), rows.size());
    download.videos.reserve(chosen_count);
    for (std::size_t i = 0; i < rows_known; ++i) {
        if (!rows[i].checked || rows[i].unavailable) continue;
        // A video whose address does not parse is left out, so the result can be shorter than
        // chosen_count.
        auto parsed = engine::Url::parse(entries[i].url);
        if (parsed) download.videos.push_back({std::move(*parsed), entries[i].title});
    }
    download.selector = preset_at(quality_presets(ffmpeg), preset).selector;
    // The playlist gets a folder of its own, named after its title, inside the given one.
    download.folder = folder / engine::sanitize_file_name(title);
    download.category = category;
    download.extension = extension;
    download.start_now = start_now;
    return download;
}

std::string playlist_status_text(const PlaylistDialog& page) {
    const std::string listed = i18n::format_integer(page.entries.size());
    if (page.running()) {
        if (!page.expected_count) return i18n::format_named(i18n::tr("Listing the videos: {n}"), {{"n", listed}});
        return i18n::format_named(i18n::tr("Listing the videos: {n} of {total}"),
                                  {{"n", listed}, {"total", i18n::format_integer(*page.expected_count)}});
    }
    // Isolated so that a right-to-left title does not reorder the numbers around it.
    const std::string title = i18n::isolate_auto(page.title);
    if (page.expected_count && page.entries.size() < *page.expected_count) {
        // The plural follows the total, not the listed count: 1 of 6 takes the plural form.
        return i18n::format_named(i18n::tr_n(*page.expected_count, "{title}: {listed} of {total} video listed",
                                             "{title}: {listed} of {total} videos listed"),
                                  {{"title", title},
                                   {"listed", listed},
                                   {"total", i18n::format_integer(*page.expected_count)}});
    }
    return i18n::format_named(i18n::tr_n(page.entries.size(), "{title}: {count} video", "{title}: {count} videos"),
                              {{"title", title}, {"count", listed}});
}

// A message wins over the note about the limit when both apply.
std::optional<PlaylistNote> playlist_note(const PlaylistDialog& page) {
    if (page.message) return PlaylistNote{*page.message, true};
    if (!page.limit_reached) return std::nullopt;
    return PlaylistNote{i18n::format_named(i18n::tr("Only the first {n} videos are listed."),
                                           {{"n", i18n::format_integer(tools::most_listed_entries)}}),
                        false};
}

// The total includes unavailable rows, so the example page reads "5 of 6 chosen" with everything
// selected.
std::string playlist_chosen_text(const PlaylistDialog& page) {
    return i18n::format_named(i18n::tr("{n} of {total} chosen"),
                              {{"n", i18n::format_integer(page.chosen_count)},
                               {"total", i18n::format_integer(page.entries.size())}});
}

std::string_view playlist_offer_caption_english(PlaylistOffer offer) {
    switch (offer) {
        case PlaylistOffer::stop: return "Stop listing";
        case PlaylistOffer::load_more: return "Load more";
        case PlaylistOffer::list_rest: return "List the rest";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new offer lacks a caption.
    return {};
}

}  // namespace harvel::app::media
