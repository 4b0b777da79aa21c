#pragma once
// The texts a download's row shows: its status (a service's progress, a
// check or merge, the percentage, else the status's word), the time left,
// and the list's 13 cells. Idle rows' cells are kept by id while nothing
// they read changed (their fields, the interface locale, the regional
// formats); running rows are made afresh every frame. Texts once made are
// never changed, so whoever shows them may hold them instead of a copy.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/download.h"
#include "model/records/item.h"
#include "platform/regional.h"
#include "torrent/watch/peerless.h"

namespace harvel::app {

// What runs a row, as the texts read it: the live snapshot (none without
// one), whether a transfer runs and its smoothed speed.
struct RowLive {
    const engine::DownloadSnapshot* snapshot = nullptr;
    bool transfer = false;
    double speed = 0;
    // A torrent's, as the session last counted them: a running one's from
    // its transfer, else the row's as the torrent step read them.
    std::uint64_t peers = 0;
    double upload_speed = 0;  // bytes per second
    bool check_stalled = false;  // a running torrent's check stands still
    // A running torrent has no way to find a peer: what it had.
    std::optional<torrent::PeerSearch> no_peer_source = std::nullopt;
    // A magnet row's start looking its file list up.
    bool getting_file_list = false;
    // The size is a guess (a video's bit rate times its length) until the
    // job knows the real total.
    bool size_estimated = false;
};
RowLive row_live(const model::Item& item);

std::optional<std::string> service_progress_text(const model::Item& item, const RowLive& live);
// A torrent's own stage: its file list looked up, or its data checked.
std::optional<std::string> torrent_checking_text(const model::Item& item, const RowLive& live);
std::optional<std::string> item_postprocess_text(const model::Item& item, const RowLive& live, bool in_list);
// The row's progress from 0 to 1 (a video below 0.999 until complete).
std::optional<double> item_has_live_progress(const model::Item& item);
std::string item_status_text(const model::Item& item, const RowLive& live);
// A running torrent's with no way to find a peer, in its status and its log.
std::string peerless_text(const torrent::PeerSearch& search);
std::string item_time_left(const model::Item& item, const RowLive& live);

struct RowTexts {
    std::string status_key;  // "Waiting", "Downloading", "Stopped", "Complete", "Error"
    std::string file_name;
    std::string extension;
    bool marked = false;
    std::string size;
    std::string status;
    std::string time_left;
    std::string speed;
    std::string last_try;
    std::string description;
    std::string added;
    std::string kind;  // "Web" or "Torrent"
    std::string peers;
    std::string ratio;
    std::string upload_speed;
    std::optional<std::string> postprocess;

    bool operator==(const RowTexts&) const = default;
};

// Every text made afresh.
RowTexts row_texts(const model::Item& item, const RowLive& live, bool marked);

// A row's texts as they are kept: laid end to end in one string and read
// back by field, in a fraction of the room the separate texts take.
class KeptRowTexts {
public:
    enum class Field : std::uint8_t {
        status_key, file_name, extension, size, status, time_left, speed, last_try,
        description, added, kind, peers, ratio, upload_speed, postprocess,
    };
    static constexpr std::size_t field_count = static_cast<std::size_t>(Field::postprocess) + 1;

    explicit KeptRowTexts(const RowTexts& texts);

    std::string_view text(Field field) const;
    bool marked() const { return marked_; }
    std::optional<std::string_view> postprocess() const;
    RowTexts unpacked() const;

private:
    std::string all_;
    std::array<std::uint32_t, field_count> ends_{};
    bool marked_ = false;
    bool postprocess_ = false;
};

class RowTextCache {
public:
    // Once a frame, before its rows: the interface locale and regional
    // formats every kept text was made under.
    void start_frame();
    // Grows whenever those formats change, so every kept text is stale.
    std::uint64_t formats_changes() const { return formats_changes_; }
    // The row's texts, shared: the cache makes new ones for a change and
    // never changes these.
    const std::shared_ptr<const KeptRowTexts>& texts(const model::Item& item, const RowLive& live, bool marked);
    // Room for the idle texts of `rows` rows, so a long list's first making
    // does not grow the table again and again.
    void reserve(std::size_t rows) { idle_.reserve(rows); }
    // Rows no longer in the list leave the cache.
    void keep_only(std::span<const model::Item> items);

private:
    struct Key {
        model::Status status;
        std::uint64_t downloaded;
        std::optional<std::uint64_t> size;
        // The name, error, description and stamps, as one number: kept in
        // place of copies of the texts, a change to any of them changes it
        // but for a chance of one in 2^64.
        std::uint64_t texts;
        bool torrent;
        std::uint64_t uploaded;
        std::uint64_t peers;
        double upload_speed;
        bool remote;
        bool video;
        std::size_t locale;
        platform::ResolvedRegional regional;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const KeptRowTexts> texts;
    };
    Key key_of(const model::Item& item) const;
    // Compared in place: the frame's idle rows cost no copies.
    bool still_holds(const Key& key, const model::Item& item) const;
    std::unordered_map<std::uint64_t, Entry> idle_;
    std::size_t locale_ = 0;
    platform::ResolvedRegional regional_;
    std::uint64_t formats_changes_ = 0;
    std::shared_ptr<const KeptRowTexts> running_;
};

}  // namespace harvel::app
