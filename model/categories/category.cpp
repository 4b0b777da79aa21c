/*
 * Turns a category key into JSON and supplies the reader for its data, with the kind's number
 * serving as the position in the shared name list.
 */
#include "model/categories/category.h"

namespace harvel::model {

std::string_view category_kind_name(CategoryKind kind) {
    // The enum and the name array must keep the same order: Music is 3, and names[3] is "Music".
    return json::ChoiceNames<Category>::names[static_cast<std::size_t>(kind)];
}

}  // namespace harvel::model

namespace harvel::json {

std::unique_ptr<ValueSink> ChoiceNames<model::Category>::data_sink(model::Category& category, std::size_t index) {
    if (static_cast<model::CategoryKind>(index) != model::CategoryKind::Custom) return nullptr;
    return sink_for(category.id);
}

void write_value(CompactWriter& writer, const model::Category& category) {
    if (!category.is_custom()) {
        writer.string(model::category_kind_name(category.kind));
        return;
    }
    writer.begin_object();
    writer.key("Custom");
    writer.number(static_cast<std::uint64_t>(category.id));
    writer.end_object();
}

}  // namespace harvel::json
