#pragma once
// A log entry as the list file stores it: an array of exactly its time (a
// signed count of seconds since 1970) and its text.

#include <memory>

#include "json/container_sinks.h"
#include "model/download_log.h"

namespace harvel::json {

class LogEntrySink final : public GroupSinkBase {
public:
    explicit LogEntrySink(model::LogEntry& target);

protected:
    std::unique_ptr<ValueSink> make_place(std::size_t index) override;

private:
    model::LogEntry& target_;
};

template <>
struct SinkOf<model::LogEntry> {
    using type = LogEntrySink;
};

void write_value(CompactWriter& writer, const model::LogEntry& entry);

}  // namespace harvel::json
