// The next download that matches a find request: searched from the row
// after the one selected row, wrapping round, then among all downloads
// when the view hides every match; else the "Cannot find" message.

#include <algorithm>

#include "app/core/app.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/rows/view_rows.h"

namespace harvel::app {
namespace {

std::optional<std::uint64_t> next_match(const std::vector<std::uint64_t>& rows,
                                        const std::vector<std::uint64_t>& selected,
                                        const find::FindRequest& request, App& app) {
    if (rows.empty()) return std::nullopt;
    std::size_t start = 0;
    if (selected.size() == 1) {
        const auto at = std::find(rows.begin(), rows.end(), selected.front());
        if (at != rows.end()) start = static_cast<std::size_t>(at - rows.begin()) + 1;
    }
    for (std::size_t step = 0; step < rows.size(); ++step) {
        const std::uint64_t id = rows[(start + step) % rows.size()];
        if (const model::Item* row = app.find_item(id); row && find::matches_download(request, *row)) return id;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> App::find_next(const find::FindRequest& request,
                                            const std::vector<std::uint64_t>& selected) {
    last_find = request;
    auto found = next_match(model::view_ids(view, items, queues), selected, request, *this);
    if (!found && view != model::View{}) {
        view = model::View{};
        found = next_match(model::view_ids(view, items, queues), selected, request, *this);
    }
    if (!found) {
        push_notice(i18n::tr("Find file"), i18n::format_named(i18n::tr("Cannot find \"{text}\""),
                                                              {{"text", find::trimmed_text(request)}}));
    }
    found_row = found;
    return found;
}

}  // namespace harvel::app
