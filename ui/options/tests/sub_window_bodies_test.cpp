// The small editors' bodies without a display: the connection exception's
// OK follows the typed count and the server (Enter does nothing while it
// is greyed, Escape still cancels), its labels end at x 70, the login's
// password is painted as bullets only, and the page heading's icon stands
// on whole pixels.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "memory_support.h"
#include "ui/options/option_widgets.h"
#include "ui/options/sub_window_bodies.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;

// Drives a single body through headless frames. A test sets body first, because run() calls it and
// an empty std::function throws; afterwards it reads answer and record, which describe the latest
// frame alone.
class SubWindowBodies : public MemoryTest {
protected:
    ui::testing::HeadlessWindow window{300, 150};
    std::function<PairAnswer(memory::WidgetUi&)> body;
    widgets::PaintRecord record;
    PairAnswer answer = PairAnswer::nothing;
    void run() {
        text::TextEngine* text_engine = &engine();
        window.advance(std::chrono::milliseconds(100));
        // The scale is set and the text engine's frame begun before the body runs, since the body
        // measures and paints text through that engine. Clearing the record keeps an earlier
        // frame's items from satisfying a later check.
        window.frame([&](host::Ui& ui) {
            text_engine->set_pixels_per_point(ui.window().pixels_per_point);
            text_engine->begin_frame();
            record.clear();
            memory::WidgetUi widget_ui(ui, text_engine, &record);
            answer = body(widget_ui);
        });
    }
    // The first frame shows the body before the key arrives, and the second handles the press and
    // release. Its answer is saved at once, because the closing frame overwrites the field with
    // its own.
    PairAnswer after_key(Key key) {
        run();
        window.push(press(key));
        window.push(release(key));
        run();
        const PairAnswer seen = answer;
        run();
        return seen;
    }
    std::optional<widgets::Rect> text_at(std::string_view text) const {
        for (const auto& item : record)
            if (item.kind == "text" && item.text == text) return item.rect;
        return std::nullopt;
    }
};

TEST_F(SubWindowBodies, TheExceptionsOkFollowsTheCountAndTheServer) {
    struct Case {
        std::string server, connections;
        bool many;
        Key key;
        PairAnswer answer;
    };
    // The rows change one condition at a time: 33 is refused without many_connections, 128 is
    // accepted with it and 129 is not. The count 4 is paired with an empty server, so there the
    // server is what holds Enter back.
    const Case cases[] = {
        {"example.org", "+12", false, Key::Enter, PairAnswer::ok},
        {"example.org", "0", false, Key::Enter, PairAnswer::nothing},
        {"example.org", "33", false, Key::Enter, PairAnswer::nothing},
        {"example.org", "128", true, Key::Enter, PairAnswer::ok},
        {"example.org", "129", true, Key::Enter, PairAnswer::nothing},
        {"", "4", false, Key::Enter, PairAnswer::nothing},
        {"", "4", false, Key::Escape, PairAnswer::cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connections);
        app::options::ExceptionEdit edit{std::nullopt, c.server, c.connections};
        model::Settings working;
        working.many_connections = c.many;
        // The lambda holds references to this iteration's locals, so it must be replaced before
        // the next run(), as the next pass does.
        body = [&](memory::WidgetUi& ui) { return exception_body(ui, 300, edit, working, {0, 0}); };
        EXPECT_EQ(after_key(c.key), c.answer);
    }
}

TEST_F(SubWindowBodies, LabelsEndAtSeventyAndAPasswordShowsOnlyBullets) {
    app::options::ExceptionEdit exception;
    model::Settings working;
    body = [&](memory::WidgetUi& ui) { return exception_body(ui, 300, exception, working, {0, 0}); };
    run();
    for (const std::string_view label : {"Server:", "Connections:"}) {
        const auto rect = text_at(label);
        ASSERT_TRUE(rect) << label;
        EXPECT_NEAR(rect->x1, 70, 1.5f) << label;
    }

    app::options::LoginEdit login{std::nullopt, "example.org", "ann", "hunter2"};
    body = [&](memory::WidgetUi& ui) { return login_body(ui, 300, login, {0, 0}); };
    run();
    bool bullets = false;
    for (const auto& item : record) {
        // Items of all kinds are searched for the password, while bullets count only in painted
        // text.
        EXPECT_EQ(item.text.find("hunter2"), std::string::npos);
        if (item.kind == "text" && item.text.find("\u2022") != std::string::npos) bullets = true;
    }
    EXPECT_TRUE(bullets);
    EXPECT_TRUE(text_at("Password:"));
}

TEST(PageHeading, TheIconStandsOnWholePixels) {
    for (const float ppp : {1.0f, 1.25f, 1.5f, 2.0f}) {
        // The origin falls between pixels at each scale tried, for example 10.2 × 1.25 = 12.75, so
        // whole edges have to come from rounding.
        const HeadingPlace place = heading_place(10.2f, 0.3f, 80, 406, ppp);
        for (const float edge : {place.icon.x0, place.icon.y0, place.icon.x1, place.icon.y1}) {
            const float pixels = edge * ppp;
            EXPECT_NEAR(pixels, std::round(pixels), 1e-3f) << ppp;
        }
        // One device pixel is 1 / ppp points, which is the most the rounding may change the width.
        EXPECT_NEAR(place.icon.width(), 32, 1.0f / ppp);
        // The line is not rounded: it stays at 0.3 + 78 at each scale.
        EXPECT_FLOAT_EQ(place.line_y, 78.3f);
        EXPECT_FLOAT_EQ(place.line_to, 10.2f + 408);
    }
}

}  // namespace
}  // namespace harvel::ui::options
