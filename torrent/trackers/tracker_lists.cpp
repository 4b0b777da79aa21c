/*
 * Reads and rewrites the tracker entries in a torrent's metainfo. The work starts from
 * bencode::read_dictionary, whose entries are views into the input, and both rewriters copy the
 * entries they don't change as raw bytes, so the info dictionary keeps its hash. trackers_of gives
 * the tracker list to torrent_trackers and to merged_tracker_list, which uses it to tell new
 * trackers from those already there. strip_unusable_trackers instead tests each address with
 * tracker_url_ok and rebuilds the list from those that pass.
 */
#include "torrent/trackers/tracker_lists.h"

#include <algorithm>
#include <iterator>

#include "engine/naming/unicode_text.h"
#include "torrent/trackers/bencode.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view announce_key = "announce"sv;
constexpr std::string_view announce_list_key = "announce-list"sv;

// Of repeated keys the first counts. The pointer leads into `entries`, so it holds only while that
// vector is unchanged.
const bencode::Entry* first_entry(const std::vector<bencode::Entry>& entries, std::string_view key) {
    const auto found = std::ranges::find(entries, key, &bencode::Entry::key);
    return found == entries.end() ? nullptr : &*found;
}

std::string as_text(std::string_view bytes) { return engine::utf8_lossy(bytes); }

std::vector<std::string> trackers_of(const std::vector<bencode::Entry>& entries) {
    std::vector<std::string_view> candidates;
    const bencode::Entry* list = first_entry(entries, announce_list_key);
    const auto tiers = list ? bencode::read_tiers(list->value) : std::nullopt;
    // The list wins over announce when it can be read and has a tier; otherwise announce is the
    // fallback. Tiers are counted, not addresses, so `llee`, a list with one empty tier, gives no
    // trackers even beside an announce.
    if (tiers && !tiers->empty()) {
        for (const bencode::Tier& tier : *tiers) candidates.insert(candidates.end(), tier.begin(), tier.end());
    } else if (const bencode::Entry* one = first_entry(entries, announce_key)) {
        if (const auto address = bencode::whole_string(one->value)) candidates.push_back(*address);
    }
    std::vector<std::string> trackers;
    for (std::string_view candidate : candidates) {
        std::string text(engine::trim_white_space(as_text(candidate)));
        if (!text.empty() && std::ranges::find(trackers, text) == trackers.end()) trackers.push_back(std::move(text));
    }
    return trackers;
}

void write_entry(std::string& out, std::string_view key, std::string_view raw_value) {
    bencode::write_string(out, key);
    out += raw_value;
}

}  // namespace

std::vector<std::string> torrent_trackers(std::string_view torrent) {
    const auto entries = bencode::read_dictionary(torrent);
    return entries ? trackers_of(*entries) : std::vector<std::string>{};
}

std::vector<std::string> torrent_web_seeds(std::string_view torrent) {
    const auto entries = bencode::read_dictionary(torrent);
    std::vector<std::string> seeds;
    if (!entries) return seeds;
    // Drops empty addresses but keeps repeats, unlike trackers_of.
    const auto take = [&seeds](std::string_view bytes) {
        std::string text(engine::trim_white_space(as_text(bytes)));
        if (!text.empty()) seeds.push_back(std::move(text));
    };
    for (const bencode::Entry& entry : *entries) {
        if (entry.key != "url-list"sv && entry.key != "httpseeds"sv) continue;
        // Either key may hold one string or a list of them, so both shapes are tried. In a list,
        // reading stops at the first item that is not a string, and the seeds before it are kept.
        if (const auto one = bencode::whole_string(entry.value)) {
            take(*one);
            continue;
        }
        const std::string_view list = entry.value;
        if (!list.starts_with('l')) continue;
        for (std::size_t at = 1; at < list.size() && list[at] != 'e';) {
            const auto seed = bencode::read_string(list, at);
            if (!seed) break;
            take(*seed);
        }
    }
    return seeds;
}

std::vector<std::string> named_addresses(std::string_view torrent) {
    std::vector<std::string> addresses = torrent_trackers(torrent);
    std::ranges::move(torrent_web_seeds(torrent), std::back_inserter(addresses));
    return addresses;
}

std::optional<std::string> strip_unusable_trackers(std::string_view torrent, bool refuse_udp,
                                                   const HostNames& refused) {
    const auto entries = bencode::read_dictionary(torrent);
    if (!entries) return std::nullopt;
    // The text form serves only for the test; a kept address is written with its original bytes.
    const auto usable = [&](std::string_view address) {
        return tracker_url_ok(as_text(address), refuse_udp, refused);
    };
    std::string out = "d";
    for (const bencode::Entry& entry : *entries) {
        if (entry.key == announce_key) {
            const auto address = bencode::whole_string(entry.value);
            // An announce that can't be read fails the whole rewrite, as a bad list does below,
            // rather than being copied untested.
            if (!address) return std::nullopt;
            if (usable(*address)) write_entry(out, entry.key, entry.value);
        } else if (entry.key == announce_list_key) {
            const auto tiers = bencode::read_tiers(entry.value);
            if (!tiers) return std::nullopt;
            std::vector<std::vector<std::string>> kept;
            for (const bencode::Tier& tier : *tiers) {
                std::vector<std::string> addresses;
                for (std::string_view address : tier)
                    if (usable(address)) addresses.emplace_back(address);
                // A tier left empty is not written, and with no tier left the key goes too:
                // [[bad],[good]] becomes [[good]].
                if (!addresses.empty()) kept.push_back(std::move(addresses));
            }
            if (kept.empty()) continue;
            bencode::write_string(out, entry.key);
            bencode::write_tiers(out, kept);
        } else {
            write_entry(out, entry.key, entry.value);
        }
    }
    out += 'e';
    return out;
}

std::optional<std::string> merged_tracker_list(std::string_view torrent, std::span<const std::string> extra) {
    const auto entries = bencode::read_dictionary(torrent);
    if (!entries) return std::nullopt;
    const std::vector<std::string> own = trackers_of(*entries);
    std::vector<std::string> added;
    for (const std::string& tracker : extra) {
        std::string text(engine::trim_white_space(tracker));
        // Both sides are trimmed, so a tracker in `extra` that differs only by surrounding spaces
        // counts as a repeat.
        if (text.empty() || std::ranges::find(own, text) != own.end() ||
            std::ranges::find(added, text) != added.end()) {
            continue;
        }
        added.push_back(std::move(text));
    }
    // With nothing to add the input is returned byte for byte, not sorted and rebuilt as below.
    // Past this point `added.front()` is sure to exist.
    if (added.empty()) return std::string(torrent);

    std::vector<std::vector<std::string>> tiers;
    if (const bencode::Entry* list = first_entry(*entries, announce_list_key)) {
        const auto read = bencode::read_tiers(list->value);
        // trackers_of falls back to announce for such a list, but writing a new one would lose
        // what it held, so the merge gives up.
        if (!read) return std::nullopt;
        for (const bencode::Tier& tier : *read) tiers.emplace_back(tier.begin(), tier.end());
    }
    // A torrent without listed tiers gets its own tracker as the first one, so the new list still
    // holds it: announce A with extra B gives [[A],[B]]. Each added tracker is a tier of its own,
    // after those already there.
    if (tiers.empty())
        for (const std::string& tracker : own) tiers.push_back({tracker});
    for (const std::string& tracker : added) tiers.push_back({tracker});

    // `list_value` and `first_added` own the bytes that entries in `result` only view, so both
    // must stay alive and unchanged until the last write.
    std::string list_value;
    bencode::write_tiers(list_value, tiers);
    std::string first_added;
    bencode::write_string(first_added, added.front());
    std::vector<bencode::Entry> result;
    for (const bencode::Entry& entry : *entries)
        if (entry.key != announce_list_key) result.push_back(entry);
    result.push_back({announce_list_key, list_value});
    if (!first_entry(*entries, announce_key)) result.push_back({announce_key, first_added});
    // Bencode wants dictionary keys sorted, and the new entries were appended at the end. A stable
    // sort keeps repeated keys in their old order, so the same one is still found first.
    std::ranges::stable_sort(result, {}, &bencode::Entry::key);

    std::string out = "d";
    for (const bencode::Entry& entry : result) write_entry(out, entry.key, entry.value);
    out += 'e';
    return out;
}

}  // namespace harvel::torrent
