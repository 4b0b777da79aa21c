#pragma once
// AllDebrid's answers: one envelope around every result ("status", "data",
// "error"), its error codes, and the records of signing in with a PIN, the
// account, unlocking links and following magnets. The data member is read
// in the same pass as the envelope, so data that does not read makes the
// whole answer unreadable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "debrid/outcome.h"
#include "debrid/read_answer.h"
#include "debrid/remote_file.h"

namespace harvel::debrid::alldebrid {

struct ErrorBody {
    std::string code;
    std::string message;
};

template <class Data>
struct Envelope {
    std::string status;  // exactly "success" on success
    std::optional<Data> data;
    std::optional<ErrorBody> error;
};

struct Pin {
    std::string pin;
    std::string check;
    std::uint64_t expires_in = 0;
    std::string user_url;
};

struct PinCheck {
    bool activated = false;
    std::optional<std::string> apikey;
};

struct User {
    std::string username;
    bool isPremium = false;
    std::int64_t premiumUntil = 0;  // seconds since 1970, UTC
};

struct UserData {
    User user;
};

struct Unlock {
    std::string link;
    std::optional<std::string> filename;
    std::int64_t filesize = 0;
    std::optional<std::int64_t> delayed;  // the id to ask "v4/link/delayed" with
};

struct Delayed {
    std::int64_t status = 0;  // 2 ready, 3 failed, else still preparing
    std::int64_t time_left = 0;
    std::optional<std::string> link;
};

// ---- Magnets.

struct One {
    std::optional<std::int64_t> id;
    std::optional<ErrorBody> error;
};

struct Uploaded {
    std::vector<One> magnets;
};

struct Status {
    std::string filename;
    std::uint64_t size = 0;
    std::string status;
    std::int64_t statusCode = 0;
    std::uint64_t downloaded = 0;
};

// One Status or a list of them; a single one is a list of one that
// remembers it came alone.
struct OneOrMany {
    std::vector<Status> statuses;
    bool single = false;
};

struct Magnets {
    OneOrMany magnets;
};

struct AdNode {
    std::string n;
    std::uint64_t s = 0;
    std::optional<std::string> l;  // a node with a link is a file
    std::vector<AdNode> e;
};

struct FilesOf {
    std::vector<AdNode> files;
    std::optional<ErrorBody> error;
};

struct Files {
    std::vector<FilesOf> magnets;
};

using FlatFile = RemoteFile;

// The file tree as files in walking order, depth first; a folder's path
// leads its entries' names ("A/B/c.mkv"), an empty folder name adds none.
std::vector<FlatFile> flatten_alldebrid_nodes(const std::vector<AdNode>& nodes);

// The failure an error code names: a kind, NotSupported, or Other with the
// message (else the code) for a code outside the table.
Failure alldebrid_error_kind(std::string_view code, std::string_view message);

// 429 and 503 decide before the body; then the envelope with its data.
template <class Data>
Outcome<Data> alldebrid_answer_check(std::uint16_t status, std::string_view body, RetryWait wait) {
    if (status == 429 || status == 503) return fail(too_many_requests(wait));
    auto envelope = read_answer<Envelope<Data>>(body);
    if (!envelope) return unreadable_envelope(status);
    if (envelope->status == "success" && envelope->data) return *std::move(envelope->data);
    if (!envelope->error) return fail(ErrorKind::ServiceDown);
    return std::unexpected(alldebrid_error_kind(envelope->error->code, envelope->error->message));
}

json::JsonRead<OneOrMany> read_one_or_many(const json::JsonNode& node);

// Its word on a magnet from the status code.
TransferState alldebrid_magnet_step(const Status& magnet);

}  // namespace harvel::debrid::alldebrid

namespace harvel::json {

template <>
struct RecordFields<debrid::alldebrid::ErrorBody> {
    using R = debrid::alldebrid::ErrorBody;
    static constexpr std::string_view name = "ErrorBody";
    static constexpr std::tuple fields{field<&R::code>("code"), field<&R::message>("message")};
};

template <class Data>
struct RecordFields<debrid::alldebrid::Envelope<Data>> {
    using R = debrid::alldebrid::Envelope<Data>;
    static constexpr std::string_view name = "Envelope";
    static constexpr std::tuple fields{required_field<&R::status>("status"), undefaulted_field<&R::data>("data"),
                                       undefaulted_field<&R::error>("error")};
};

template <>
struct RecordFields<debrid::alldebrid::Pin> {
    using R = debrid::alldebrid::Pin;
    static constexpr std::string_view name = "Pin";
    static constexpr std::tuple fields{required_field<&R::pin>("pin"), required_field<&R::check>("check"),
                                       required_field<&R::expires_in>("expires_in"),
                                       required_field<&R::user_url>("user_url")};
};

template <>
struct RecordFields<debrid::alldebrid::PinCheck> {
    using R = debrid::alldebrid::PinCheck;
    static constexpr std::string_view name = "PinCheck";
    static constexpr std::tuple fields{field<&R::activated>("activated"), undefaulted_field<&R::apikey>("apikey")};
};

template <>
struct RecordFields<debrid::alldebrid::User> {
    using R = debrid::alldebrid::User;
    static constexpr std::string_view name = "User";
    static constexpr std::tuple fields{required_field<&R::username>("username"), field<&R::isPremium>("isPremium"),
                                       field<&R::premiumUntil>("premiumUntil")};
};

template <>
struct RecordFields<debrid::alldebrid::UserData> {
    static constexpr std::string_view name = "UserData";
    static constexpr std::tuple fields{required_field<&debrid::alldebrid::UserData::user>("user")};
};

template <>
struct RecordFields<debrid::alldebrid::Unlock> {
    using R = debrid::alldebrid::Unlock;
    static constexpr std::string_view name = "Unlock";
    static constexpr std::tuple fields{field<&R::link>("link"), undefaulted_field<&R::filename>("filename"),
                                       field<&R::filesize>("filesize"), undefaulted_field<&R::delayed>("delayed")};
};

template <>
struct RecordFields<debrid::alldebrid::Delayed> {
    using R = debrid::alldebrid::Delayed;
    static constexpr std::string_view name = "Delayed";
    static constexpr std::tuple fields{required_field<&R::status>("status"), field<&R::time_left>("time_left"),
                                       undefaulted_field<&R::link>("link")};
};

template <>
struct RecordFields<debrid::alldebrid::One> {
    using R = debrid::alldebrid::One;
    static constexpr std::string_view name = "One";
    static constexpr std::tuple fields{undefaulted_field<&R::id>("id"), undefaulted_field<&R::error>("error")};
};

template <>
struct RecordFields<debrid::alldebrid::Uploaded> {
    static constexpr std::string_view name = "Uploaded";
    static constexpr std::tuple fields{field<&debrid::alldebrid::Uploaded::magnets>("magnets")};
};

template <>
struct RecordFields<debrid::alldebrid::Status> {
    using R = debrid::alldebrid::Status;
    static constexpr std::string_view name = "Status";
    static constexpr std::tuple fields{field<&R::filename>("filename"), field<&R::size>("size"),
                                       field<&R::status>("status"), field<&R::statusCode>("statusCode"),
                                       field<&R::downloaded>("downloaded")};
};

template <>
struct RecordFields<debrid::alldebrid::Magnets> {
    using R = debrid::alldebrid::Magnets;
    static constexpr std::string_view name = "Magnets";
    static constexpr std::tuple fields{
        hooked_field<&R::magnets, &debrid::alldebrid::read_one_or_many>("magnets", true)};
};

template <>
struct RecordFields<debrid::alldebrid::AdNode> {
    using R = debrid::alldebrid::AdNode;
    static constexpr std::string_view name = "AdNode";
    static constexpr std::tuple fields{field<&R::n>("n"), field<&R::s>("s"), undefaulted_field<&R::l>("l"),
                                       field<&R::e>("e")};
};

template <>
struct RecordFields<debrid::alldebrid::FilesOf> {
    using R = debrid::alldebrid::FilesOf;
    static constexpr std::string_view name = "FilesOf";
    static constexpr std::tuple fields{field<&R::files>("files"), undefaulted_field<&R::error>("error")};
};

template <>
struct RecordFields<debrid::alldebrid::Files> {
    static constexpr std::string_view name = "Files";
    static constexpr std::tuple fields{field<&debrid::alldebrid::Files::magnets>("magnets")};
};

}  // namespace harvel::json
