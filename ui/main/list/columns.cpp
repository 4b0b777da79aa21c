#include "ui/main/list/columns.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "model/filters/column_filters.h"

namespace harvel::ui::list {
namespace {

bool shown(const ListView& view, std::uint64_t column) {
    return column < view.layout.visible.size() && view.layout.visible[column];
}

bool is_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Unicode's full lower-case mapping; ASCII text maps within ASCII, so it
// skips ICU.
std::string lower(std::string_view text) {
    if (!is_ascii(text)) return engine::unicode_lower(text);
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The filters of the shown columns, with each Contains text lower-cased
// once for all the rows they test.
struct PreparedFilter {
    std::uint64_t column;
    const ColumnFilter* filter;
    std::string needle;
};

std::vector<PreparedFilter> prepared_filters(const ListView& view) {
    std::vector<PreparedFilter> prepared;
    for (std::uint64_t column = 0; column < column_count; ++column) {
        const ColumnFilter& filter = view.filters[column];
        if (!shown(view, column) || filter.kind == ColumnFilter::Kind::none) continue;
        if (filter.kind == ColumnFilter::Kind::contains && filter.text.empty()) continue;
        prepared.push_back({column, &filter, filter.kind == ColumnFilter::Kind::contains ? lower(filter.text) : ""});
    }
    return prepared;
}

bool passes_filter(const ListRow& row, const PreparedFilter& prepared) {
    const ColumnFilter& filter = *prepared.filter;
    const std::uint64_t column = prepared.column;
    switch (filter.kind) {
    case ColumnFilter::Kind::none:
        return true;
    case ColumnFilter::Kind::contains:
        return lower(row.cell(column)).find(prepared.needle) != std::string::npos;
    case ColumnFilter::Kind::values: {
        const std::string value = filter_value(row, column);
        return std::ranges::find(filter.values, value) != filter.values.end();
    }
    }
    return true;
}

}  // namespace

std::string column_title(std::uint64_t column) {
    return column < column_count ? i18n::tr_ctx("column", model::column_titles[column]) : std::string();
}

float default_width(std::uint64_t column) {
    static const model::Layout defaults = model::default_layout();
    return column < column_count ? defaults.widths[column] : least_width;
}

namespace {

bool passes_all(const ListRow& row, std::span<const PreparedFilter> filters) {
    return std::ranges::all_of(filters, [&row](const PreparedFilter& filter) { return passes_filter(row, filter); });
}

}  // namespace

bool ListView::passes(const ListRow& row) const { return passes_all(row, prepared_filters(*this)); }

void restore_layout(ListView& view, const model::Layout& stored) { view.layout = model::apply_layout(stored); }

model::Layout current_layout(const ListView& view) {
    model::Layout saved = view.layout;
    saved.widths.resize(column_count, least_width);
    saved.visible.resize(column_count, true);
    saved.status_fits = view.status_fits();
    return saved;
}

void reset_columns(ListView& view) {
    const model::Layout defaults = model::default_layout();
    view.layout.order = defaults.order;
    view.layout.widths = defaults.widths;
    view.layout.visible = defaults.visible;
}

std::vector<std::uint64_t> shown_columns(const ListView& view) {
    return model::visible_columns(view.layout.order, view.layout.visible);
}

float columns_width(std::span<const std::uint64_t> shown, std::span<const float> widths) {
    float sum = 0;
    for (const std::uint64_t column : shown)
        if (column < widths.size()) sum += widths[column];
    return sum;
}

std::string row_label(const ListRow& row, std::span<const std::uint64_t> shown, std::string_view status_detail) {
    std::string label;
    for (const std::uint64_t column : shown) {
        if (column >= column_count) continue;
        const std::string_view text =
            column == status_column && !status_detail.empty() ? status_detail : std::string_view(row.cell(column));
        if (text.empty()) continue;
        if (!label.empty()) label += ", ";
        label += text;
    }
    return label;
}

std::string wrapped_cell(std::uint64_t column, std::string_view text) {
    switch (column) {
    case 6:
    case 8:
    case 10:
    case 11:
    case 12:
        return i18n::isolate_ltr(text);
    case 0:
    case description_column:
        return i18n::isolate_auto(text);
    default:
        return std::string(text);
    }
}

std::string filter_value(const ListRow& row, std::uint64_t column) {
    if (column == queue_column) return row.in_queue ? "In a queue" : "Not in a queue";
    if (column == status_column) return std::string(row.status_name());
    return std::string(row.cell(column));
}

std::optional<std::vector<std::string>> filter_values(std::uint64_t column) {
    switch (column) {
    case queue_column:
        return std::vector<std::string>{"In a queue", "Not in a queue"};
    case status_column:
        return std::vector<std::string>{"Waiting", "Downloading", "Stopped", "Complete", "Error"};
    case source_column:
        return std::vector<std::string>{"Web", "Torrent", "Gallery"};
    default:
        return std::nullopt;
    }
}

}  // namespace harvel::ui::list
