// The answer's members in the extension's order; the look-up records are
// written and read by the channel's own tables.

#include "nmhost/answer.h"

#include "ipc/answers/answer_fields.h"
#include "json/record_writer.h"

namespace harvel::json {

// This specialization has to stand before the first `write_record` of an `Answer` below, as that
// call looks its fields up here.
template <>
struct RecordFields<nmhost::Answer> {
    using R = nmhost::Answer;
    static constexpr std::string_view name = "Answer";
    // Ties each JSON name to its member. A member added to `Answer` also needs a row here to be
    // written, and "ok" is the one row that goes out whatever its value.
    static constexpr std::tuple fields{
        field<&R::ok>("ok"),
        omitted_when_empty<&R::error>("error"),
        omitted_when_empty<&R::why>("why"),
        omitted_when_empty<&R::version>("version"),
        omitted_when_empty<&R::types>("types"),
        omitted_when_empty<&R::capture>("capture"),
        omitted_when_empty<&R::excluded_sites>("excludedSites"),
        omitted_when_empty<&R::excluded_addresses>("excludedAddresses"),
        omitted_when_empty<&R::opened>("opened"),
        omitted_when_empty<&R::min_kb>("minKb"),
        omitted_when_empty<&R::capture_off>("captureOff"),
        omitted_when_empty<&R::torrents>("torrents"),
        omitted_when_empty<&R::declined>("declined"),
        omitted_when_empty<&R::video_lookup>("videoLookup"),
        omitted_when_empty<&R::lookup>("lookup"),
    };
};

}  // namespace harvel::json

namespace harvel::nmhost {

namespace {

constexpr std::string_view unwritable = "an answer text that is not UTF-8";

}  // namespace

Answer Answer::accepted() {
    Answer answer;
    answer.ok = true;
    return answer;
}

// `ok` keeps its default of false, which is what marks the answer as a refusal.
Answer refusal(std::string_view why, std::string_view text) {
    Answer answer;
    answer.why = std::string(why);
    answer.error = std::string(text);
    return answer;
}

std::string write_answer(const Answer& answer) {
    auto text = json::write_record(answer);
    if (text) return std::move(*text);
    // Dereferenced without a test: this record's only texts are two ASCII constants, so the reason
    // the first write failed cannot recur. Nothing of the caller's answer is carried over into it.
    return *json::write_record(refusal(why_refused, unwritable));
}

std::optional<ipc::VideoLookupAnswer> read_lookup_answer(std::string_view text) {
    auto read = json::read_record<ipc::VideoLookupAnswer>(text);
    // A text that cannot be read and a record with an empty state end alike, so the caller cannot
    // tell the two apart.
    if (!read || read->state.empty()) return std::nullopt;
    return std::move(*read);
}

}  // namespace harvel::nmhost
