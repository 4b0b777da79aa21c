// The bound on a row's log: at the limit one oldest entry gives way to each
// new one, so a longer log read from a file keeps its length.

#include "model/download_log.h"

namespace harvel::model {

void push_log(std::vector<LogEntry>& log, std::int64_t time, std::string text) {
    if (log.size() >= log_entry_limit) log.erase(log.begin());
    log.push_back(LogEntry{time, std::move(text)});
}

}  // namespace harvel::model
