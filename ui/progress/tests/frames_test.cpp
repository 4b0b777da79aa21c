// A progress window's answer of one frame over what happened in it: the
// system's close beats every button, Minimize hides or minimizes after the
// content ran, Hide and the window menu's hide request hide, the greyed
// Maximize does nothing, a minimized window that should hide is not drawn,
// and Escape closes only a frame whose content answered nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "ui/progress/window/progress_answer.h"

namespace harvel::ui::progress {
namespace {

using app::progress::ProgressAction;
using caption::CaptionKind;

// What happened in one frame.
struct ProgressFrameFacts {
    bool closing = false;    // the system asked to close the window this frame
    bool minimized = false;  // the window is iconified
    bool tray_present = false;
    bool minimize_to_tray = false;
    bool hide_request = false;  // the window menu's Hide
    bool escape = false;
    std::optional<CaptionKind> clicked;
    bool minimize_hides() const { return tray_present && minimize_to_tray; }
};

// The frame's answer in the window's order: not drawn (hidden), else the
// pane's answer over the content's, then the window's over the pane's.
ProgressAnswer frame_answer(const ProgressFrameFacts& facts, ProgressAction content) {
    if (skips_drawing(facts.closing, facts.minimized, facts.minimize_hides())) {
        ProgressAnswer hidden;
        hidden.action.emplace<app::progress::Hide>();
        return hidden;
    }
    return window_answer(facts.closing, facts.escape,
                         pane_answer(facts.clicked, facts.hide_request, facts.minimize_hides(), std::move(content)));
}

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
        const ProgressAnswer answer = frame_answer(c.facts, content);
        EXPECT_EQ(got(answer.action), c.answer) << c.what;
        EXPECT_EQ(answer.minimize, c.minimize) << c.what;
        EXPECT_EQ(!skips_drawing(c.facts.closing, c.facts.minimized, c.facts.minimize_hides()), c.drawn) << c.what;
    }
}

}  // namespace
}  // namespace harvel::ui::progress
