#pragma once
// The download list's 13 columns and its live state: the titles and
// default widths by column number, the row the application hands in, the
// per-column filter, the `ListView` the application keeps between frames,
// and the moves between it and the stored layout (save, restore, reset).
// The arrangement itself is the model's `Layout`: the view holds one and
// no second copy of its fields.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/layout.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/row_icon/row_icon.h"

namespace harvel::app {
class KeptRowTexts;
}  // namespace harvel::app

namespace harvel::ui::list {

inline constexpr std::size_t column_count = model::column_count;
inline constexpr std::uint64_t queue_column = 1;
inline constexpr std::uint64_t size_column = 2;
inline constexpr std::uint64_t transfer_rate_column = 5;
inline constexpr std::uint64_t upload_speed_column = 12;
inline constexpr std::uint64_t status_column = model::status_column;
inline constexpr std::uint64_t last_try_column = 6;
inline constexpr std::uint64_t description_column = 7;
inline constexpr std::uint64_t added_column = 8;
inline constexpr std::uint64_t source_column = 9;
inline constexpr float least_width = 16;
inline constexpr float status_least_width = 132;

// The English title (`model::column_titles`) through tr_ctx("column", ...).
std::string column_title(std::uint64_t column);
float default_width(std::uint64_t column);

// A column's filter: none, the values a row's value must be one of (in
// the order of the column's value list), or a text its cell must contain.
struct ColumnFilter {
    enum class Kind : std::uint8_t { none, values, contains };
    Kind kind = Kind::none;
    std::vector<std::string> values;
    std::string text;

    bool operator==(const ColumnFilter&) const = default;
    static ColumnFilter of_values(std::vector<std::string> values) {
        return {.kind = Kind::values, .values = std::move(values), .text = {}};
    }
    static ColumnFilter containing(std::string text) { return {.kind = Kind::contains, .values = {}, .text = std::move(text)}; }
};

// One shown download, built by the application every frame. Its texts
// are the ones the application keeps for the download, shared, never
// copied nor changed in place: a row given a text of its own takes new
// texts with it.
class ListRow {
public:
    row_icon::RowIcon icon = row_icon::FileSmall{};
    std::optional<std::string> error;
    bool in_queue = false;

    // By column number, formatted; column 9 is "Web" or "Torrent"; the
    // queue column shows a mark, never a text.
    std::string_view cell(std::size_t column) const;
    // "Waiting", "Downloading", "Stopped", "Complete", "Error".
    std::string_view status_name() const;
    // The status cell's tip detail (a check's or a merge's progress); empty
    // without one.
    std::string_view status_detail() const;

    void show(std::shared_ptr<const app::KeptRowTexts> texts) { texts_ = std::move(texts); }
    void set_cell(std::size_t column, std::string text);
    void set_status_name(std::string text);

private:
    std::shared_ptr<const app::KeptRowTexts> texts_;
};

// The header's drag: none, resizing a column, pressed on a column and not
// moved yet, or moving it.
struct HeaderDrag {
    enum class Mode : std::int8_t { none = -1, resizing = 0, pressed = 1, moving = 2 };
    Mode mode = Mode::none;
    std::uint64_t column = 0;
    float press_x = 0;
    float held = 0;  // the width when resizing began; the grab offset while moving
    bool fitted = false;  // a double-click fitted a column: its release is no click
};

struct FilterPopup {
    bool open = false;
    std::uint64_t column = 0;
    float x = 0, y = 0;  // top-left corner, unmirrored
};

struct ListView {
    // Order, widths, visibility, sort and status fits, always whole (13 of
    // each, status fits set): what `apply_layout` gives.
    model::Layout layout = model::default_layout();
    std::array<ColumnFilter, column_count> filters;
    FilterPopup popup;
    float popup_scroll_mark = 0;
    HeaderDrag drag;
    float scroll_y = 0;
    float scroll_x = 0;
    std::optional<std::size_t> scroll_request;
    bool list_focused = false;
    // The header has the keyboard (Tab): the shown column it stands on.
    bool header_focused = false;
    std::size_t header_column = 0;
    bool keys_blocked = false;
    std::optional<memory::TypedRecord> typed;  // the type-ahead text and when it was last typed
    // The marquee: where its drag began, in content points, and whether it
    // adds to the selection; none while no marquee is drawn.
    enum class Marquee : std::uint8_t { replacing = 0, additive = 1, none = 2 };
    Marquee marquee = Marquee::none;
    float marquee_x = 0, marquee_y = 0;

    bool status_fits() const { return layout.status_fits.value_or(false); }
    // Whether the row passes every filter of a shown column.
    bool passes(const ListRow& row) const;
};

// The stored layout taken at start; one that cannot be used leaves the
// view as it was.
void restore_layout(ListView& view, const model::Layout& stored);
// What the list file keeps: the order, exactly 13 widths and 13 flags, the
// sort and status fits.
model::Layout current_layout(const ListView& view);
// "Reset columns": the default order, widths and visibility; the sort stays.
void reset_columns(ListView& view);

// The shown columns in order.
std::vector<std::uint64_t> shown_columns(const ListView& view);
// The list's full width: the shown columns' widths added up.
float columns_width(std::span<const std::uint64_t> shown, std::span<const float> widths);
// What a screen reader says of the row: the shown cells in order (Status
// giving its detail when there is one), empty ones skipped, joined by ", ".
std::string row_label(const ListRow& row, std::span<const std::uint64_t> shown, std::string_view status_detail);
// The cell text as measured and drawn: dates and numbers kept left to
// right, a file name or description in its own first strong direction.
std::string wrapped_cell(std::uint64_t column, std::string_view text);

// The value a Values filter compares: the queue mark for Q, the English
// status name for Status, else the cell.
std::string filter_value(const ListRow& row, std::uint64_t column);
// The value list of a column filtered by check boxes (Q, Status, Source);
// none for the columns filtered by a Contains box.
std::optional<std::vector<std::string>> filter_values(std::uint64_t column);

}  // namespace harvel::ui::list
