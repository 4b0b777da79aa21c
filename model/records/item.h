#pragma once
// One download row of the list, of any kind (a file over HTTP or FTP, a
// torrent, a video or gallery job, a premium-link fetch), with the
// fields the list file stores in this order, and the state a running
// program keeps beside them that is never stored.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/hash.h"
#include "engine/url.h"
#include "ipc/request.h"
#include "json/choice_sink.h"
#include "json/path_value.h"
#include "json/record_sink.h"
#include "model/categories/category.h"
#include "model/download_log.h"
#include "model/records/apart.h"
#include "model/records/boxed.h"
#include "model/records/item_job.h"
#include "model/records/log_entry_form.h"
#include "model/records/row_parts.h"
#include "model/records/row_values.h"

namespace harvel::model {

enum class Status : std::uint8_t { Queued, Downloading, Stopped, Complete, Error };

// A login that belongs to this row alone; the queue runner prefers it to
// the settings' login for the site.
struct RowLogin {
    std::string user;
    std::string password;

    bool operator==(const RowLogin&) const = default;
};

struct Item {
    std::uint64_t id = 0;
    engine::Url url;
    std::string file_name;  // the last component of `dest`, as the list shows it
    std::filesystem::path dest;
    std::optional<std::uint64_t> size;
    std::uint64_t downloaded = 0;
    Status status = Status::Queued;
    Category category;
    std::string description;
    std::optional<std::string> last_try;  // a stored time stamp
    std::optional<std::string> error;
    std::optional<bool> resumable;
    std::optional<engine::Hash> checksum;
    std::optional<std::string> added;  // a stored time stamp
    std::optional<std::uint64_t> own_limit;  // bytes per second, in place of the global limit
    Apart<VideoSpec> video;
    Apart<TorrentSpec> torrent;
    Apart<GallerySpec> gallery;
    std::vector<LogEntry> log;
    bool name_from_url = false;
    bool number_at_start = false;
    Apart<std::filesystem::path> replace_file;
    Apart<PackageTag> package;
    std::optional<std::uint64_t> group;
    Apart<Seen> server;
    bool direct = false;
    Apart<RemoteSpec> remote;
    Apart<std::string> rename_on_complete;
    bool preexisting_folder = false;
    bool moved_away = false;
    Apart<std::string> referer;
    Apart<std::string> page;
    Apart<engine::Url> file_url;
    Apart<std::vector<std::filesystem::path>> written_files;
    // The stored form of the address's password (a keychain reference, the
    // sealed form, or empty when nothing could keep it): the address is
    // stored without it. Set only on the copy a save writes and on a row
    // read back, until the password is back in the address.
    Apart<std::string> address_password;
    // An address someone other than the user named (a page's post or
    // link, a feed's, the remote's add): its connections reach nothing on
    // this computer or its network (engine/net/outside_links.h). Stored
    // last, so a row's array form keeps every earlier member's place.
    bool public_peers_only = false;
    // Set while the row is a .torrent's address being fetched.
    Apart<TorrentFetch> torrent_fetch;

    // Never stored; empty in a new row and in a row read back.
    Boxed<ipc::IpcRequest> origin;  // the request that made the row
    Apart<ItemJob> job;
    Apart<RowLogin> own_login;
    // The engine error kind (`engine::DownloadError::kind`) the last run
    // ended with; none after a run that ended without one.
    std::optional<std::uint8_t> ended_error_kind;
    // A torrent row's connected peers and upload speed (bytes per second)
    // as the torrent step last read them from the session, so that a row
    // sharing without a job shows them too; 0 while the session lacks it.
    std::uint64_t torrent_peers = 0;
    double torrent_upload_speed = 0;

    // A new row: Queued, nothing downloaded, added now, every optional
    // field absent and every flag false.
    static Item create(std::uint64_t id, engine::Url url, std::filesystem::path dest, Category category);

    // A copy without what runs it: a plain copy shares the running job, so
    // a copied list would hold the same live transfer.
    Item clone() const;

    // None for an empty text; the request the row came from keeps the text
    // as given, empty or not.
    void set_referer(const std::string& text);

    // Appends to the bounded log with the current time.
    void log_line(std::string text);

    bool operator==(const Item&) const = default;
};

// Seconds since 1970 now, 0 when the clock reads earlier.
std::int64_t log_time_now();

}  // namespace harvel::model

namespace harvel::json {

template <>
struct ChoiceNames<model::Status> {
    static constexpr std::array<std::string_view, 5> names{"Queued", "Downloading", "Stopped", "Complete",
                                                           "Error"};
};

template <>
struct RecordFields<model::Item> {
    using R = model::Item;
    static constexpr std::string_view name = "Item";
    static constexpr std::tuple fields{
        required_field<&R::id>("id"),
        hooked_field<&R::url, &model::read_url>("url", true),
        required_field<&R::file_name>("file_name"),
        required_field<&R::dest>("dest"),
        undefaulted_field<&R::size>("size"),
        required_field<&R::downloaded>("downloaded"),
        required_field<&R::status>("status"),
        required_field<&R::category>("category"),
        required_field<&R::description>("description"),
        undefaulted_field<&R::last_try>("last_try"),
        undefaulted_field<&R::error>("error"),
        field<&R::resumable>("resumable"),
        hooked_field<&R::checksum, &model::read_optional_hash>("checksum"),
        field<&R::added>("added"),
        field<&R::own_limit>("own_limit"),
        field<&R::video>("video"),
        field<&R::torrent>("torrent"),
        omitted_when_empty<&R::gallery>("gallery"),
        field<&R::log>("log"),
        omitted_when_empty<&R::name_from_url>("name_from_url"),
        omitted_when_empty<&R::number_at_start>("number_at_start"),
        omitted_when_empty<&R::replace_file>("replace_file"),
        omitted_when_empty<&R::package>("package"),
        omitted_when_empty<&R::group>("group"),
        omitted_when_empty<&R::server>("server"),
        omitted_when_empty<&R::direct>("direct"),
        omitted_when_empty<&R::remote>("remote"),
        omitted_when_empty<&R::rename_on_complete>("rename_on_complete"),
        omitted_when_empty<&R::preexisting_folder>("preexisting_folder"),
        omitted_when_empty<&R::moved_away>("moved_away"),
        omitted_when_empty<&R::referer>("referer"),
        omitted_when_empty<&R::page>("page"),
        hooked_field<&R::file_url, &model::read_apart_url>(MemberRule{"file_url", {}, false, true}),
        omitted_when_empty<&R::written_files>("written_files"),
        omitted_when_empty<&R::address_password>("address_password"),
        omitted_when_empty<&R::public_peers_only>("public_peers_only"),
        omitted_when_empty<&R::torrent_fetch>("torrent_fetch"),
    };
};

}  // namespace harvel::json
