// The toolbar and the categories pane under the menu bar, for a look by
// eye and the Xvfb test: eleven buttons from a fixture (the first queue
// running, so "Start Queue" is disabled and its drop-down part still
// works), and beside it a tree of the list's views with counts, expanders
// and a tick on the synchronising queue. A selection or a toggle in the
// tree is applied here as the main window will; every answer is printed
// ("toolbar main|drop-down INDEX X Y", "tree KIND ROW X Y"). Before
// "chrome drawn" it prints the places and colours the probes read
// ("place NAME VALUES", "colour KEY R G B"). `--width W` sets the window's
// width in points, `--dark` the dark palette (triangle expanders),
// `--lang fa` Persian; QRV_ZOOM scales it; `--shot FILE` writes the picture.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/main/categories/categories_pane.h"
#include "ui/main/chrome/menubar.h"
#include "ui/main/toolbar/toolbar.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace {

using namespace harvel::ui;
using chrome::TreeExpander;
using chrome::TreeRow;

constexpr float window_height = 420;

struct DemoOptions {
    float width = 900;
    bool dark = false;
    std::string language = "en";
};

TreeRow tree_row(std::string label, std::uint8_t level, std::string icon) {
    TreeRow row;
    row.label = std::move(label);
    row.level = level;
    row.icon = row_icon::StaticIcon{std::move(icon)};
    return row;
}

struct TreeNode {
    TreeRow row;
    std::vector<TreeRow> children;
};

// The views as the main window will build them: categories under All
// Downloads, the queues under Queues.
std::vector<TreeNode> fixture_tree() {
    std::vector<TreeNode> nodes;
    TreeNode all{tree_row("All Downloads", 0, "folder"), {}};
    all.row.has_count = true;
    all.row.count = 12;
    all.row.selected = true;
    all.row.expander = TreeExpander::expanded;
    const std::pair<const char*, const char*> categories[] = {
        {"Compressed", "page_white_zip"}, {"Documents", "page_white"}, {"Music", "music"},
        {"Programs", "application_xp"},   {"Video", "film"}};
    std::uint64_t count = 2;
    for (const auto& [label, icon] : categories) {
        TreeRow child = tree_row(label, 1, icon);
        child.has_count = true;
        child.count = count++ % 4;
        all.children.push_back(child);
    }
    nodes.push_back(all);
    nodes.push_back({tree_row("Unfinished", 0, "folder_go"), {}});
    TreeNode finished{tree_row("Finished", 0, "tick"), {}};
    finished.row.has_count = true;
    finished.row.count = 7;
    nodes.push_back(finished);
    TreeNode queues{tree_row("Queues", 0, "page_white_stack"), {}};
    queues.row.expander = TreeExpander::expanded;
    queues.children.push_back(tree_row("Main download queue", 1, "folder"));
    TreeRow sync = tree_row("Synchronization queue", 1, "folder");
    sync.emblem = "tick";
    queues.children.push_back(sync);
    nodes.push_back(queues);
    return nodes;
}

std::vector<TreeRow> shown_rows(const std::vector<TreeNode>& nodes) {
    std::vector<TreeRow> rows;
    for (const TreeNode& node : nodes) {
        rows.push_back(node.row);
        if (node.row.expander == TreeExpander::expanded)
            rows.insert(rows.end(), node.children.begin(), node.children.end());
    }
    return rows;
}

// The node (and child, or -1) a shown row stands for.
std::pair<std::size_t, int> node_of(const std::vector<TreeNode>& nodes, std::size_t shown) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (at++ == shown) return {n, -1};
        if (nodes[n].row.expander != TreeExpander::expanded) continue;
        for (std::size_t c = 0; c < nodes[n].children.size(); ++c)
            if (at++ == shown) return {n, static_cast<int>(c)};
    }
    return {nodes.size(), -1};
}

void apply(std::vector<TreeNode>& nodes, const chrome::TreeEvent& event) {
    const auto [n, c] = node_of(nodes, event.row);
    if (n >= nodes.size()) return;
    if (event.kind == chrome::TreeEventKind::toggle) {
        TreeExpander& expander = nodes[n].row.expander;
        expander = expander == TreeExpander::expanded ? TreeExpander::collapsed : TreeExpander::expanded;
    } else if (event.kind == chrome::TreeEventKind::select) {
        for (TreeNode& node : nodes) {
            node.row.selected = false;
            for (TreeRow& child : node.children) child.selected = false;
        }
        (c < 0 ? nodes[n].row : nodes[n].children[static_cast<std::size_t>(c)]).selected = true;
    }
}

void print_colour(const char* key, theme::Colour colour) {
    std::printf("colour %s %u %u %u\n", key, theme::red_of(colour), theme::green_of(colour), theme::blue_of(colour));
}

void print_probes(memory::WidgetUi& ui, float width, const std::vector<chrome::ToolbarButton>& buttons,
                  const std::vector<TreeRow>& rows, float pane_right) {
    const theme::Palette& palette = theme::active_palette();
    print_colour("window", palette.window);
    print_colour("toolbar.line", palette.toolbar_line);
    print_colour("toolbar.line.light", palette.toolbar_line_light);
    print_colour("toolbar.split.shadow", palette.toolbar_split_shadow);
    print_colour("toolbar.split.light", palette.toolbar_split_light);
    print_colour("toolbar.arrow", palette.toolbar_arrow);
    print_colour("toolbar.hot", palette.toolbar_hot);
    print_colour("tree", palette.tree);
    print_colour("tree.expander", palette.tree_expander);
    print_colour("text.muted", palette.text_muted);
    print_colour("selection.inactive", palette.selection_inactive);
    const auto row = chrome::toolbar_places(ui, 0, width, buttons);
    for (std::size_t i = 0; i < row.places.size(); ++i)
        std::printf("place button %zu %g %g %g\n", i, row.places[i].left, row.places[i].slot, row.places[i].extra);
    if (row.overflow_left) std::printf("place overflow %g %zu\n", *row.overflow_left, row.places.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float label_width = memory::winui::body_text_width(ui, harvel::i18n::tr(rows[i].label));
        std::printf("place row %zu %d %g %d\n", i, rows[i].level, label_width,
                    static_cast<int>(rows[i].expander));
    }
    std::printf("place pane %g %d\n", pane_right, palette.tree_chevrons ? 1 : 0);
    std::fflush(stdout);
}

host::FrameBody demo_body(text::TextEngine& engine, const DemoOptions& options) {
    auto nodes = std::make_shared<std::vector<TreeNode>>(fixture_tree());
    auto printed = std::make_shared<bool>(false);
    return memory::memory_body(&engine, [options, nodes, printed](memory::WidgetUi& ui) {
        theme::set_dark_mode(options.dark);
        const float width = options.width;
        widgets::MirrorScope mirror(0, width);
        // The first queue runs: Start Queue off, Stop Queue on; nothing of
        // the selection is stopped.
        const auto buttons = chrome::toolbar_buttons({true, true, true, false, true, true, true, true, true, false, true});
        const std::vector<TreeRow> rows = shown_rows(*nodes);
        const float pane_right = 6 + std::max(150.0f, chrome::tree_content_width(rows, [&ui](std::string_view text) {
            return memory::winui::body_text_width(ui, text);
        }));
        if (!*printed) {
            print_probes(ui, width, buttons, rows, pane_right);
            *printed = true;
        }
        chrome::menubar(ui, 0, 0, width, false, 0);
        const chrome::ToolbarClick click = chrome::toolbar(ui, 0, 0, width, buttons);
        if (click.kind != chrome::ToolbarClickKind::nothing) {
            const char* kind = click.kind == chrome::ToolbarClickKind::main        ? "main"
                               : click.kind == chrome::ToolbarClickKind::drop_down ? "drop-down"
                                                                                   : "overflow";
            std::printf("toolbar %s %zu %g %g\n", kind, click.index, click.x, click.y);
            std::fflush(stdout);
        }
        const chrome::TreeEvent event = chrome::categories_pane(ui, 0, 0, window_height - 22, pane_right, rows, true);
        if (event.kind != chrome::TreeEventKind::nothing) {
            std::printf("tree %d %zu %g %g\n", static_cast<int>(event.kind), event.row, event.x, event.y);
            std::fflush(stdout);
            apply(*nodes, event);
            ui.request_frame_after(0);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    DemoOptions options;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc) {
            options.width = std::strtof(argv[++i], nullptr);
        } else if (std::strcmp(argv[i], "--dark") == 0) {
            options.dark = true;
        } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            options.language = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (options.language != "en" && options.language != "fa") {
        std::fprintf(stderr, "chrome_demo: --lang takes en or fa\n");
        return 2;
    }
    if (!(options.width >= 200 && options.width <= 3000)) {
        std::fprintf(stderr, "chrome_demo: --width takes 200 to 3000 points\n");
        return 2;
    }
    const page::PageWindow page{
        .name = "chrome",
        .title = "Harvel toolbar and categories",
        .width = options.width,
        .height = window_height,
        .body = [options](text::TextEngine& engine) { return demo_body(engine, options); },
        .language = options.language,
    };
    return page::run_page_window(page, static_cast<int>(rest.size()), rest.data());
}
