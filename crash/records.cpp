/*
 * Turns the crash records into JSON text and back. The public functions are thin: each picks a
 * record type for write_body() or read_body(), and the keys and their order come from the
 * RecordFields of that type. Both directions report failure as an empty optional without the
 * cause.
 */
#include "crash/records.h"

#include "json/record_writer.h"

namespace harvel::crash {
namespace {

// The records are objects: the array form the record reader also knows is
// refused at the top.
template <class Record>
class ObjectOnly final : public json::ValueSink {
public:
    explicit ObjectOnly(Record& target) : record_(target) {}
    json::JsonRead<void> scalar(json::JsonNode& value) override { return record_.scalar(value); }
    json::JsonRead<json::MemberSink*> open_object(const json::JsonNode& opening) override {
        return record_.open_object(opening);
    }

private:
    // Fills the record given to the constructor, which therefore has to outlive this sink.
    json::RecordSink<Record> record_;
};

template <class Record>
std::optional<Record> read_body(std::string_view body) {
    Record record{};
    ObjectOnly<Record> sink(record);
    // The read may fail after some fields are filled, so the record is dropped whole; a caller
    // never sees half of one. Keys that are absent but not required keep the defaults of Record{}.
    if (!json::read_json(body, sink)) return std::nullopt;
    return record;
}

template <class Record>
std::optional<std::string> write_body(const Record& record) {
    auto text = json::write_record(record);
    if (!text) return std::nullopt;
    return std::move(*text);
}

}  // namespace

std::optional<std::string> write_session(const Session& session) { return write_body(session); }
std::optional<std::string> write_panic(const Panic& panic) { return write_body(panic); }
std::optional<std::string> write_freeze(const Freeze& freeze) { return write_body(freeze); }
std::optional<std::string> write_app_state(const AppState& state) { return write_body(state); }

std::optional<Session> read_session(std::string_view body) { return read_body<Session>(body); }
std::optional<Panic> read_panic(std::string_view body) { return read_body<Panic>(body); }
std::optional<Freeze> read_freeze(std::string_view body) { return read_body<Freeze>(body); }
std::optional<AppState> read_app_state(std::string_view body) { return read_body<AppState>(body); }

}  // namespace harvel::crash
