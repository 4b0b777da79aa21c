/*
 * Drives the download list as a user would: the pointer steps queue events on the headless window,
 * then call draw(), which runs one frame of the list over the fixture's rows. Each step ends with
 * a frame, so view, outcome and record can be read as soon as it returns. Longer gestures are
 * built from press() and release(), with the window's clock moved by hand to tell single clicks
 * from double ones.
 */
#include "list_support.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::list::testing {

using namespace memory::testing;

// The values depend on the index alone, so tests can count on them: of five rows, 1 is the only
// Torrent, 0 and 3 are queued, and 4 is "file-4.mp3", "5 MB", in Error with a description.
std::vector<ListRow> fixture_rows(std::size_t count) {
    const char* statuses[] = {"Waiting", "Downloading", "Stopped", "Complete", "Error"};
    std::vector<ListRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        ListRow row;
        row.icon = row_icon::FileSmall{i % 2 ? "zip" : "mp3"};
        row.set_status_name(statuses[i % 5]);
        row.in_queue = i % 3 == 0;
        row.set_cell(0, "file-" + std::to_string(i) + (i % 2 ? ".zip" : ".mp3"));
        row.set_cell(2, std::to_string(i + 1) + " MB");
        row.set_cell(3, std::string(row.status_name()));
        row.set_cell(7, i % 5 == 4 ? "the server refused the request" : "");
        row.set_cell(9, i % 4 == 1 ? "Torrent" : "Web");
        if (row.status_name() == "Error") row.error = "connection refused";
        rows.push_back(std::move(row));
    }
    return rows;
}

void ListTest::fresh() {
    SetUp();
    window.emplace(900.0f, 600.0f);
    view = {};
    draw();
}

void ListTest::draw() {
    window->frame([&](host::Ui& host) {
        // The record holds one frame only, so pointers into it end with the next draw().
        record.clear();
        memory::WidgetUi ui(host, &engine(), &record);
        widgets::MirrorScope mirror(0, 900);
        download_list(outcome, ui, rect, view, rows, selection, focused,
                      [](std::size_t row) { return row == 4 ? std::string("retrying in 5 s") : std::string(); });
        if (after) after(ui);
    });
}

ColumnSpan ListTest::span_of(std::uint64_t column) const {
    for (const ColumnSpan& span : column_spans(2, view))
        if (span.column == column) return span;
    // ADD_FAILURE does not stop the test; the caller goes on with an empty span.
    ADD_FAILURE() << "column " << column << " is not shown";
    return {};
}

void ListTest::move(float x, float y) {
    window->push(move_to(x, y));
    draw();
}

void ListTest::press(float x, float y) {
    window->push(move_to(x, y));
    window->push(button(true));
    draw();
}

void ListTest::release() {
    window->push(button(false));
    draw();
}

void ListTest::click(float x, float y) {
    press(x, y);
    release();
    window->advance(std::chrono::seconds(1));  // never a double-click with the next one
    draw();
}

void ListTest::double_click(float x, float y) {
    press(x, y);
    release();
    window->advance(std::chrono::milliseconds(100));
    press(x, y);
    release();
}

void ListTest::drag(float from_x, float to_x, float y) {
    press(from_x, y);
    float x = from_x;
    while (x != to_x) {
        // The last step is clamped to to_x itself, so the float comparison ends the loop: 0 to 12
        // goes 10, 12.
        x = to_x > x ? std::min(to_x, x + 10) : std::max(to_x, x - 10);
        window->push(move_to(x, y));
        draw();
    }
    release();
}

}  // namespace harvel::ui::list::testing
