#pragma once
// The records that hang off a download row: the package it belongs to, its
// premium-link transfer, the options of a gallery, video or torrent job, a
// .torrent's address being fetched, and where its server was seen. Each is
// written with its keys in this order and read back by the same table.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/path_value.h"
#include "json/record_sink.h"
#include "model/records/row_values.h"
#include "model/records/subs.h"

namespace harvel::model {

// Split-archive volumes, or the other links of one page, added together.
struct PackageTag {
    std::uint64_t id = 0;
    std::string name;
    bool extract = false;       // extract the archives once every download is complete
    bool delete_after = false;  // delete the archives after a good extraction

    bool operator==(const PackageTag&) const = default;
};

// A row fetched through a premium-link account.
// A file of the service's torrent saved under a numbered name because
// another file stood at its listed path: found there again by a later run.
struct PlacedFile {
    std::filesystem::path listed;
    std::filesystem::path saved;

    bool operator==(const PlacedFile&) const = default;
};

struct RemoteSpec {
    std::uint64_t account = 0;
    std::optional<std::string> transfer;  // the service's id, once it gave one
    std::filesystem::path folder;
    std::optional<std::string> renamed;
    std::vector<PlacedFile> placed;

    bool operator==(const RemoteSpec&) const = default;
};

struct GallerySpec {
    std::optional<std::uint64_t> limit;
    // gallery-dl reads the page through its generic extractor: the page's
    // images, whatever the site ("generic:" before the address).
    bool generic = false;

    bool operator==(const GallerySpec&) const = default;
};

struct VideoSpec {
    std::string selector;
    Subs subs;
    std::vector<std::filesystem::path> parts;
    bool named = false;

    bool operator==(const VideoSpec&) const = default;
};

struct TorrentSpec {
    std::string hash;  // the info hash
    std::optional<std::vector<std::uint64_t>> files;  // chosen file indexes
    std::filesystem::path folder;
    std::uint64_t uploaded = 0;
    std::uint64_t seeded_secs = 0;
    std::optional<std::uint64_t> upload_limit;
    bool in_order = false;
    bool ends_first = false;
    // The torrent's real files (its padding left out); 0 until its file
    // list is known, and in a row an older build listed.
    std::uint64_t file_count = 0;
    // Its folder not yet looked at for files of its names: set on a row the
    // intake made from a .torrent (its bytes kept already), whose first
    // start refuses a folder that holds one, and cleared once it started.
    bool first_start = false;

    bool operator==(const TorrentSpec&) const = default;
};

// A row that stands for a .torrent's address until the file is fetched and
// the row becomes the torrent's: fetched again after a restart. `held`: the
// window asks its user about it, and the row made of it stays stopped.
struct TorrentFetch {
    bool held = false;

    bool operator==(const TorrentFetch&) const = default;
};

// Where the row's server was last seen.
struct Seen {
    std::optional<std::string> ip;
    std::optional<std::uint32_t> rtt_ms;
    bool proxied = false;
    std::optional<std::string> cdn;  // the serving network's name

    // A measured round trip kept in whole milliseconds; one longer than
    // 32 bits hold keeps the largest.
    static std::uint32_t capped_rtt(std::uint64_t milliseconds);

    // What the engine measured of the server, as it hands it over.
    struct Duration {
        std::uint64_t seconds = 0;
        std::uint32_t nanoseconds = 0;  // below 1,000,000,000
    };
    struct Measurement {
        std::optional<Duration> rtt;
        std::optional<std::string_view> cdn;  // borrowed: copied here
        bool proxied = false;
        std::optional<std::string> address;
    };
    // The round trip in whole milliseconds (the fraction dropped), the
    // largest 32-bit value when it is longer or overflows.
    static Seen from_measurement(const Measurement& measurement);

    bool operator==(const Seen&) const = default;
};

}  // namespace harvel::model

namespace harvel::json {

template <>
struct RecordFields<model::PackageTag> {
    using R = model::PackageTag;
    static constexpr std::string_view name = "PackageTag";
    static constexpr std::tuple fields{required_field<&R::id>("id"), required_field<&R::name>("name"),
                                       required_field<&R::extract>("extract"),
                                       required_field<&R::delete_after>("delete_after")};
};

template <>
struct RecordFields<model::PlacedFile> {
    using R = model::PlacedFile;
    static constexpr std::string_view name = "PlacedFile";
    static constexpr std::tuple fields{required_field<&R::listed>("listed"), required_field<&R::saved>("saved")};
};

template <>
struct RecordFields<model::RemoteSpec> {
    using R = model::RemoteSpec;
    static constexpr std::string_view name = "RemoteSpec";
    static constexpr std::tuple fields{required_field<&R::account>("account"), field<&R::transfer>("transfer"),
                                       required_field<&R::folder>("folder"),
                                       omitted_when_empty<&R::renamed>("renamed"),
                                       omitted_when_empty<&R::placed>("placed")};
};

template <>
struct RecordFields<model::GallerySpec> {
    using R = model::GallerySpec;
    static constexpr std::string_view name = "GallerySpec";
    static constexpr std::tuple fields{field<&R::limit>("limit"), omitted_when_empty<&R::generic>("generic")};
};

template <>
struct RecordFields<model::VideoSpec> {
    using R = model::VideoSpec;
    static constexpr std::string_view name = "VideoSpec";
    static constexpr std::tuple fields{required_field<&R::selector>("selector"), field<&R::subs>("subs"),
                                       omitted_when_empty<&R::parts>("parts"),
                                       omitted_when_empty<&R::named>("named")};
};

template <>
struct RecordFields<model::TorrentSpec> {
    using R = model::TorrentSpec;
    static constexpr std::string_view name = "TorrentSpec";
    static constexpr std::tuple fields{required_field<&R::hash>("hash"),
                                       undefaulted_field<&R::files>("files"),
                                       required_field<&R::folder>("folder"),
                                       field<&R::uploaded>("uploaded"),
                                       field<&R::seeded_secs>("seeded_secs"),
                                       field<&R::upload_limit>("upload_limit"),
                                       field<&R::in_order>("in_order"),
                                       field<&R::ends_first>("ends_first"),
                                       omitted_when_empty<&R::file_count>("file_count"),
                                       omitted_when_empty<&R::first_start>("first_start")};
};

template <>
struct RecordFields<model::TorrentFetch> {
    using R = model::TorrentFetch;
    static constexpr std::string_view name = "TorrentFetch";
    static constexpr std::tuple fields{omitted_when_empty<&R::held>("held")};
};

template <>
struct RecordFields<model::Seen> {
    using R = model::Seen;
    static constexpr std::string_view name = "Seen";
    static constexpr std::tuple fields{hooked_field<&R::ip, &model::read_optional_ip>("ip"),
                                       field<&R::rtt_ms>("rtt_ms"), field<&R::proxied>("proxied"),
                                       field<&R::cdn>("cdn")};
};

}  // namespace harvel::json
