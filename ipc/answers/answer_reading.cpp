// Reading types of their own over the answers' members, so the strict
// tables sit beside the window side's tables without replacing them.

#include "ipc/answers/answer_reading.h"

#include <tuple>
#include <utility>

#include "json/record_sink.h"

namespace harvel::ipc {
namespace {

// Each of these adds nothing to its base; it exists to be a distinct type, so RecordFields can be
// specialised for it without touching a table kept for the base. As they hold no members of their
// own, moving out the base part later loses nothing.
struct ErrorRead : ErrorAnswer {};
struct PairRead : PairAnswer {};
struct DownloadRead : DownloadInfo {};
struct QueueRead : QueueInfo {};
struct CategoryRead : CategoryInfo {};
// Repeats the members of ListAnswer instead of deriving from it, because the rows must have the
// strict reading types and a vector of DownloadRead is not a vector of DownloadInfo. A member
// added here must also be carried over by hand in read_list_answer.
struct ListRead {
    std::vector<DownloadRead> downloads;
    std::uint64_t speed = 0;
    std::vector<QueueRead> queues;
    std::vector<CategoryRead> categories;
    std::optional<std::uint64_t> free;
};

}  // namespace
}  // namespace harvel::ipc

namespace harvel::json {

template <>
struct RecordFields<ipc::ErrorRead> {
    using R = ipc::ErrorRead;
    static constexpr std::string_view name = "ErrorAnswer";
    static constexpr std::tuple fields{required_field<&R::error>("error"), field<&R::code>("code")};
};

template <>
struct RecordFields<ipc::PairRead> {
    using R = ipc::PairRead;
    static constexpr std::string_view name = "PairAnswer";
    // PairAnswer starts minutes at pairing_minutes, so requiring the key keeps a missing one from
    // being read as 10 minutes.
    static constexpr std::tuple fields{required_field<&R::code>("code"), required_field<&R::minutes>("minutes"),
                                       required_field<&R::urls>("urls"), required_field<&R::qr>("qr")};
};

template <>
struct RecordFields<ipc::DownloadRead> {
    using R = ipc::DownloadRead;
    static constexpr std::string_view name = "DownloadInfo";
    static constexpr std::tuple fields{
        required_field<&R::id>("id"),
        required_field<&R::file>("file"),
        required_field<&R::url>("url"),
        required_field<&R::path>("path"),
        required_field<&R::status>("status"),
        undefaulted_field<&R::size>("size"),
        required_field<&R::downloaded>("downloaded"),
        required_field<&R::speed>("speed"),
        undefaulted_field<&R::added>("added"),
        field<&R::category>("category"),
        field<&R::error>("error"),
    };
};

template <>
struct RecordFields<ipc::QueueRead> {
    using R = ipc::QueueRead;
    static constexpr std::string_view name = "QueueInfo";
    static constexpr std::tuple fields{required_field<&R::name>("name"), required_field<&R::running>("running"),
                                       required_field<&R::ids>("ids")};
};

template <>
struct RecordFields<ipc::CategoryRead> {
    using R = ipc::CategoryRead;
    static constexpr std::string_view name = "CategoryInfo";
    static constexpr std::tuple fields{required_field<&R::key>("key"), required_field<&R::name>("name")};
};

template <>
struct RecordFields<ipc::ListRead> {
    using R = ipc::ListRead;
    static constexpr std::string_view name = "ListAnswer";
    static constexpr std::tuple fields{required_field<&R::downloads>("downloads"), required_field<&R::speed>("speed"),
                                       field<&R::queues>("queues"), field<&R::categories>("categories"),
                                       field<&R::free>("free")};
};

}  // namespace harvel::json

namespace harvel::ipc {

// The reader's error is dropped here, so text that is not JSON and a valid answer of another kind
// both come back as none; the caller cannot tell them apart.
std::optional<ErrorAnswer> read_error_answer(std::string_view text) {
    auto read = json::read_record<ErrorRead>(text);
    if (!read) return std::nullopt;
    // The cast picks the ErrorAnswer part and the move takes its strings instead of copying them.
    return std::move(static_cast<ErrorAnswer&>(*read));
}

json::JsonRead<PairAnswer> read_pair_answer(std::string_view text) {
    auto read = json::read_record<PairRead>(text);
    // Unlike read_error_answer, this passes the reader's error on, so the caller can report what
    // was wrong with the text.
    if (!read) return std::unexpected(std::move(read.error()));
    return std::move(static_cast<PairAnswer&>(*read));
}

// Reads into the strict mirror type first, then moves the rows one by one into a plain ListAnswer,
// keeping their order.
json::JsonRead<ListAnswer> read_list_answer(std::string_view text) {
    auto read = json::read_record<ListRead>(text);
    if (!read) return std::unexpected(std::move(read.error()));
    ListAnswer answer;
    answer.downloads.reserve(read->downloads.size());
    // A DownloadRead binds to push_back's DownloadInfo&& as its base, so the strings move over;
    // the rows in read are spent afterwards.
    for (DownloadRead& row : read->downloads) answer.downloads.push_back(std::move(row));
    answer.speed = read->speed;
    for (QueueRead& queue : read->queues) answer.queues.push_back(std::move(queue));
    for (CategoryRead& category : read->categories) answer.categories.push_back(std::move(category));
    // An absent value stays absent, so a client can tell "not measured" from 0 bytes free.
    answer.free = read->free;
    return answer;
}

}  // namespace harvel::ipc
