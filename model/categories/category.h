#pragma once
// The category key of a download row and of the category records: one of
// the built-in kinds, or a user's own category by its id. Stored as the
// kind's English name, or {"Custom": id} for a user's category.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "json/choice_sink.h"

namespace harvel::model {

enum class CategoryKind : std::uint32_t { General, Compressed, Documents, Music, Programs, Video, Torrents, Custom };

struct Category {
    CategoryKind kind = CategoryKind::General;
    std::uint32_t id = 0;  // meaningful for Custom only

    static Category custom(std::uint32_t id) { return {CategoryKind::Custom, id}; }
    bool is_custom() const { return kind == CategoryKind::Custom; }

    // A built-in kind's English name (the key of its texts and of its
    // folder entry); a user's category's name as `category_name` gives it.
    std::string english_name() const;
    // The English name translated; empty for a user's category.
    std::string display_name() const;
    // The line under the category in the category editor.
    std::string description() const;

    // The id counts only for a user's category.
    friend bool operator==(const Category& a, const Category& b) {
        return a.kind == b.kind && (a.kind != CategoryKind::Custom || a.id == b.id);
    }
};

// The kind's English name ("General" … "Custom").
std::string_view category_kind_name(CategoryKind kind);

}  // namespace harvel::model

namespace harvel::json {

template <>
struct ChoiceNames<model::Category> {
    static constexpr std::array<std::string_view, 8> names{"General", "Compressed", "Documents", "Music",
                                                           "Programs", "Video", "Torrents", "Custom"};
    static void choose(model::Category& category, std::size_t index) {
        category.kind = static_cast<model::CategoryKind>(index);
        category.id = 0;
    }
    // A bare "Custom" has no id and is refused: only the custom kind has data.
    static std::unique_ptr<ValueSink> data_sink(model::Category& category, std::size_t index);
};

void write_value(CompactWriter& writer, const model::Category& category);

}  // namespace harvel::json
