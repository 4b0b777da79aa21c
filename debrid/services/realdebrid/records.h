#pragma once
// Real-Debrid's answers. Its REST and OAuth interfaces answer without an
// envelope: a status from 200 to 299 carries the wanted record itself, any
// other an error body whose numeric code says what went wrong.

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
#include "debrid/requests.h"

namespace harvel::debrid::realdebrid {

// The program's OAuth client id for the device sign-in (the test switch
// may name another), and the grant type Real-Debrid's documentation of that
// flow names. A real sign-in needs the client id that Real-Debrid publishes
// for applications of this kind.
inline constexpr std::string_view program_client_id = "K8WQ3PLN7TRZD";
inline constexpr std::string_view device_grant_type = "http://oauth.net/grant_type/device/1.0";

struct Bases {
    Url rest;   // path ends in "/rest/1.0/"
    Url oauth;  // the same host, path ends in "/oauth/v2/"
};

Bases realdebrid_bases();

struct DeviceCode {
    std::string device_code;
    std::string user_code;
    std::uint64_t interval = 0;
    std::uint64_t expires_in = 0;
    std::string verification_url;
};

struct DeviceCredentials {
    std::string client_id;
    std::string client_secret;
};

struct Token {
    std::string access_token;
    std::uint64_t expires_in = 0;
    std::string refresh_token;
};

struct User {
    std::string username;
    std::string type;  // "premium" for a premium account
    std::int64_t premium = 0;  // seconds of premium left
};

struct Unrestricted {
    std::optional<std::string> filename;
    std::int64_t filesize = 0;
    std::int64_t chunks = 0;
    std::optional<std::string> download;
};

struct Added {
    std::string id;
};

struct RdFile {
    std::string path;
    std::uint64_t bytes = 0;
    std::int64_t selected = 0;
};

struct RdInfo {
    std::string filename;
    std::string status;
    double progress = 0;  // percent
    std::vector<RdFile> files;
    std::vector<std::string> links;
};

struct ErrorBody {
    std::string error;
    std::optional<std::int64_t> error_code;
};

// A failed answer (a status outside 200 to 299) classified: its error
// code decides when it has one, else the status, else its own words.
Failure realdebrid_answer_check(std::uint16_t status, std::string_view body, RetryWait wait);

// Any answer: the wanted record from 200 to 299, else the check's failure.
template <class T>
Outcome<T> realdebrid_answer(std::uint16_t status, std::string_view body, RetryWait wait) {
    if (status < 200 || status > 299) return std::unexpected(realdebrid_answer_check(status, body, wait));
    auto record = read_answer<T>(body);
    if (!record) return unreadable_answer();
    return *std::move(record);
}

// An answer whose body is not looked at: nothing from 200 to 299.
Outcome<void> realdebrid_no_content(std::uint16_t status, std::string_view body, RetryWait wait);

// Its word on a torrent: ready with the selected files paired with the
// links in order (one nameless file per link when they do not match one
// for one), failed, or in progress.
TransferStep realdebrid_info_step(const RdInfo& info);

}  // namespace harvel::debrid::realdebrid

namespace harvel::json {

template <>
struct RecordFields<debrid::realdebrid::DeviceCode> {
    using R = debrid::realdebrid::DeviceCode;
    static constexpr std::string_view name = "DeviceCode";
    static constexpr std::tuple fields{
        required_field<&R::device_code>("device_code"), required_field<&R::user_code>("user_code"),
        required_field<&R::interval>("interval"),       required_field<&R::expires_in>("expires_in"),
        required_field<&R::verification_url>("verification_url"),
    };
};

template <>
struct RecordFields<debrid::realdebrid::DeviceCredentials> {
    using R = debrid::realdebrid::DeviceCredentials;
    static constexpr std::string_view name = "DeviceCredentials";
    static constexpr std::tuple fields{required_field<&R::client_id>("client_id"),
                                       required_field<&R::client_secret>("client_secret")};
};

template <>
struct RecordFields<debrid::realdebrid::Token> {
    using R = debrid::realdebrid::Token;
    static constexpr std::string_view name = "Token";
    static constexpr std::tuple fields{required_field<&R::access_token>("access_token"),
                                       required_field<&R::expires_in>("expires_in"),
                                       required_field<&R::refresh_token>("refresh_token")};
};

template <>
struct RecordFields<debrid::realdebrid::User> {
    using R = debrid::realdebrid::User;
    static constexpr std::string_view name = "User";
    static constexpr std::tuple fields{required_field<&R::username>("username"), required_field<&R::type>("type"),
                                       field<&R::premium>("premium")};
};

template <>
struct RecordFields<debrid::realdebrid::Unrestricted> {
    using R = debrid::realdebrid::Unrestricted;
    static constexpr std::string_view name = "Unrestricted";
    static constexpr std::tuple fields{undefaulted_field<&R::filename>("filename"), field<&R::filesize>("filesize"),
                                       field<&R::chunks>("chunks"), undefaulted_field<&R::download>("download")};
};

template <>
struct RecordFields<debrid::realdebrid::Added> {
    static constexpr std::string_view name = "Added";
    static constexpr std::tuple fields{required_field<&debrid::realdebrid::Added::id>("id")};
};

template <>
struct RecordFields<debrid::realdebrid::RdFile> {
    using R = debrid::realdebrid::RdFile;
    static constexpr std::string_view name = "RdFile";
    static constexpr std::tuple fields{field<&R::path>("path"), field<&R::bytes>("bytes"),
                                       field<&R::selected>("selected")};
};

template <>
struct RecordFields<debrid::realdebrid::RdInfo> {
    using R = debrid::realdebrid::RdInfo;
    static constexpr std::string_view name = "RdInfo";
    static constexpr std::tuple fields{field<&R::filename>("filename"), field<&R::status>("status"),
                                       field<&R::progress>("progress"), field<&R::files>("files"),
                                       field<&R::links>("links")};
};

template <>
struct RecordFields<debrid::realdebrid::ErrorBody> {
    using R = debrid::realdebrid::ErrorBody;
    static constexpr std::string_view name = "ErrorBody";
    static constexpr std::tuple fields{field<&R::error>("error"), undefaulted_field<&R::error_code>("error_code")};
};

}  // namespace harvel::json
