// The view's alternatives and their values, read and written in one form.

#include "model/records/view.h"

namespace harvel::json {

void ChoiceNames<model::View>::choose(model::View& view, std::size_t index) {
    // The index is a place in `names`, so that array and `ViewKind` must keep the same order. The
    // whole view is replaced, so no category or queue place of an earlier choice stays behind.
    view = model::View{static_cast<model::ViewKind>(index), std::nullopt, 0};
}

std::unique_ptr<ValueSink> ChoiceNames<model::View>::data_sink(model::View& view, std::size_t index) {
    switch (static_cast<model::ViewKind>(index)) {
        case model::ViewKind::All: return nullptr;
        // Emplacing first hands out a sink for a plain category, while the two cases below pass
        // the optional itself, which may stay empty.
        case model::ViewKind::Cat: return sink_for(view.category.emplace());
        case model::ViewKind::Unfinished:
        case model::ViewKind::Finished: return sink_for(view.category);
        case model::ViewKind::Queue: return sink_for(view.queue);
    }
    return nullptr;
}

// Writes "All" as a bare string and any other kind as an object with one key, such as {"Queue":2}.
void write_value(CompactWriter& writer, const model::View& view) {
    const std::string_view name = ChoiceNames<model::View>::names[static_cast<std::size_t>(view.kind)];
    if (view.kind == model::ViewKind::All) {
        writer.string(name);
        return;
    }
    writer.begin_object();
    writer.key(name);
    if (view.kind == model::ViewKind::Queue) {
        writer.number(view.queue);
    } else {
        write_value(writer, view.category);
    }
    writer.end_object();
}

}  // namespace harvel::json
