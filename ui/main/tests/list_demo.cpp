// The download list in a 900 × 600 window over 10,000 fixture rows, for a
// look by eye and the Xvfb test: Web and Torrent rows, a Persian file name,
// a queued row, one Error row (selected, the list unfocused) and a filter
// on Status that leaves out the complete ones. `--sort COLUMN` (size, name,
// status) starts sorted ascending; `--lang fa` runs it in Persian; `--rows N`
// makes N fixture rows instead of 10,000; `--file
// PATH` is the list file the columns are read from at start and saved to
// whenever they change (default list-demo.json). It prints "list drawn"
// once its fonts are in, "shown N" when the filtered row count changes from
// the 8,000 it starts with,
// "popup closed" when the filter popup closes, "saved PATH" once a save
// reached the disk, "selected I,J,..." (shown indices) whenever the
// selection changes and "first row N" whenever the list scrolls. The list's
// actions are applied to a `ListSelection` as the main window applies them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "app/selection/list_selection.h"
#include "model/store/store.h"
#include "ui/main/list/download_list.h"
#include "ui/main/list/selection_ops.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace {

using namespace harvel;
using namespace harvel::ui;

constexpr float window_width = 900;
constexpr float window_height = 600;
constexpr std::size_t row_count = 10000;
constexpr std::size_t error_row = 7;

struct DemoRow {
    list::ListRow row;
    std::uint64_t bytes = 0;
};

std::string size_text(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return i18n::isolate_ltr(text);
}

// Every 250th name holds "abc"; row 2 is named in Persian. Made in the
// interface language, as the application makes its rows.
std::vector<DemoRow> fixture_rows(std::size_t row_count) {
    const char* statuses[] = {"Waiting", "Downloading", "Stopped", "Complete", "Error"};
    const char* shown_status[] = {"Waiting", "42.5%", "Stopped", "Complete", "Error"};
    const char* extensions[] = {"zip", "mp3", "mkv", "exe", "pdf"};
    std::vector<DemoRow> rows;
    rows.reserve(row_count);
    for (std::size_t i = 0; i < row_count; ++i) {
        DemoRow demo;
        list::ListRow& row = demo.row;
        // Only one row in Error: the others of its turn are stopped.
        const std::size_t status = i == error_row ? 4 : (i % 5 == 4 ? 2 : i % 5);
        const char* extension = extensions[i % 5];
        row.icon = row_icon::FileSmall{i == 2 ? "pdf" : extension};
        row.set_status_name(statuses[status]);
        row.in_queue = i % 6 == 0;
        std::string name = (i % 250 == 0 ? "abc-release-" : "file-") + std::to_string(i) + "." + extension;
        if (i == 2) name = std::string("گزارش سالانه.pdf");
        row.set_cell(0, name);
        demo.bytes = i == error_row ? 1000 : i == 2 ? 2000 : 5000 + (i * 7919) % 100000 * 1000;
        row.set_cell(2, size_text(demo.bytes));
        row.set_cell(3, i18n::tr(shown_status[status]));
        row.set_cell(4, status == 1 ? i18n::isolate_ltr("3m 12s") : "");
        row.set_cell(5, status == 1 ? i18n::isolate_ltr("1.2 MB/s") : "");
        row.set_cell(6, "2026-12-0" + std::to_string(1 + i % 9));
        row.set_cell(7, i == error_row ? "the server refused the request" : "");
        row.set_cell(8, "2026-11-" + std::to_string(10 + i % 20) + " 10:00");
        row.set_cell(9, i % 4 == 1 ? "Torrent" : "Web");
        if (row.cell(9) == "Torrent") {
            row.set_cell(10, std::to_string(i % 30));
            row.set_cell(11, "0.5");
            row.set_cell(12, "20 KB/s");
        }
        if (i == error_row) row.error = "connection refused";
        rows.push_back(std::move(demo));
    }
    return rows;
}

struct Demo {
    std::vector<DemoRow> all;
    std::size_t rows_made = row_count;
    list::ListView view;
    std::vector<list::ListRow> shown;
    std::vector<std::uint8_t> selection;
    std::vector<app::selection::RowId> shown_ids;  // the index into `all`
    app::selection::ListSelection picked;
    bool picked_set = false;
    std::string said_selection;
    std::optional<std::size_t> said_first;
    std::optional<model::ColumnSort> shown_sort;
    std::array<list::ColumnFilter, list::column_count> shown_filters;
    bool built = false;
    std::optional<std::size_t> shown_count;
    bool popup_was_open = false;
    std::filesystem::path file;
    model::store::LoadedList loaded;
    std::shared_ptr<model::store::Saver> saver;

    // The rows of the view: filtered, then sorted (the caller's part).
    void rebuild() {
        if (all.empty()) all = fixture_rows(rows_made);
        std::vector<const DemoRow*> kept;
        for (const DemoRow& demo : all)
            if (view.passes(demo.row)) kept.push_back(&demo);
        if (view.layout.sort) {
            const auto [column, ascending] = *view.layout.sort;
            std::ranges::stable_sort(kept, [column, ascending](const DemoRow* a, const DemoRow* b) {
                const bool less = column == 2 ? a->bytes < b->bytes : a->row.cell(column) < b->row.cell(column);
                const bool more = column == 2 ? b->bytes < a->bytes : b->row.cell(column) < a->row.cell(column);
                return ascending ? less : more;
            });
        }
        shown.clear();
        shown_ids.clear();
        for (const DemoRow* demo : kept) {
            shown.push_back(demo->row);
            shown_ids.push_back(static_cast<app::selection::RowId>(demo - all.data()));
        }
        if (!picked_set) {
            // The Error rows start selected, the list unfocused.
            std::vector<app::selection::RowId> errors;
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (shown[i].status_name() == "Error") errors.push_back(shown_ids[i]);
            app::selection::select_ids(picked, errors);
            picked.focus.reset();
            picked_set = true;
        }
        app::selection::prune_selection(picked, shown_ids);
        mark_selection();
        shown_sort = view.layout.sort;
        shown_filters = view.filters;
        built = true;
        if (shown_count && *shown_count != shown.size()) {
            std::printf("shown %zu\n", shown.size());
            std::fflush(stdout);
        }
        shown_count = shown.size();
    }

    void mark_selection() {
        selection.assign(shown.size(), 0);
        std::string said;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (!app::selection::is_selected(picked, shown_ids[i])) continue;
            selection[i] = 1;
            said += (said.empty() ? "" : ",") + std::to_string(i);
        }
        // The first selection, made before "list drawn", goes unsaid.
        if (said != said_selection && said_first) {
            std::printf("selected %s\n", said.c_str());
            std::fflush(stdout);
        }
        said_selection = said;
    }

    std::optional<std::size_t> focused_index() const {
        if (!picked.focus) return std::nullopt;
        const auto at = std::ranges::find(shown_ids, *picked.focus);
        if (at == shown_ids.end()) return std::nullopt;
        return static_cast<std::size_t>(at - shown_ids.begin());
    }

    void apply(const list::SelectionAction& action) {
        const auto request = list::selection_op(action);
        if (!request) return;
        app::selection::apply_selection_op(picked, *request, shown_ids);
        mark_selection();
    }

    void save() {
        const std::string path = file.string();
        std::vector<model::store::SaveDone> done{[path](const model::store::SaveOutcome& outcome) {
            if (outcome.kind != model::store::SaveOutcome::Kind::Written) return;
            std::printf("saved %s\n", path.c_str());
            std::fflush(stdout);
        }};
        const auto handed = model::store::save_to(*saver, file, loaded.next_id, loaded.rows, loaded.kept_rows,
                                                  list::current_layout(view), loaded.settings, loaded.queues,
                                                  std::move(done));
        if (!handed) std::fprintf(stderr, "list_demo: the columns were not saved: %s\n", handed.error().text.c_str());
    }

    void frame(memory::WidgetUi& ui) {
        if (!built || shown_sort != view.layout.sort || shown_filters != view.filters) rebuild();
        widgets::MirrorScope mirror(0, window_width);
        list::ListOutcome outcome;
        list::download_list(outcome, ui, list::Rect{0, 0, window_width, window_height}, view, shown, selection,
                            focused_index(), [](std::size_t) { return std::string(); });
        if (outcome.columns_changed || outcome.sort_changed) save();
        apply(outcome.selection);
        const std::size_t first = list::first_row_shown(view, list::list_geometry_of(list::Rect{}).row_height);
        if (said_first != first) {
            if (said_first) {
                std::printf("first row %zu\n", first);
                std::fflush(stdout);
            }
            said_first = first;
        }
        if (outcome.selection.kind != list::SelectionAction::Kind::none) ui.request_frame_after(0);
        if (popup_was_open && !view.popup.open) {
            std::printf("popup closed\n");
            std::fflush(stdout);
        }
        popup_was_open = view.popup.open;
    }
};

std::optional<std::uint64_t> sort_column_named(std::string_view name) {
    if (name == "name") return 0;
    if (name == "size") return 2;
    if (name == "status") return 3;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::string language = "en";
    std::optional<std::uint64_t> sort;
    std::filesystem::path file = "list-demo.json";
    std::size_t rows_made = row_count;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            language = argv[++i];
        } else if (std::strcmp(argv[i], "--sort") == 0 && i + 1 < argc) {
            sort = sort_column_named(argv[++i]);
            if (!sort) {
                std::fprintf(stderr, "list_demo: --sort takes name, size or status\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            rows_made = std::strtoul(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
            file = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (language != "en" && language != "fa") {
        std::fprintf(stderr, "list_demo: --lang takes en or fa\n");
        return 2;
    }
    auto demo = std::make_shared<Demo>();
    demo->file = file;
    demo->rows_made = rows_made;
    demo->saver = model::store::spawn_list_saver();
    if (std::filesystem::exists(file)) {
        demo->loaded = model::store::load_from(file);
        if (demo->loaded.columns) list::restore_layout(demo->view, *demo->loaded.columns);
    }
    if (sort) demo->view.layout.sort = model::ColumnSort{*sort, true};
    demo->view.filters[list::status_column] =
        list::ColumnFilter::of_values({"Waiting", "Downloading", "Stopped", "Error"});
    const page::PageWindow page{
        .name = "list",
        .title = "Harvel download list",
        .width = window_width,
        .height = window_height,
        .body = [demo](text::TextEngine& engine) {
            return memory::memory_body(&engine, [demo](memory::WidgetUi& ui) { demo->frame(ui); });
        },
        .language = language,
    };
    const int code = page::run_page_window(page, static_cast<int>(rest.size()), rest.data());
    demo->saver->wait_idle(std::chrono::steady_clock::now() + std::chrono::seconds(10));
    return code;
}
