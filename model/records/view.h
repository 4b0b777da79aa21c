#pragma once
// The selection in the category tree, kept in the settings so the list
// opens on it again: all downloads, one category, the unfinished or the
// finished ones (of one category or of all), or a queue by its place in
// the list's queues.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "json/choice_sink.h"
#include "model/categories/category.h"

namespace harvel::model {

enum class ViewKind : std::uint8_t { All, Cat, Unfinished, Finished, Queue };

struct View {
    ViewKind kind = ViewKind::All;
    // Cat: always set; Unfinished and Finished: none for every category.
    std::optional<Category> category;
    std::uint64_t queue = 0;  // Queue: the queue's place, from 0

    static View of_category(Category category) { return {ViewKind::Cat, category, 0}; }
    static View of_queue(std::uint64_t place) { return {ViewKind::Queue, std::nullopt, place}; }

    bool operator==(const View&) const = default;
};

}  // namespace harvel::model

namespace harvel::json {

template <>
struct ChoiceNames<model::View> {
    static constexpr std::array<std::string_view, 5> names{"All", "Cat", "Unfinished", "Finished", "Queue"};
    static void choose(model::View& view, std::size_t index);
    // Every alternative but All carries a value, so "Finished" alone is refused.
    static std::unique_ptr<ValueSink> data_sink(model::View& view, std::size_t index);
};

void write_value(CompactWriter& writer, const model::View& view);

}  // namespace harvel::json
