// A new row's first state, and the log's clock.

#include "model/records/item.h"

#include <chrono>

#include "engine/naming/unicode_text.h"
#include "model/display_texts.h"

namespace harvel::model {

std::int64_t log_time_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

Item Item::create(std::uint64_t id, engine::Url url, std::filesystem::path dest, Category category) {
    Item item;
    item.id = id;
    item.url = std::move(url);
    // Linux names are bytes: a name that is not UTF-8 shows with U+FFFD.
    item.file_name = engine::utf8_lossy(dest.filename().native());
    item.dest = std::move(dest);
    item.category = category;
    item.added = log_timestamp_now();
    return item;
}

Item Item::clone() const {
    Item copy = *this;
    copy.job.reset();
    return copy;
}

void Item::set_referer(const std::string& text) {
    referer = text.empty() ? std::nullopt : std::optional(text);
    origin.edit().referer = text;
}

void Item::log_line(std::string text) { push_log(log, log_time_now(), std::move(text)); }

}  // namespace harvel::model
