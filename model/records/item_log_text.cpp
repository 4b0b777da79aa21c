// A row's recent log as the download list shows it.

#include <algorithm>

#include "model/display_texts.h"
#include "model/records/item.h"

namespace harvel::model {

namespace {

std::string entry_time_text(std::int64_t seconds) {
    static_assert(sizeof(std::time_t) >= sizeof(seconds), "every stored moment is a time_t");
    // A moment without a local date gives an empty text, so that line starts with the two spaces.
    const auto when = platform::checked_local_date_time(static_cast<std::time_t>(seconds));
    return when ? date_time_text(*when) : std::string();
}

}  // namespace

std::string Item::log_text(std::size_t count) const {
    // The min keeps the subtraction from wrapping: of 3 entries, a count of 2 starts at index 1
    // and a count of 10 at 0.
    const std::size_t first = log.size() - std::min(count, log.size());
    std::string text;
    for (std::size_t index = first; index < log.size(); ++index) {
        if (index != first) text += '\n';
        text += entry_time_text(log[index].time);
        text += "  ";
        text += log[index].text;
    }
    return text;
}

}  // namespace harvel::model
