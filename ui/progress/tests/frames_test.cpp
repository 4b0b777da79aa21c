// A progress window's answer of one frame over what happened in it: the
// system's close beats every button, Minimize hides or minimizes after the
// content ran, Hide and the window menu's hide request hide, the greyed
// Maximize does nothing, a minimized window that should hide is not drawn,
// and Escape closes only a frame whose content answered nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <variant>

#include "ui/progress/window/progress_answer.h"

namespace harvel::ui::progress {
namespace {

using app::progress::ProgressAction;
using caption::CaptionKind;

enum class Got { idle, pause, close, hide };

Got got(const ProgressAction& action) {
    if (std::holds_alternative<app::progress::Close>(action)) return Got::close;
    if (std::holds_alternative<app::progress::Hide>(action)) return Got::hide;
    if (std::holds_alternative<app::progress::Pause>(action)) return Got::pause;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(action));
    return Got::idle;
}

struct Case {
    const char* what;
    ProgressFrameFacts facts;
    bool content_paused;  // else idle
    Got answer;
    bool minimize;
    bool drawn;
};

// The facts named by words: closing, minimized, tray, to-tray, hide-request, escape.
ProgressFrameFacts facts(std::string_view words, std::optional<CaptionKind> clicked = std::nullopt) {
    const auto has = [&](std::string_view word) { return words.find(word) != std::string_view::npos; };
    ProgressFrameFacts made;
    made.closing = has("closing");
    made.minimized = has("minimized");
    made.tray_present = has("tray");
    made.minimize_to_tray = has("to-tray");
    made.hide_request = has("hide-request");
    made.escape = has("escape");
    made.clicked = clicked;
    return made;
}

TEST(frames, TheProgressWindowsAnswerOfAFrame) {
    const Case cases[] = {
        {"nothing happened", facts(""), false, Got::idle, false, true},
        {"the content's answer stands", facts(""), true, Got::pause, false, true},
        {"Close", facts("", CaptionKind::close), true, Got::close, false, true},
        {"Minimize without a tray minimizes after the content", facts("", CaptionKind::minimize), true, Got::pause,
         true, true},
        {"Minimize with a tray but not hiding", facts("tray", CaptionKind::minimize), true, Got::pause, true, true},
        {"Minimize that hides", facts("tray to-tray", CaptionKind::minimize), true, Got::hide, false, true},
        {"Hide", facts("tray", CaptionKind::hide), true, Got::hide, false, true},
        {"the greyed Maximize", facts("", CaptionKind::maximize), true, Got::pause, false, true},
        {"a hide request", facts("hide-request"), true, Got::hide, false, true},
        {"Alt+F4 with Pause pressed", facts("closing"), true, Got::close, false, true},
        {"Alt+F4 with Hide pressed", facts("closing tray", CaptionKind::hide), false, Got::close, false, true},
        {"Alt+F4 while minimized and hiding", facts("closing minimized tray to-tray"), false, Got::close, false,
         true},
        {"minimized and hiding draws nothing", facts("minimized tray to-tray"), false, Got::hide, false, false},
        {"minimized without hiding is drawn", facts("minimized tray"), false, Got::idle, false, true},
        {"Escape with the idle answer closes", facts("escape"), false, Got::close, false, true},
        {"Escape keeps another answer", facts("escape"), true, Got::pause, false, true},
        {"Escape with Minimize closes", facts("escape", CaptionKind::minimize), false, Got::close, false, true},
    };
    for (const Case& c : cases) {
        ProgressAction content;
        if (c.content_paused) content.emplace<app::progress::Pause>();
        const ProgressAnswer answer = progress_answer(c.facts, content);
        EXPECT_EQ(got(answer.action), c.answer) << c.what;
        EXPECT_EQ(answer.minimize, c.minimize) << c.what;
        EXPECT_EQ(!skips_drawing(c.facts.closing, c.facts.minimized, minimize_hides(c.facts)), c.drawn) << c.what;
    }
}

}  // namespace
}  // namespace harvel::ui::progress
