#include "model/rows/row_readings.h"

#include <algorithm>
#include <system_error>

namespace harvel::model {

std::optional<std::string> page_address(const Item& row) {
    // A video or gallery job's address is the page it reads.
    const std::optional<std::string> chosen = [&]() -> std::optional<std::string> {
        if (row.video || row.gallery) return row.url.text();
        if (row.page) return row.page;
        if (row.origin->referer) return row.origin->referer;
        return row.referer;
    }();
    if (!chosen || chosen->empty()) return std::nullopt;
    return chosen;
}

}  // namespace harvel::model
