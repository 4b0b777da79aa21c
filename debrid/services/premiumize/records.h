#pragma once
// Premiumize's answers: no envelope, but every answer carries its outcome
// in "status", "message" and "code" beside the result's own members, so
// the status part and the result are read from the same body, each by
// itself.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "debrid/outcome.h"
#include "debrid/read_answer.h"
#include "debrid/transfer_state.h"
#include "json/container_sinks.h"

namespace harvel::debrid::premiumize {

struct Status {
    std::string status;  // exactly "success" on success
    std::string message;
    std::string code;
};

struct Account {
    JsonValue customer_id;  // a number or a text
    std::optional<std::int64_t> premium_until;  // seconds since 1970, UTC
};

struct Services {
    std::vector<std::string> directdl;
    std::map<std::string, std::vector<std::string>> aliases;
};

struct Entry {
    std::string path;
    std::int64_t size = 0;
    std::string link;
};

struct DirectDl {
    std::vector<Entry> content;
};

struct Created {
    JsonValue id;  // a number or a text
};

struct PmTransfer {
    std::string id;
    std::string name;
    std::string status;
    std::optional<double> progress;
    std::optional<std::string> message;
    std::optional<std::string> folder_id;
    std::optional<std::string> file_id;
};

struct List {
    std::vector<PmTransfer> transfers;
};

struct Item {
    std::string name;
    std::uint64_t size = 0;
    std::string link;
    std::string id;
    std::string type;  // "folder" for a folder
};

struct Folder {
    std::vector<Item> content;
};

// The failure a code names, else Other with the message (or the code).
Failure premiumize_error_kind(std::string_view code, std::string_view message);

// 429 decides before the body; then the status part, and on success the
// same body read again as the wanted record (JsonValue when not looked at).
template <class T>
Outcome<T> premiumize_answer_check(std::uint16_t status, std::string_view body, RetryWait wait) {
    if (status == 429) return fail(too_many_requests(wait));
    const auto answer = read_answer<Status>(body);
    if (!answer) return unreadable_envelope(status);
    if (answer->status != "success") return std::unexpected(premiumize_error_kind(answer->code, answer->message));
    auto wanted = read_answer<T>(body);
    if (!wanted) return unreadable_answer();
    return *std::move(wanted);
}

// The first transfer whose id is `id`, byte for byte.
std::optional<PmTransfer> premiumize_find_transfer(std::vector<PmTransfer> transfers, std::string_view id);

// An id Premiumize gives as a number (in decimal) or a text (as it is);
// none for any other value.
std::optional<std::string> premiumize_id_text(const JsonValue& id);

// Each direct-download host that has a dot, followed by its aliases, in
// order; names are kept exactly as given.
std::vector<std::string> premiumize_host_list(const Services& services);

// Its word on a transfer from the status.
TransferState premiumize_transfer_step(const PmTransfer& transfer);

}  // namespace harvel::debrid::premiumize

namespace harvel::json {

template <>
struct RecordFields<debrid::premiumize::Status> {
    using R = debrid::premiumize::Status;
    static constexpr std::string_view name = "Status";
    static constexpr std::tuple fields{required_field<&R::status>("status"), field<&R::message>("message"),
                                       field<&R::code>("code")};
};

template <>
struct RecordFields<debrid::premiumize::Account> {
    using R = debrid::premiumize::Account;
    static constexpr std::string_view name = "Account";
    static constexpr std::tuple fields{field<&R::customer_id>("customer_id"),
                                       undefaulted_field<&R::premium_until>("premium_until")};
};

template <>
struct RecordFields<debrid::premiumize::Services> {
    using R = debrid::premiumize::Services;
    static constexpr std::string_view name = "Services";
    static constexpr std::tuple fields{field<&R::directdl>("directdl"), field<&R::aliases>("aliases")};
};

template <>
struct RecordFields<debrid::premiumize::Entry> {
    using R = debrid::premiumize::Entry;
    static constexpr std::string_view name = "Entry";
    static constexpr std::tuple fields{field<&R::path>("path"), field<&R::size>("size"), field<&R::link>("link")};
};

template <>
struct RecordFields<debrid::premiumize::DirectDl> {
    static constexpr std::string_view name = "DirectDl";
    static constexpr std::tuple fields{field<&debrid::premiumize::DirectDl::content>("content")};
};

template <>
struct RecordFields<debrid::premiumize::Created> {
    static constexpr std::string_view name = "Created";
    static constexpr std::tuple fields{required_field<&debrid::premiumize::Created::id>("id")};
};

template <>
struct RecordFields<debrid::premiumize::PmTransfer> {
    using R = debrid::premiumize::PmTransfer;
    static constexpr std::string_view name = "PmTransfer";
    static constexpr std::tuple fields{field<&R::id>("id"),
                                       field<&R::name>("name"),
                                       field<&R::status>("status"),
                                       field<&R::progress>("progress"),
                                       field<&R::message>("message"),
                                       undefaulted_field<&R::folder_id>("folder_id"),
                                       undefaulted_field<&R::file_id>("file_id")};
};

template <>
struct RecordFields<debrid::premiumize::List> {
    static constexpr std::string_view name = "List";
    static constexpr std::tuple fields{field<&debrid::premiumize::List::transfers>("transfers")};
};

template <>
struct RecordFields<debrid::premiumize::Item> {
    using R = debrid::premiumize::Item;
    static constexpr std::string_view name = "Item";
    static constexpr std::tuple fields{field<&R::name>("name"), field<&R::size>("size"), field<&R::link>("link"),
                                       field<&R::id>("id"), field<&R::type>("type")};
};

template <>
struct RecordFields<debrid::premiumize::Folder> {
    static constexpr std::string_view name = "Folder";
    static constexpr std::tuple fields{field<&debrid::premiumize::Folder::content>("content")};
};

}  // namespace harvel::json
