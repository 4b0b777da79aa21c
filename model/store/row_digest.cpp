// The walk is recorded, not written: each value as a tag and its bytes,
// strings with their length first, so two different walks never record
// the same bytes. The hash is keyed once per process at random, so no text
// a server sends can be made to collide on purpose.

#include "model/store/row_digest.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "json/record_writer.h"

namespace harvel::model::store {

namespace {

enum class Tag : char { BeginObject, EndObject, BeginArray, EndArray, Key, String, Null, False, True, Unsigned, Signed, Double, Float, Raw };

class WalkRecorder final : public json::CompactWriter {
public:
    // `room` only grows; what this walk recorded is its first `used()` bytes.
    explicit WalkRecorder(std::string& room) : CompactWriter(room), room_(room) {}

    void begin_object() override { tag(Tag::BeginObject); }
    void end_object() override { tag(Tag::EndObject); }
    void begin_array() override { tag(Tag::BeginArray); }
    void end_array() override { tag(Tag::EndArray); }
    void key(std::string_view name) override { text(Tag::Key, name); }
    void string(std::string_view text_value) override { text(Tag::String, text_value); }
    // A text that is not UTF-8 makes the writer fail, and a row whose
    // write failed has no text to share: its words need no record.
    void string(std::string_view text_value, std::string_view) override { text(Tag::String, text_value); }
    void null() override { tag(Tag::Null); }
    void boolean(bool value) override { tag(value ? Tag::True : Tag::False); }
    void number(std::uint64_t value) override { bits(Tag::Unsigned, value); }
    void number(std::int64_t value) override { bits(Tag::Signed, value); }
    void number(double value) override { bits(Tag::Double, value); }
    void number(float value) override { bits(Tag::Float, value); }
    void raw(std::string_view json_text) override { text(Tag::Raw, json_text); }

    std::string_view recorded() const { return {room_.data(), used_}; }

private:
    // The record is written in place: appending a few bytes at a time to
    // a string costs more than the walk itself.
    char* take(std::size_t size) {
        if (used_ + size > room_.size()) room_.resize(std::max(2 * room_.size(), used_ + size));
        char* at = room_.data() + used_;
        used_ += size;
        return at;
    }

    void tag(Tag kind) { *take(1) = static_cast<char>(kind); }

    template <class Value>
    void bits(Tag kind, Value value) {
        char* at = take(1 + sizeof value);
        *at = static_cast<char>(kind);
        std::memcpy(at + 1, &value, sizeof value);
    }

    void text(Tag kind, std::string_view value) {
        bits(kind, static_cast<std::uint64_t>(value.size()));
        std::memcpy(take(value.size()), value.data(), value.size());
    }

    std::string& room_;
    std::size_t used_ = 0;
};

XXH64_hash_t process_key() {
    static const XXH64_hash_t key = [] {
        std::random_device source;
        return (static_cast<XXH64_hash_t>(source()) << 32) ^ source();
    }();
    return key;
}

}  // namespace

RowDigest row_digest(const Item& row, std::string& scratch) {
    WalkRecorder recorder(scratch);
    json::write_value(recorder, row);
    return bytes_digest(recorder.recorded());
}

RowDigest bytes_digest(std::string_view bytes) {
    const XXH128_hash_t hash = XXH3_128bits_withSeed(bytes.data(), bytes.size(), process_key());
    return RowDigest{hash.low64, hash.high64};
}

}  // namespace harvel::model::store
