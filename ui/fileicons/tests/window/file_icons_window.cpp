// The icons' test window: the eleven toolbar icons in the classic look
// (drawn), Luna and Metro (test theme records naming the sets), each row
// enabled and then disabled; below, file rows for .zip, .pdf, .mp4, a
// folder and a type nobody knows, their icons from the desktop's theme (or
// the built-in set until they arrive, or under QRV_SYSTEM_ICONS=0) with
// the type's description. With --builtin-icons the desktop's icons are
// off. Prints "icons drawn" once its fonts are in and
// "file icons arrived" once every row's lookup has answered.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/system_file_icon.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/fileicons/file_icon_cache.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::fileicons::testing {
namespace {

constexpr float width = 560;
constexpr float height = 352;
constexpr float toolbar_side = 24;
constexpr float first_icon_x = 80;
constexpr float icon_step = 36;
constexpr float look_step = 72;
constexpr float files_top = 232;
constexpr float file_row = 22;

struct Look {
    const char* label;
    std::optional<std::string> set;
};
const std::array<Look, 3> looks{{{"classic", std::nullopt}, {"luna", "luna"}, {"metro", "metro"}}};

using Row = std::array<std::optional<icons::ToolbarImage>, 11>;
struct Made {
    std::array<std::array<Row, 2>, 3> rows;  // look, enabled then disabled
    bool done = false;
};

// Metro's text colour is the record's own, so its icons show they follow it.
theme::Theme look_theme(const Look& look) {
    theme::Theme t = theme::classic_theme();
    t.id = std::string("icons-test-") + look.label;
    t.icon_set = look.set;
    if (look.set == "metro") t.light.text = theme::rgb(0x1f, 0x3a, 0x93);
    return t;
}

void make_toolbars(Made& made, int pixels) {
    for (std::size_t l = 0; l < looks.size(); ++l) {
        theme::publish(look_theme(looks[l]));
        for (int state = 0; state < 2; ++state)
            for (std::size_t id = 0; id < 11; ++id)
                made.rows[l][state][id] = icons::toolbar_icon(static_cast<icons::DrawnIcon>(id), state == 0, pixels);
    }
    theme::publish(theme::classic_theme());
    made.done = true;
}

struct FileRow {
    const char* name;
    platform::FileIconKey key;
    std::string description;
};

void page_body(memory::WidgetUi& ui, Made& made, const std::vector<FileRow>& files, bool& arrived) {
    const widgets::Painter& painter = ui.painter();
    if (!made.done) make_toolbars(made, static_cast<int>(toolbar_side * painter.pixels_per_point + 0.5f));
    const theme::Colour text = theme::active_palette().text;
    for (std::size_t l = 0; l < looks.size(); ++l) {
        const float top = 12 + static_cast<float>(l) * look_step;
        memory::winui::label(ui, 12, top + 5, looks[l].label, text);
        for (int state = 0; state < 2; ++state) {
            const float y = top + static_cast<float>(state) * 30;
            for (std::size_t id = 0; id < 11; ++id) {
                const auto& image = made.rows[l][state][id];
                if (!image) continue;
                const float x = first_icon_x + static_cast<float>(id) * icon_step;
                painter.list->AddImage(image->texture.id, ImVec2(x, y), ImVec2(x + toolbar_side, y + toolbar_side),
                                       ImVec2(0, 0), ImVec2(1, 1), image->tint);
            }
        }
    }
    bool all_answered = true;
    for (std::size_t r = 0; r < files.size(); ++r) {
        const float y = files_top + static_cast<float>(r) * file_row;
        draw_file_icon(painter, files[r].key, 12, y, 16);
        memory::winui::label(ui, 40, y + 1, files[r].name, text);
        memory::winui::label(ui, 200, y + 1, files[r].description, text);
        all_answered = all_answered && file_icon_cache().state(files[r].key, 16) != IconState::pending;
    }
    if (all_answered && !arrived) {
        arrived = true;
        std::printf("file icons arrived\n");
        std::fflush(stdout);
    }
}

class Repaint final : public app::FrameRequester {
public:
    void set(std::function<void()> wake) {
        const std::lock_guard hold(mutex_);
        wake_ = std::move(wake);
    }
    void request_frame() override {
        const std::lock_guard hold(mutex_);
        if (wake_) wake_();
    }

private:
    std::mutex mutex_;
    std::function<void()> wake_;
};

}  // namespace
}  // namespace harvel::ui::fileicons::testing

int main(int argc, char** argv) {
    using namespace harvel;
    using namespace harvel::ui;
    namespace t = fileicons::testing;
    // --builtin-icons: the built-in set only, as QRV_SYSTEM_ICONS=0 makes it
    // (the test rig keeps QRV_ switches from the programs it starts).
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--builtin-icons")
            ::setenv("QRV_SYSTEM_ICONS", "0", 1);
        else
            rest.push_back(argv[i]);
    }
    // The descriptions ask GIO's type database: before the window, never on its thread.
    std::vector<t::FileRow> files{
        {"archive.zip", platform::file_icon_key("archive.zip"), ""},
        {"manual.pdf", platform::file_icon_key("manual.pdf"), ""},
        {"film.mp4", platform::file_icon_key("film.mp4"), ""},
        {"Downloads", {platform::FileIconKey::Kind::folder, std::nullopt}, "folder"},
        {"data.qqzz", platform::file_icon_key("data.qqzz"), ""},
    };
    for (auto& row : files)
        if (row.description.empty()) row.description = platform::file_type_name(row.name).value_or("");
    auto repaint = std::make_shared<t::Repaint>();
    fileicons::file_icon_cache().set_frame_requester(repaint);
    t::Made made;
    bool arrived = false;
    return page::run_page_window(
        {.name = "icons",
         .title = "Harvel icons",
         .width = t::width,
         .height = t::height,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine,
                                        [&](memory::WidgetUi& ui) { t::page_body(ui, made, files, arrived); });
         },
         .language = "en",
         .decorated = true,
         .done = {},
         .started = [repaint](std::function<void()> wake) { repaint->set(std::move(wake)); }},
        static_cast<int>(rest.size()), rest.data());
}
