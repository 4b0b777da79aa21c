// The menu bar in a 900-point window, for a look by eye and the Xvfb
// test: the bar across the top, mirrored when the interface is right to
// left. The menus under it are not built yet, so an activated title opens
// nothing: the window says so under the bar, the title keeps no open look,
// and the answer is printed ("activated INDEX toggles BOOL") for a script.
// `--cues` sets "keyboard-cues" as the main window does while Alt is held;
// `--lang fa` runs it in Persian. Prints "menubar drawn" once its fonts
// are in; `--shot FILE` writes the picture and ends.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/main/chrome/captions.h"
#include "ui/main/chrome/menubar.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace {

using namespace harvel::ui;

constexpr float window_width = 900;
constexpr float window_height = 120;

struct DemoOptions {
    bool cues = false;
    std::string language = "en";
};

host::FrameBody demo_body(text::TextEngine& engine, const DemoOptions& options) {
    auto asked = std::make_shared<std::optional<std::size_t>>();
    return memory::memory_body(&engine, [options, asked](memory::WidgetUi& ui) {
        if (options.cues) memory::put_keyboard_cues(ui.store());
        widgets::MirrorScope mirror(0, window_width);
        const chrome::MenubarAction answer = chrome::menubar(ui, 0, 0, window_width, false, 0);
        if (answer.kind == chrome::MenubarAnswer::activated) {
            *asked = answer.index;
            std::printf("activated %zu toggles %s\n", answer.index, answer.toggles ? "true" : "false");
            std::fflush(stdout);
        }
        if (!*asked) return;
        // No menu is shown, so the bar is never told one is open.
        const std::string title = chrome::parse_access_key(chrome::menubar_titles()[**asked]).display;
        memory::winui::label(ui, 10, 40,
                             harvel::i18n::format_named(harvel::i18n::tr("The {menu} menu is not available yet"),
                                                        {{"menu", title}}),
                             theme::active_palette().text);
    });
}

}  // namespace

int main(int argc, char** argv) {
    DemoOptions options;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cues") == 0) {
            options.cues = true;
        } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            options.language = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (options.language != "en" && options.language != "fa") {
        std::fprintf(stderr, "menubar_demo: --lang takes en or fa\n");
        return 2;
    }
    const page::PageWindow page{
        .name = "menubar",
        .title = "Harvel menu bar",
        .width = window_width,
        .height = window_height,
        .body = [options](text::TextEngine& engine) { return demo_body(engine, options); },
        .language = options.language,
    };
    return page::run_page_window(page, static_cast<int>(rest.size()), rest.data());
}
