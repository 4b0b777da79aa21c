#pragma once
// TorBox's answers: one envelope ("success", "error", "detail", "data")
// around every result, its error codes, the records read from the data
// value once it is parsed (where a repeated key's later value stands), and
// the judgement of a transfer; with the three small text operations only
// TorBox's paths use (its RFC 3339 times, ids and download links).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "debrid/outcome.h"
#include "debrid/read_answer.h"
#include "debrid/requests.h"
#include "debrid/transfer_state.h"
#include "json/value_replay.h"
#include "model/settings/hoster.h"

namespace harvel::debrid::torbox {

struct Envelope {
    bool success = false;
    std::optional<std::string> error;  // an upper-case code
    std::string detail;
    JsonValue data;  // null when absent
};

struct DeviceCode {
    std::string device_code;
    std::string code;
    std::string verification_url;
    std::uint64_t interval = 0;
    std::optional<std::string> expires_at;  // RFC 3339
};

struct Token {
    std::string access_token;
};

struct User {
    std::string email;
    std::int64_t plan = 0;  // above 0: a paid plan
    std::optional<std::string> premium_expires_at;  // RFC 3339
};

struct File {
    std::uint64_t id = 0;
    std::string name;
    std::string short_name;
    std::uint64_t size = 0;
};

struct Item {
    std::uint64_t id = 0;
    std::string name;
    std::string original_url;
    std::string download_state;
    double progress = 0;
    bool download_finished = false;
    bool download_present = false;
    std::optional<std::string> error;
    std::vector<File> files;
};

using model::Hoster;

// `path` ("user/me") under TorBox's base address.
Url torbox_url(const Endpoints& endpoints, std::string_view path);

// 429 decides before the body; then the envelope: a code decides over
// "success", and a success gives its data value.
Outcome<JsonValue> torbox_answer_check(std::uint16_t status, std::string_view body, RetryWait wait);

// The data value as a record or a list of records, read as a parsed value.
template <class T>
Outcome<T> torbox_read_data(const JsonValue& data) {
    auto read = json::read_parsed<T>(json::parsed_value(data));
    if (!read) return unreadable_answer();
    return *std::move(read);
}

// The whole number from 0 up under `key` of an object; none when the
// value is not an object, lacks the key or holds anything else there.
std::optional<std::uint64_t> unsigned_member(const JsonValue& data, std::string_view key);

// A list answer's one item: an object, or an array's first element;
// FileUnavailable for an empty array or any other value.
Outcome<Item> torbox_listed_item(const JsonValue& data);

TransferState torbox_item_state(const Item& item);

// Whole seconds since 1970 (UTC) of a complete RFC 3339 date-time, its
// fraction dropped; none for anything else.
std::optional<std::int64_t> rfc3339_to_unix(std::string_view text);

// A transfer id as the flows hold it: decimal digits after an optional
// "+", up to 2^64 - 1.
Outcome<std::uint64_t> torbox_parse_id(std::string_view text);

// White space, then double quotes, taken off both ends.
std::string torbox_clean_link(std::string_view text);

}  // namespace harvel::debrid::torbox

namespace harvel::json {

template <>
struct RecordFields<debrid::torbox::Envelope> {
    using R = debrid::torbox::Envelope;
    static constexpr std::string_view name = "Envelope";
    static constexpr std::tuple fields{field<&R::success>("success"), field<&R::error>("error"),
                                       field<&R::detail>("detail"), field<&R::data>("data")};
};

template <>
struct RecordFields<debrid::torbox::DeviceCode> {
    using R = debrid::torbox::DeviceCode;
    static constexpr std::string_view name = "DeviceCode";
    static constexpr std::tuple fields{required_field<&R::device_code>("device_code"), required_field<&R::code>("code"),
                                       field<&R::verification_url>("verification_url"), field<&R::interval>("interval"),
                                       undefaulted_field<&R::expires_at>("expires_at")};
};

template <>
struct RecordFields<debrid::torbox::Token> {
    static constexpr std::string_view name = "Token";
    static constexpr std::tuple fields{required_field<&debrid::torbox::Token::access_token>("access_token")};
};

template <>
struct RecordFields<debrid::torbox::User> {
    using R = debrid::torbox::User;
    static constexpr std::string_view name = "User";
    static constexpr std::tuple fields{field<&R::email>("email"), field<&R::plan>("plan"),
                                       undefaulted_field<&R::premium_expires_at>("premium_expires_at")};
};

template <>
struct RecordFields<debrid::torbox::File> {
    using R = debrid::torbox::File;
    static constexpr std::string_view name = "File";
    static constexpr std::tuple fields{required_field<&R::id>("id"), field<&R::name>("name"),
                                       field<&R::short_name>("short_name"), field<&R::size>("size")};
};

template <>
struct RecordFields<debrid::torbox::Item> {
    using R = debrid::torbox::Item;
    static constexpr std::string_view name = "Item";
    static constexpr std::tuple fields{field<&R::id>("id"),
                                       field<&R::name>("name"),
                                       field<&R::original_url>("original_url"),
                                       field<&R::download_state>("download_state"),
                                       field<&R::progress>("progress"),
                                       field<&R::download_finished>("download_finished"),
                                       field<&R::download_present>("download_present"),
                                       field<&R::error>("error"),
                                       field<&R::files>("files")};
};

}  // namespace harvel::json
