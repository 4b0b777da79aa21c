/*
 * Turns a row and what runs it into the strings the list shows, and keeps idle rows' strings from
 * frame to frame. `row_live` gathers the live figures into one `RowLive`, the text functions work
 * from that and the item, and `row_texts` collects their results, which `KeptRowTexts` packs into
 * a single string. `RowTextCache` stands in front: a row with a transfer is made anew at each
 * call, while an idle one is reused as long as its key still matches. `start_frame` has to run
 * before a frame's rows, because keys are built from and compared with the locale and regional
 * formats it stores.
 */
#include "app/core/row_texts.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "app/core/row_run.h"
#include "app/core/video_transfer.h"
#include "app/torrents/torrent_transfer.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "model/rows/row_operations.h"

namespace harvel::app {
namespace {

// The size of a running video may be an estimate, so its bytes can reach that size before the job
// ends; the cap keeps such a row from reading 100 percent.
constexpr double video_most = 0.999;

// The shifted seed makes the order of mixing count, so two fields that swap their values give
// another print.
std::uint64_t row_print_mix(std::uint64_t seed, std::uint64_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// `std::hash` is only promised to be stable within one run of the program, so a print may be
// compared in memory but not stored.
std::uint64_t row_print_mix(std::uint64_t seed, std::string_view text) {
    return row_print_mix(row_print_mix(seed, text.size()), std::hash<std::string_view>{}(text));
}

// An absent text differs from an empty one.
std::uint64_t row_print_mix(std::uint64_t seed, const std::optional<std::string>& text) {
    return text ? row_print_mix(row_print_mix(seed, 1), std::string_view(*text)) : row_print_mix(seed, 0);
}

// The `std::string_view` casts pick the overload: a plain `std::string` converts equally well to a
// view and to an optional, and the call would be ambiguous.
std::uint64_t cell_texts_print(const model::Item& item) {
    std::uint64_t print = row_print_mix(0, std::string_view(item.file_name));
    print = row_print_mix(print, item.error);
    print = row_print_mix(print, std::string_view(item.description));
    print = row_print_mix(print, item.last_try);
    return row_print_mix(print, item.added);
}

// The engine's status as a bare number, where the functions below take 2 as checking and 3 as
// merging. Without a snapshot it is empty, which equals neither, so passing such a comparison also
// proves that `live.snapshot` is not null.
std::optional<std::uint8_t> live_status(const RowLive& live) {
    if (!live.snapshot) return std::nullopt;
    return static_cast<std::uint8_t>(live.snapshot->status);
}

// These words stay untranslated, unlike those of `item_status_text`, so code can compare them
// under any interface language.
std::string status_key(model::Status status) {
    switch (status) {
        case model::Status::Queued: return "Waiting";
        case model::Status::Downloading: return "Downloading";
        case model::Status::Stopped: return "Stopped";
        case model::Status::Complete: return "Complete";
        case model::Status::Error: return "Error";
    }
    return "Waiting";
}

// The text after the last ".", empty without one or when the name ends so.
std::string extension_of(const std::string& name) {
    // "archive.tar.gz" gives "gz", and a name that starts with its only dot, such as ".profile",
    // gives "profile".
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

// The snapshot in the result points into the row's `RowRun`, so a `RowLive` must not outlive that
// run or be read after its `live` is replaced. For a row without a run only the item's stored peer
// figures are filled in, which leaves an idle row's texts depending on the item alone.
RowLive row_live(const model::Item& item) {
    const RowRun* run = row_run(item);
    if (!run) return {.peers = item.torrent_peers, .upload_speed = item.torrent_upload_speed};
    RowLive live{.snapshot = run->live ? &*run->live : nullptr, .transfer = true, .speed = run->speed};
    if (const TorrentTransfer* torrent = torrent_transfer(item)) {
        const TorrentCounts counts = torrent->counts();
        live.peers = counts.peers;
        live.upload_speed = counts.upload_speed;
        live.check_stalled = counts.check_stalled;
        live.no_peer_source = counts.no_peer_source;
        live.getting_file_list = torrent->looking_up();
    }
    if (const VideoTransfer* video = video_transfer(item)) live.size_estimated = video->size_estimated;
    return live;
}

// A report without a progress number still gives a text, with "..." in place of the percentage.
std::optional<std::string> service_progress_text(const model::Item&, const RowLive& live) {
    if (!live.transfer || !live.snapshot || !live.snapshot->resolver_report) return std::nullopt;
    const auto& report = *live.snapshot->resolver_report;
    const std::string percent = report.progress ? i18n::format_percent(*report.progress, 2) : std::string("...");
    return i18n::format_named(i18n::tr("{percent} at {service}"), {{"percent", percent}, {"service", report.service}});
}

std::optional<std::string> torrent_checking_text(const model::Item& item, const RowLive& live) {
    // Asked before any status, since this stage needs no snapshot.
    if (item.torrent && live.getting_file_list) return i18n::tr("Getting the file list…");
    // Without a transfer the torrent session marks a check; none runs in
    // this build.
    if (!item.torrent || !live.transfer || live_status(live) != 2) return std::nullopt;
    // An unknown size counts as 0 and shows 0 percent instead of dividing by zero; 300 of 1200
    // bytes shows 25 percent.
    const std::uint64_t total = live.snapshot->size.value_or(0);
    const double fraction =
        total == 0 ? 0.0 : std::min(1.0, static_cast<double>(live.snapshot->downloaded) / static_cast<double>(total));
    const std::string percent = i18n::format_percent(fraction, 0);
    if (live.check_stalled) return i18n::format_named(i18n::tr("Check stalled at {percent}"), {{"percent", percent}});
    return model::checking_text(percent);
}

// In the list a missing fraction becomes "...", so the text keeps one form; elsewhere the sentence
// without a percentage is used.
std::optional<std::string> item_postprocess_text(const model::Item&, const RowLive& live, bool in_list) {
    const auto status = live_status(live);
    if (status != 2 && status != 3) return std::nullopt;
    const auto fraction = live.snapshot->fraction;
    const std::optional<std::string> percent =
        fraction ? std::optional(i18n::format_percent(std::clamp(*fraction, 0.0, 1.0), 0)) : std::nullopt;
    const bool verifying = status == 2;
    if (in_list) {
        const std::string shown = percent.value_or("...");
        return verifying ? model::checking_text(shown)
                         : i18n::format_named(i18n::tr("Merging {percent}"), {{"percent", shown}});
    }
    if (!percent) return verifying ? i18n::tr("Verifying...") : i18n::tr("Merging...");
    return i18n::format_named(verifying ? i18n::tr("Verifying... ({percent})") : i18n::tr("Merging... ({percent})"),
                              {{"percent", *percent}});
}

// Empty when the size is unknown or zero, which also guards the division. Bytes beyond the size
// count as 1.0; a video at 9,999 of 10,000 bytes gives 0.999 until its status is Complete.
std::optional<double> item_has_live_progress(const model::Item& item) {
    if (!item.size || *item.size == 0) return std::nullopt;
    double fraction = std::min(1.0, static_cast<double>(item.downloaded) / static_cast<double>(*item.size));
    if (item.video && item.status != model::Status::Complete) fraction = std::min(fraction, video_most);
    return fraction;
}

std::string peerless_text(const torrent::PeerSearch& search) { return torrent::peerless_sentence(search); }

// The first stage that has a text wins, so the order matters. The torrent check comes before the
// general one because both answer to status 2, and the general one would hide "Check stalled at".
// The row's own status is read only when no stage applies.
std::string item_status_text(const model::Item& item, const RowLive& live) {
    if (auto text = service_progress_text(item, live)) return *text;
    if (auto text = torrent_checking_text(item, live)) return *text;
    if (auto text = item_postprocess_text(item, live, true)) return *text;
    if (item.torrent && live.no_peer_source && item.status == model::Status::Downloading) {
        return peerless_text(*live.no_peer_source);
    }
    switch (item.status) {
        case model::Status::Complete: return i18n::tr("Complete");
        case model::Status::Error: return i18n::tr("Error");
        case model::Status::Queued:
            // A queued row that already holds bytes goes on to show how far it got: 50 of 200
            // bytes shows 25 percent, not "Waiting".
            if (item.downloaded == 0) return i18n::tr("Waiting");
            break;
        case model::Status::Downloading:
        case model::Status::Stopped: break;
    }
    if (auto fraction = item_has_live_progress(item)) {
        const std::string percent = i18n::format_percent(*fraction, 2);
        // A stopped row (also one a restart found running) says so beside how far it got.
        if (item.status != model::Status::Stopped) return percent;
        return i18n::format_named(i18n::tr("Stopped {percent}"), {{"percent", percent}});
    }
    // Reached only when no fraction can be given. Complete and Error have returned above, so the
    // default stands for Stopped, and a running row shows its byte count, or nothing before the
    // first byte.
    switch (item.status) {
        case model::Status::Queued: return i18n::tr("Waiting");
        case model::Status::Downloading:
            return item.downloaded == 0 ? std::string() : model::size_text(item.downloaded);
        default: return i18n::tr("Stopped");
    }
}

// Needs a known size and a speed above 1 byte per second; written as `!(speed > 1.0)`, the test
// also turns away a NaN. With 400 of 1000 bytes held at 200 bytes per second, 3 seconds are left.
std::string item_time_left(const model::Item& item, const RowLive& live) {
    if (item.status != model::Status::Downloading || !item.size || !live.transfer || !(live.speed > 1.0)) return {};
    if (!item.torrent && live.snapshot && model::transfer_is_finishing(*live.snapshot)) return {};
    // Both counts are unsigned, so subtracting without this comparison would wrap to a huge number
    // once the bytes exceed the size.
    const double left = *item.size > item.downloaded ? static_cast<double>(*item.size - item.downloaded) : 0.0;
    return model::duration_text(left / live.speed);
}

// The peer, ratio and upload cells stay empty unless the item has `torrent`; `remote` alone only
// makes the kind read "Torrent".
RowTexts row_texts(const model::Item& item, const RowLive& live, bool marked) {
    RowTexts texts;
    texts.status_key = status_key(item.status);
    texts.file_name = item.file_name;
    texts.extension = extension_of(item.file_name);
    texts.marked = marked;
    texts.size = !item.size             ? std::string()
                 : live.size_estimated ? model::estimated_size_text(model::size_text(*item.size))
                                       : model::size_text(*item.size);
    texts.status = item_status_text(item, live);
    texts.time_left = item_time_left(item, live);
    // While a transfer other than a torrent finishes, its speed cell is left empty, under the same
    // test that empties the time left.
    const bool finishing = !item.torrent && live.snapshot && model::transfer_is_finishing(*live.snapshot);
    texts.speed = live.transfer && !finishing ? model::speed_text(live.speed) : std::string();
    texts.last_try = item.last_try ? model::timestamp_text(*item.last_try) : std::string();
    // An error takes the description's place, even when the error text is empty.
    texts.description = item.error.value_or(item.description);
    texts.added = item.added ? model::timestamp_text(*item.added) : std::string();
    const bool torrent_kind = item.torrent || item.remote;
    texts.kind = torrent_kind ? i18n::tr("Torrent") : item.gallery ? i18n::tr("Gallery") : i18n::tr("Web");
    if (item.torrent) {
        texts.peers = i18n::format_integer(live.peers);
        // 300 bytes uploaded against 200 downloaded give 1.5; with nothing downloaded the ratio is
        // 0.
        const double ratio = item.downloaded == 0 ? 0.0
                                                  : static_cast<double>(item.torrent->uploaded) /
                                                        static_cast<double>(item.downloaded);
        texts.ratio = i18n::format_decimal(ratio, 2);
        texts.upload_speed = model::speed_text(live.upload_speed);
    }
    texts.postprocess = item_postprocess_text(item, live, true);
    return texts;
}

namespace {

using Field = KeptRowTexts::Field;

// Each field's text in `RowTexts`, in the fields' order; the postprocess
// text is the optional's.
constexpr std::array<std::string RowTexts::*, KeptRowTexts::field_count - 1> kept_row_fields{
    &RowTexts::status_key, &RowTexts::file_name, &RowTexts::extension, &RowTexts::size,
    &RowTexts::status,     &RowTexts::time_left, &RowTexts::speed,     &RowTexts::last_try,
    &RowTexts::description, &RowTexts::added,    &RowTexts::kind,      &RowTexts::peers,
    &RowTexts::ratio,      &RowTexts::upload_speed};

}  // namespace

// Each entry of `ends_` is where its field stops in `all_`. The texts "Error", "a.zip" and "zip"
// give the ends 5, 10 and 13, and an empty text repeats the end before it. The sizes are summed
// first so that the string is allocated once.
KeptRowTexts::KeptRowTexts(const RowTexts& texts) : marked_(texts.marked), postprocess_(texts.postprocess.has_value()) {
    std::size_t size = texts.postprocess ? texts.postprocess->size() : 0;
    for (const auto field : kept_row_fields) size += (texts.*field).size();
    all_.reserve(size);
    for (std::size_t at = 0; at < kept_row_fields.size(); ++at) {
        all_ += texts.*kept_row_fields[at];
        ends_[at] = static_cast<std::uint32_t>(all_.size());
    }
    if (texts.postprocess) all_ += *texts.postprocess;
    ends_[field_count - 1] = static_cast<std::uint32_t>(all_.size());
}

// A field begins where the one before it ends: with ends 5, 10 and 13 the third is 3 characters
// from position 10. The view points into this object and is valid only while it lives.
std::string_view KeptRowTexts::text(Field field) const {
    const auto at = static_cast<std::size_t>(field);
    const std::uint32_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(all_).substr(begin, ends_[at] - begin);
}

// The flag tells an absent text from an empty one, as both take no room in `all_`.
std::optional<std::string_view> KeptRowTexts::postprocess() const {
    if (!postprocess_) return std::nullopt;
    return text(Field::postprocess);
}

// The index doubles as the `Field` value, so `kept_row_fields` and the enum must keep the same
// order, with the postprocess text last.
RowTexts KeptRowTexts::unpacked() const {
    RowTexts texts;
    for (std::size_t at = 0; at < kept_row_fields.size(); ++at) {
        texts.*kept_row_fields[at] = std::string(text(static_cast<Field>(at)));
    }
    texts.marked = marked_;
    if (const auto detail = postprocess()) texts.postprocess = std::string(*detail);
    return texts;
}

void RowTextCache::start_frame() {
    const std::size_t locale = i18n::ui_locale_index();
    const platform::ResolvedRegional regional = platform::regional::date_order();
    // Compared before the stored values are overwritten, or no change would ever be seen. The
    // first call may count as a change too, since it compares with the initial values.
    if (locale != locale_ || regional != regional_) ++formats_changes_;
    locale_ = locale;
    regional_ = regional;
}

// `still_holds` repeats this list field by field; a field added to one must be added to the other,
// or a change to it goes unnoticed.
RowTextCache::Key RowTextCache::key_of(const model::Item& item) const {
    return {.status = item.status,
            .downloaded = item.downloaded,
            .size = item.size,
            .texts = cell_texts_print(item),
            .torrent = item.torrent.has_value(),
            .uploaded = item.torrent ? item.torrent->uploaded : 0,
            .peers = item.torrent_peers,
            .upload_speed = item.torrent_upload_speed,
            .remote = item.remote.has_value(),
            .video = item.video.has_value(),
            .locale = locale_,
            .regional = regional_};
}

// The cheap comparisons come first and the print last, so the texts are hashed only when
// everything else matches.
bool RowTextCache::still_holds(const Key& key, const model::Item& item) const {
    return key.status == item.status && key.downloaded == item.downloaded && key.size == item.size &&
           key.torrent == item.torrent.has_value() &&
           key.uploaded == (item.torrent ? item.torrent->uploaded : 0) && key.peers == item.torrent_peers &&
           key.upload_speed == item.torrent_upload_speed && key.remote == item.remote.has_value() &&
           key.video == item.video.has_value() && key.locale == locale_ && key.regional == regional_ &&
           key.texts == cell_texts_print(item);
}

// The reference is to a slot of the cache: the next running row replaces `running_`, and
// `keep_only` may erase an idle entry. A caller that needs the texts longer copies the pointer.
const std::shared_ptr<const KeptRowTexts>& RowTextCache::texts(const model::Item& item, const RowLive& live,
                                                                bool marked) {
    if (live.transfer) {
        running_ = std::make_shared<const KeptRowTexts>(row_texts(item, live, marked));
        return running_;
    }
    auto found = idle_.find(item.id);
    // A missing entry and a stale one are handled alike, as `insert_or_assign` overwrites what is
    // there.
    if (found == idle_.end() || !still_holds(found->second.key, item)) {
        found = idle_.insert_or_assign(item.id, Entry{key_of(item), std::make_shared<const KeptRowTexts>(
                                                                        row_texts(item, live, marked))})
                    .first;
    } else if (found->second.texts->marked() != marked) {
        // Shown rows may hold the texts: a new mark makes new ones.
        RowTexts marked_anew = found->second.texts->unpacked();
        // Only the mark differs, so the kept strings are reused without formatting them again, and
        // holders of the old pointer still see the old mark.
        marked_anew.marked = marked;
        found->second.texts = std::make_shared<const KeptRowTexts>(marked_anew);
    }
    return found->second.texts;
}

// The ids are sorted because the binary search requires it, which spares a walk through the list
// for each entry. An empty list empties the cache.
void RowTextCache::keep_only(std::span<const model::Item> items) {
    std::vector<std::uint64_t> ids;
    ids.reserve(items.size());
    for (const model::Item& item : items) ids.push_back(item.id);
    std::ranges::sort(ids);
    std::erase_if(idle_, [&ids](const auto& entry) { return !std::ranges::binary_search(ids, entry.first); });
}

}  // namespace harvel::app
