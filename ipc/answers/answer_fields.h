#pragma once
// The answers' members under their keys, in the order they are written:
// the one table the window side's writer and every reader follow. Members
// left out when empty are marked so; every other one is always written,
// an empty optional one as null.

#include <expected>
#include <string>
#include <string_view>
#include <tuple>

#include "ipc/answers/answers.h"
#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::json {

template <>
struct RecordFields<ipc::DownloadInfo> {
    using R = ipc::DownloadInfo;
    static constexpr std::string_view name = "DownloadInfo";
    static constexpr std::tuple fields{
        field<&R::id>("id"),           field<&R::file>("file"),
        field<&R::url>("url"),         field<&R::path>("path"),
        field<&R::status>("status"),   field<&R::size>("size"),
        field<&R::downloaded>("downloaded"), field<&R::speed>("speed"),
        field<&R::added>("added"),     field<&R::category>("category"),
        omitted_when_empty<&R::error>("error"),
        omitted_when_empty<&R::extraction>("extraction"),
    };
};

template <>
struct RecordFields<ipc::QueueInfo> {
    using R = ipc::QueueInfo;
    static constexpr std::string_view name = "QueueInfo";
    static constexpr std::tuple fields{field<&R::name>("name"), field<&R::running>("running"),
                                       field<&R::ids>("ids")};
};

template <>
struct RecordFields<ipc::CategoryInfo> {
    using R = ipc::CategoryInfo;
    static constexpr std::string_view name = "CategoryInfo";
    static constexpr std::tuple fields{field<&R::key>("key"), field<&R::name>("name")};
};

template <>
struct RecordFields<ipc::ListAnswer> {
    using R = ipc::ListAnswer;
    static constexpr std::string_view name = "ListAnswer";
    static constexpr std::tuple fields{field<&R::downloads>("downloads"), field<&R::speed>("speed"),
                                       field<&R::queues>("queues"), field<&R::categories>("categories"),
                                       field<&R::free>("free")};
};

template <>
struct RecordFields<ipc::SkippedId> {
    using R = ipc::SkippedId;
    static constexpr std::string_view name = "SkippedId";
    static constexpr std::tuple fields{field<&R::id>("id"), field<&R::why>("why")};
};

template <>
struct RecordFields<ipc::ActAnswer> {
    using R = ipc::ActAnswer;
    static constexpr std::string_view name = "ActAnswer";
    static constexpr std::tuple fields{field<&R::done>("done"), field<&R::skipped>("skipped")};
};

template <>
struct RecordFields<ipc::ErrorAnswer> {
    using R = ipc::ErrorAnswer;
    static constexpr std::string_view name = "ErrorAnswer";
    static constexpr std::tuple fields{field<&R::error>("error"), omitted_when_empty<&R::code>("code")};
};

template <>
struct RecordFields<ipc::PairAnswer> {
    using R = ipc::PairAnswer;
    static constexpr std::string_view name = "PairAnswer";
    static constexpr std::tuple fields{field<&R::code>("code"), field<&R::minutes>("minutes"),
                                       field<&R::urls>("urls"), field<&R::qr>("qr")};
};

template <>
struct RecordFields<ipc::ApiAnswer> {
    using R = ipc::ApiAnswer;
    static constexpr std::string_view name = "ApiAnswer";
    static constexpr std::tuple fields{field<&R::api>("api")};
};

template <>
struct RecordFields<ipc::AddAnswer> {
    using R = ipc::AddAnswer;
    static constexpr std::string_view name = "AddAnswer";
    static constexpr std::tuple fields{omitted_when_empty<&R::id>("id"), field<&R::pending>("pending")};
};

template <>
struct RecordFields<ipc::VideoNotice> {
    using R = ipc::VideoNotice;
    static constexpr std::string_view name = "VideoNotice";
    static constexpr std::tuple fields{field<&R::text>("text"), field<&R::link>("link"), field<&R::url>("url")};
};

template <>
struct RecordFields<ipc::VideoChoice> {
    using R = ipc::VideoChoice;
    static constexpr std::string_view name = "VideoChoice";
    static constexpr std::tuple fields{
        field<&R::label>("label"),
        field<&R::ext>("ext"),
        field<&R::size>("size"),
        field<&R::audio>("audio"),
        omitted_when_empty<&R::height>("height"),
        omitted_when_empty<&R::fps>("fps"),
        omitted_when_empty<&R::kbps>("kbps"),
        omitted_when_empty<&R::original>("original"),
        omitted_when_empty<&R::codec>("codec"),
        omitted_when_empty<&R::range>("range"),
        omitted_when_empty<&R::approx>("approx"),
    };
};

template <>
struct RecordFields<ipc::VideoLookupAnswer> {
    using R = ipc::VideoLookupAnswer;
    static constexpr std::string_view name = "VideoLookupAnswer";
    static constexpr std::tuple fields{
        field<&R::state>("state"),
        omitted_when_empty<&R::token>("token"),
        omitted_when_empty<&R::title>("title"),
        omitted_when_empty<&R::choices>("choices"),
        omitted_when_empty<&R::reason>("reason"),
        omitted_when_empty<&R::message>("message"),
        omitted_when_empty<&R::notice>("notice"),
    };
};

}  // namespace harvel::json

namespace harvel::ipc {

// Room for a short answer before the text first grows.
inline constexpr std::size_t answer_start_size = 128;

// The answer as one compact JSON text without a line feed. A text member
// that is not UTF-8 spoils it: the window side hands in only checked texts.
template <class Answer>
std::expected<std::string, std::string> write_answer(const Answer& answer) {
    std::string out;
    out.reserve(answer_start_size);
    json::CompactWriter writer(out);
    json::write_value(writer, answer);
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

// Every member may be absent (it takes its empty value), unknown keys are
// skipped, a key given twice is refused.
template <class Answer>
json::JsonRead<Answer> read_answer(std::string_view text) {
    return json::read_record<Answer>(text);
}

}  // namespace harvel::ipc
