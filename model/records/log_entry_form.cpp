// The pair is a fixed group: anything but a number and a text, or another
// count of elements, refuses the row.

#include "model/records/log_entry_form.h"

namespace harvel::json {

namespace {
constexpr std::size_t entry_places = 2;
}

LogEntrySink::LogEntrySink(model::LogEntry& target)
    : GroupSinkBase(entry_places, tuple_expecting(entry_places)), target_(target) {}

std::unique_ptr<ValueSink> LogEntrySink::make_place(std::size_t index) {
    if (index == 0) return sink_for(target_.time);
    return sink_for(target_.text);
}

void write_value(CompactWriter& writer, const model::LogEntry& entry) {
    writer.begin_array();
    writer.number(entry.time);
    writer.string(entry.text);
    writer.end_array();
}

}  // namespace harvel::json
