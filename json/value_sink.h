#pragma once
// Reading a JSON text straight into the caller's records. The parser hands
// each value to the sink that the enclosing object or array names for it;
// a value no sink asks for is still checked as JSON but dropped as it goes
// by, so a reader holds its text and its record, never a tree of the text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/located_json.h"

namespace harvel::json {

class MemberSink;
class ElementSink;

class ValueSink {
public:
    virtual ~ValueSink() = default;
    // A null, boolean, number or string, as a node without children whose
    // `at` and `end` are set; the sink may move its text away.
    virtual JsonRead<void> scalar(JsonNode& value) = 0;
    // `opening` carries the kind and `at` of the container, for errors. The
    // returned sink takes the container's contents and must live until its
    // end; the default refuses the container as a wrong type.
    virtual JsonRead<MemberSink*> open_object(const JsonNode& opening);
    virtual JsonRead<ElementSink*> open_array(const JsonNode& opening);
};

class MemberSink {
public:
    virtual ~MemberSink() = default;
    // The sink for the value under `key`, alive until the next call, or
    // nullptr to skip the value.
    virtual JsonRead<ValueSink*> member(const JsonMember& key) = 0;
    // `end` is the offset just past the closing brace.
    virtual JsonRead<void> end_object(std::size_t end) = 0;
};

class ElementSink {
public:
    virtual ~ElementSink() = default;
    // The sink for the next element, which begins at `at`; alive until the
    // next call.
    virtual JsonRead<ValueSink*> element(std::size_t at) = 0;
    virtual JsonRead<void> end_array(std::size_t end) = 0;
};

// How deep a value no sink takes may nest. The stored files refuse deep
// nesting wherever it stands; a peer's message may carry any value under a
// name the reader does not know, and the parser walks it without
// recursion, so its depth costs only the text's own length.
enum class SkippedNesting : std::uint8_t { Limited, Unlimited };

// One JSON value with nothing but white space after it, handed to `root`.
// Whatever the sinks take or skip, the whole text must be JSON: nesting
// `json_depth_limit` deep (in a skipped value too, unless `skipped` says
// otherwise) and numbers no double holds are refused.
JsonRead<void> read_json(std::string_view text, ValueSink& root, SkippedNesting skipped = SkippedNesting::Limited);

// The same with the bytes in [from, to) passed over unseen, offsets still
// counted in `text`: a caller that has read a part apart (the rows of a
// long list, on several threads) lets the parser see only what is around
// it. The part must stand where the parser may meet white space, e.g.
// just inside an array's brackets; 0 < from <= to <= text.size().
JsonRead<void> read_json_around(std::string_view text, ValueSink& root, std::size_t from, std::size_t to);

// The same from an open file, read to its end in blocks: a file of any
// size is read in the memory its kept values take. A read error of the
// system is the error's words.
JsonRead<void> read_json_file(int descriptor, ValueSink& root);

}  // namespace harvel::json
