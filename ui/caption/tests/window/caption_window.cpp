// The caption bar's test window: undecorated, its own caption at the top
// in one look (Close ends the program, Minimize iconifies the window,
// Maximize toggles), and below it a bar in each of the seven looks with a
// title too long for it. Prints "caption drawn" once its fonts are in and
// "clicked <button>" for each click. `--look NAME` picks the top bar's
// look ("system" by default), `--persian` runs the interface in Persian.

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ui/caption/caption_bar.h"
#include "ui/host/desktop/caption_less.h"
#include "ui/host/window/own_windows.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/controls.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::caption::testing {
namespace {

constexpr float width = 720;
constexpr float height = 450;
// Too long for any bar: each look cuts it before its buttons.
constexpr const char* long_title =
    "Harvel - archive-of-every-release-2026-12-28-with-sources-and-debug-symbols.tar.zst (4.2 GB of 9.8 GB, 43%)";
constexpr const char* long_title_fa = "هارول - دریافت بایگانی همهٔ نسخه‌ها با کد منبع و نمادهای اشکال‌زدایی (۴٫۲ از ۹٫۸ گیگابایت، ۴۳٪)";

struct Page {
    std::uint8_t own_look = 0;
    bool persian = false;
    bool done = false;
    bool made = false;
    theme::Theme base;
    std::vector<theme::Theme> looks;  // one per caption look
};

std::uint8_t look_index(std::string_view name) {
    const auto styles = theme::control_keys()[6].styles;
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == name) return static_cast<std::uint8_t>(i);
    return 0;
}

void report(const char* what) {
    std::printf("clicked %s\n", what);
    std::fflush(stdout);
}

// The host's caption hit-testing takes the slots and the icon in pixels.
void hand_to_host(const CaptionBarResult& bar, std::span<const CaptionButton> buttons, float p) {
    const auto pixels = [p](const Rect& r) {
        return platform::win32::PixelRect{static_cast<std::int32_t>(std::lround(r.x0 * p)),
                                          static_cast<std::int32_t>(std::lround(r.y0 * p)),
                                          static_cast<std::int32_t>(std::lround(r.x1 * p)),
                                          static_cast<std::int32_t>(std::lround(r.y1 * p))};
    };
    platform::win32::CaptionLayout layout;
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        if (buttons[i].kind == CaptionKind::maximize) layout.max_button = layout.interactive.size();
        layout.interactive.push_back(pixels(bar.buttons[i]));
    }
    layout.system_icon = pixels(bar.icon);
    layout.caption_height = static_cast<std::int32_t>(std::lround(caption_bar_height * p));
    if (GLFWwindow* window = host::main_glfw_window()) host::win32::set_caption_layout(window, layout);
}

void page_body(memory::WidgetUi& ui, Page& page) {
    if (!page.made) {
        page.base = theme::current();
        for (std::uint8_t look = 0; look < 7; ++look) {
            theme::Theme t = page.base;
            t.controls.caption = look;
            t.controls.button = 3;  // aero gloss where a look asks for the button's
            page.looks.push_back(t);
        }
        page.made = true;
    }
    const CaptionButton own[] = {{CaptionKind::close, true}, {CaptionKind::maximize, true},
                                 {CaptionKind::minimize, true}, {CaptionKind::hide, true}};
    const CaptionButton shown[] = {{CaptionKind::close, true}, {CaptionKind::maximize, true},
                                   {CaptionKind::minimize, false}};
    widgets::MirrorScope frame(0, ui.window().width);

    theme::publish(page.looks[page.own_look]);
    const CaptionBarResult top = caption_bar(ui, {0, 0, ui.window().width, caption_bar_height}, "Harvel caption test", own);
    hand_to_host(top, own, ui.window().pixels_per_point);
    if (top.clicked) {
        switch (*top.clicked) {
            case CaptionKind::close:
                report("Close");
                page.done = true;
                break;
            case CaptionKind::minimize:
                report("Minimize");
                if (GLFWwindow* window = host::main_glfw_window()) glfwIconifyWindow(window);
                break;
            case CaptionKind::maximize:
                report("Maximize");
                if (GLFWwindow* window = host::main_glfw_window()) {
                    if (ui.window().maximized) {
                        glfwRestoreWindow(window);
                    } else {
                        glfwMaximizeWindow(window);
                    }
                }
                break;
            case CaptionKind::hide:
                // No notification area in this window: the click is only told.
                report("Hide");
                break;
        }
    }

    const auto styles = theme::control_keys()[6].styles;
    for (std::size_t i = 0; i < page.looks.size(); ++i) {
        const float y = 44 + static_cast<float>(i) * 58;
        theme::publish(page.base);
        memory::winui::label(ui, 16, y, styles[i], theme::active_palette().text);
        theme::publish(page.looks[i]);
        caption_bar(ui, {16, y + 18, width - 16, y + 18 + caption_bar_height}, page.persian ? long_title_fa : long_title,
                    shown);
    }
    theme::publish(page.base);
}

}  // namespace
}  // namespace harvel::ui::caption::testing

int main(int argc, char** argv) {
    using namespace harvel::ui;
    caption::testing::Page page;
    bool persian = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) {
            persian = true;
            page.persian = true;
        } else if (std::strcmp(argv[i], "--look") == 0 && i + 1 < argc) {
            page.own_look = caption::testing::look_index(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    return page::run_page_window(
        {.name = "caption",
         .title = "Harvel caption test",
         .width = caption::testing::width,
         .height = caption::testing::height,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine, [&](memory::WidgetUi& ui) { caption::testing::page_body(ui, page); });
         },
         .language = persian ? "fa" : "en",
         .decorated = false,
         .done = [&] { return page.done; }},
        static_cast<int>(rest.size()), rest.data());
}
