/*
 * Each sink here answers the opening call with itself, then hands out a child sink bound to one
 * slot of the target for every element or member. The SinkOf specialisations tie each container
 * type to its sink, which lets groups and maps nest, and the write_value overloads go the other
 * way. Sinks hold references, so the target must outlive them. Values land in it as they are read,
 * so a failure midway leaves it partly filled.
 */
#pragma once
// Fixed groups and keyed maps, read straight from the text like records.
// A group is an array of exactly its N values, each read by the type of
// its place (`std::array` of one type, `std::tuple` of several); a map is
// an object whose values are read by one type, where a key given again
// replaces the earlier value.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::json {

// The places of a group, for errors; `make_place` gives the sink of one.
class GroupSinkBase : public ValueSink, public ElementSink {
public:
    JsonRead<void> scalar(JsonNode& value) override;
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override;
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override;
    JsonRead<ValueSink*> element(std::size_t at) override;
    JsonRead<void> end_array(std::size_t end) override;

protected:
    GroupSinkBase(std::size_t size, std::string expecting) : size_(size), expecting_(std::move(expecting)) {}
    virtual std::unique_ptr<ValueSink> make_place(std::size_t index) = 0;

private:
    std::size_t size_;
    std::string expecting_;  // "a tuple of size 3"
    // Values begun so far, which is also the index of the next place; open_array sets it back to
    // 0.
    std::size_t given_ = 0;
    std::optional<std::size_t> parsed_size_;
    // Owns the sink last handed out; the next element replaces it, so an earlier pointer must not
    // be kept.
    std::unique_ptr<ValueSink> current_;
};

std::string tuple_expecting(std::size_t size);
std::string array_expecting(std::size_t size);

template <class T, std::size_t N>
class ArraySink final : public GroupSinkBase {
public:
    explicit ArraySink(std::array<T, N>& target) : GroupSinkBase(N, array_expecting(N)), target_(target) {}

protected:
    std::unique_ptr<ValueSink> make_place(std::size_t index) override { return sink_for(target_[index]); }

private:
    std::array<T, N>& target_;
};

template <class... T>
class TupleSink final : public GroupSinkBase {
public:
    explicit TupleSink(std::tuple<T...>& target)
        : GroupSinkBase(sizeof...(T), tuple_expecting(sizeof...(T))), target_(target) {}

protected:
    // Turns a run-time index into a place whose type is fixed at compile time. The fold visits
    // every place in order while at counts up: for index 1 of three, only the second comparison
    // holds, so only that place gets a sink.
    std::unique_ptr<ValueSink> make_place(std::size_t index) override {
        return std::apply(
            [&](auto&... places) {
                std::unique_ptr<ValueSink> sink;
                std::size_t at = 0;
                ((at++ == index ? void(sink = sink_for(places)) : void()), ...);
                return sink;
            },
            target_);
    }

private:
    std::tuple<T...>& target_;
};

template <class T, std::size_t N>
struct SinkOf<std::array<T, N>> {
    using type = ArraySink<T, N>;
};
template <class... T>
struct SinkOf<std::tuple<T...>> {
    using type = TupleSink<T...>;
};

template <class T>
class MapSink final : public ValueSink, public MemberSink {
public:
    explicit MapSink(std::map<std::string, T>& target) : target_(target) {}

    JsonRead<void> scalar(JsonNode& value) override { return std::unexpected(invalid_type(value, "a map")); }
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override {
        return std::unexpected(invalid_type(opening, "a map"));
    }
    JsonRead<MemberSink*> open_object(const JsonNode&) override {
        // Entries held before the read are dropped, so the result has only the keys of this
        // object.
        target_.clear();
        return this;
    }
    JsonRead<ValueSink*> member(const JsonMember& key) override {
        T& value = target_[key.key];
        // A repeated key finds its old entry, so the value is reset first; otherwise a sink that
        // adds to its target could mix the earlier value into the later one.
        value = T{};
        // The sink is rebuilt in place for each member. Its reference stays valid because std::map
        // does not move its entries when others are inserted.
        current_.emplace(value);
        return &*current_;
    }
    JsonRead<void> end_object(std::size_t) override { return {}; }

private:
    std::map<std::string, T>& target_;
    std::optional<typename SinkOf<T>::type> current_;
};

template <class T>
struct SinkOf<std::map<std::string, T>> {
    using type = MapSink<T>;
};

template <class T, std::size_t N>
void write_value(CompactWriter& writer, const std::array<T, N>& group) {
    writer.begin_array();
    // CompactWriter's namespace is searched when the template is instantiated, so nested groups
    // and maps find their overloads even if declared further down.
    for (const T& value : group) write_value(writer, value);
    writer.end_array();
}

template <class... T>
void write_value(CompactWriter& writer, const std::tuple<T...>& group) {
    writer.begin_array();
    std::apply([&](const auto&... values) { (write_value(writer, values), ...); }, group);
    writer.end_array();
}

template <class T>
void write_value(CompactWriter& writer, const std::map<std::string, T>& map) {
    writer.begin_object();
    // Keys come out in the map's sorted order, not in the order they were read.
    for (const auto& [key, value] : map) {
        writer.key(key);
        write_value(writer, value);
    }
    writer.end_object();
}

}  // namespace harvel::json
