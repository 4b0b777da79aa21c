// "Add Harvel to your browser" and the Safari steps over the headless
// harness: what each row, the status and the bottom row show for the
// readings, where the buttons go, what a press does, the windows' sizes
// with their growth, and the once-per-run offer with its watch.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/extension/offer_step.h"
#include "dialog_rig.h"
#include "i18n/tr.h"
#include "ui/extension/extension_window.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::extension {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
using app::extension::OfferReading;
using app::extension::RowButton;
using ui::testing::HeadlessWindow;

// Checks the window that offers the browser extension at three depths: the pure functions that
// turn a state into rows and rectangles, the windows driven frame by frame over fake dialogs, and
// the offer's step that decides when a window opens. The first two start from a hand-built state
// with no watch, and the click tests reuse the rectangles of the layout function, so a moved
// button is followed and not missed. The offer tests feed a real watch from readings behind a
// mutex and poll until the result arrives, since a new reading does not show at once.
ExtensionSetup state_of(std::vector<platform::BrowserEntry> browsers, OfferReading reading) {
    return {.browsers = std::move(browsers),
            .guide = "file:///opt/harvel/HARVEL.html",
            .reading = std::move(reading),
            .safari_open = false,
            .watch = nullptr};
}

// The order matters: the offer test hands these in reversed and expects them back as they stand
// here.
const std::vector<platform::BrowserEntry> two{{"Chromium", "/usr/bin/chromium"}, {"Mozilla Firefox", "/usr/bin/firefox-esr"}};

TEST(extension_banner_view, RowsStatusAndBottomRowFollowTheReadings) {
    // An untouched reading has no hello and no registration, which is why the "not set up" case
    // needs nothing filled in.
    const OfferReading not_set_up{};
    const OfferReading waiting{.extension_seen = false, .connected = {}, .integration_ready = true, .generation = 0};
    // A hello is a line of the browser's name, a tab and the extension's version. This one says
    // "Google Chrome" and must still mark the Chromium row, while Firefox stays unmarked.
    const OfferReading chrome_seen{.extension_seen = true,
                                   .connected = ipc::parse_extension_seen("Google Chrome\t1.0\n"),
                                   .integration_ready = true,
                                   .generation = 1};
    struct Case {
        const char* what;
        OfferReading reading;
        Status status;
        bool never_ask;
        std::vector<bool> connected;
    };
    const Case cases[] = {
        {"not set up", not_set_up, Status::not_set_up, true, {false, false}},
        {"set up, no hello yet", waiting, Status::waiting, true, {false, false}},
        {"Chromium's hello, under Google Chrome", chrome_seen, Status::connected, false, {true, false}},
    };
    for (const Case& c : cases) {
        const BannerView view = banner_view(state_of(two, c.reading), "");
        EXPECT_EQ(view.status, c.status) << c.what;
        EXPECT_EQ(view.never_ask_shown, c.never_ask) << c.what;
        // An assert and not an expect, because the loop below indexes both rows.
        ASSERT_EQ(view.rows.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(view.rows[i].connected, c.connected[i]) << c.what << i;
            EXPECT_EQ(view.rows[i].button, RowButton::show_me_how) << "no store address";
        }
    }
    // A row's mark and the window's status are separate answers. Here "Brave Browser" marks the
    // row called "Brave" as connected, yet with the registration not ready the status stays at not
    // set up.
    const BannerView brave = banner_view(
        state_of({{"Brave", "/usr/bin/brave"}}, {.extension_seen = true,
                                                 .connected = ipc::parse_extension_seen("Brave Browser\t1.2.3\n"),
                                                 .integration_ready = false,
                                                 .generation = 0}),
        "");
    EXPECT_TRUE(brave.rows[0].connected);
    EXPECT_EQ(brave.status, Status::not_set_up) << "the registration decides first";

    // With no browser found the offer still gives one unnamed row, so the window never comes up
    // without a way to add the extension; the view supplies its translated name.
    const BannerView none = banner_view(state_of(app::extension::offered_browsers({}), waiting), "");
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_EQ(none.rows[0].name, "Your browser");
    EXPECT_EQ(none.rows[0].button, RowButton::show_me_how);
    // Safari gets its own button kind even without a store address, since its way leads to the
    // numbered steps and not to the guide.
    EXPECT_EQ(banner_view(state_of({{"Apple Safari", ""}}, waiting), "").rows[0].button, RowButton::how_to_add);
}

TEST(extension_banner_layout, ButtonsEndAtTheRightEdgeWithinTheirWidths) {
    // Constant measures push the widths to their limits: 10 points is below each least width and
    // 400 above each most, so the expected rectangles don't depend on a font.
    const text::MeasureText narrow = [](std::string_view) { return 10.0f; };
    const text::MeasureText wide = [](std::string_view) { return 400.0f; };
    // The empty reading gives a view with the buttons of every kind: two rows, "Set it up" and
    // both bottom ones.
    BannerView view = banner_view(state_of(two, {}), "");
    // 272 is 204 + 2 × 34, the window's height for two browsers with no extra for the headline.
    const BannerLayout small = banner_layout(narrow, view, 0, 272);
    ASSERT_EQ(small.row_buttons.size(), 2u);
    // The right edge is 520 - 18 = 502, so the least width of 150 starts at 352. The next row is
    // the same rectangle 34 lower.
    EXPECT_EQ(small.row_buttons[0], (memory::Rect{352, 100, 502, 125})) << "150 wide at least";
    EXPECT_EQ(small.row_buttons[1], (memory::Rect{352, 134, 502, 159}));
    ASSERT_TRUE(small.set_up);
    // Counted from the bottom of the body and not from the rows, so more browsers push it down
    // with the window's height.
    EXPECT_EQ(*small.set_up, (memory::Rect{392, 272 - 88, 502, 272 - 63})) << "4 above the status";
    ASSERT_EQ(small.bottom.size(), 2u);
    EXPECT_EQ(small.bottom[1], (memory::Rect{412, 236, 502, 261})) << "Close, 90 wide, 36 above the bottom";
    // It ends at 404, 8 left of where "Close" starts, so a wider "Close" moves it to the left.
    EXPECT_EQ(small.bottom[0], (memory::Rect{274, 236, 404, 261})) << "Don't ask again, 8 before it";

    // The extra is passed twice, by itself and within the height (272 + 14). The rows move down by
    // the first, from 100 to 114, while the lower buttons follow the second.
    const BannerLayout large = banner_layout(wide, view, 14, 286);
    EXPECT_EQ(large.row_buttons[0], (memory::Rect{282, 114, 502, 139})) << "220 wide at most, below the headline";
    EXPECT_EQ(large.set_up->width(), 180);
    EXPECT_EQ(large.bottom[1].width(), 200);

    // The view is edited by hand, which shows that the layout takes its cases from the view alone.
    // With one bottom button left, "Close" is at index 0 and no longer at 1, so code that reads
    // the list must look at its size first.
    view.status = Status::connected;
    view.never_ask_shown = false;
    const BannerLayout connected = banner_layout(narrow, view, 0, 272);
    EXPECT_FALSE(connected.set_up);
    ASSERT_EQ(connected.bottom.size(), 1u) << "only Close once an extension said hello";
}

TEST(extension_safari_steps, TheWindowGrowsByALineForEachLineBeyondTheDesign) {
    // Eight one-line steps and a two-line note are what the fixed height of 392 already holds.
    const std::size_t one_line[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(safari_extra_height(one_line, 2), 0);
    EXPECT_EQ(safari_extra_height(one_line, 1), 0) << "a short note counts as two lines";
    // Step by step the lines beyond the first are 1, 0, 2 and 0, and the note has 2 beyond its own
    // two: five lines of 14, so 70 points. The step with 0 lines must not take a line off the sum.
    const std::size_t longer[8] = {2, 1, 3, 0, 1, 1, 1, 1};
    EXPECT_EQ(safari_extra_height(longer, 4), 14 * (1 + 2 + 2)) << "an empty step counts as one line";
}

// Holds the fake dialogs and a recorder for what the buttons ask for, and runs single frames of
// either window. A key pushed between two frames is answered by the next one.
class ExtensionWindowTest : public MemoryTest {
protected:
    // The base class goes first because the fake dialogs are built on its engine. The theme and
    // the light mode are set for each test, so none depends on what ran before it.
    void SetUp() override {
        MemoryTest::SetUp();
        theme::publish(theme::classic_theme());
        theme::set_dark_mode(false);
        // The member has the namespace's name, but a name before "::" is looked up among
        // namespaces and types, so this still means the namespace.
        dialogs = std::make_unique<dialogs::testing::FakeDialogs>(&engine(), window_width, 500);
    }
    // Clears the catalogue after each test. The long-translation test installs one that refers to
    // a string of its own, which is gone once the test returns, so no later lookup may reach it.
    void TearDown() override {
        i18n::set_catalogue({});
        MemoryTest::TearDown();
    }

    // Runs one frame of the window and returns that frame's outcome. The state is passed by
    // reference, so what the window changes in it carries over to the next call. With zoom 1 the
    // layout's points serve as click positions.
    SetupOutcome window_frame(ExtensionSetup& state) {
        SetupOutcome outcome = SetupOutcome::stay_open;
        frame(owner, [&](memory::WidgetUi& ui) {
            dialogs::DialogOwner dialog_owner{.host = *dialogs, .ui = ui, .zoom = 1};
            outcome = setup_window(dialog_owner, state, actions);
        });
        return outcome;
    }
    bool safari_frame_closed() {
        bool closed = false;
        frame(owner, [&](memory::WidgetUi& ui) {
            dialogs::DialogOwner dialog_owner{.host = *dialogs, .ui = ui, .zoom = 1};
            closed = safari_steps_window(dialog_owner);
        });
        return closed;
    }
    // The body alone at (0, 0), clicked at the middle of `rect`.
    BannerAnswer click_body(const ExtensionSetup& state, const memory::Rect& rect, float height) {
        // A new window for each call, so no hover, focus or press is left over from the click
        // before.
        HeadlessWindow body{window_width, height};
        BannerAnswer answer;
        const auto run = [&] {
            frame(body, [&](memory::WidgetUi& ui) {
                const BannerAnswer got = banner_body(ui, state, {0, 0}, height);
                // The run is used for several frames while a press is reported in one of them, so
                // frames with nothing to say must not overwrite the answer.
                if (got.row_pressed || got.set_up_pressed || got.safari_asked ||
                    got.outcome != SetupOutcome::stay_open)
                    answer = got;
            });
        };
        // One frame without input draws the buttons before the pointer comes to them.
        run();
        click_at(body, (rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2, run, true);
        return answer;
    }
    // Gives the rectangles that the body draws for this state, measured with the interface's own
    // font, which needs a frame to be running. It assumes no extra height for the headline and an
    // origin at (0, 0).
    BannerLayout layout_of(const ExtensionSetup& state, float height) {
        HeadlessWindow body{window_width, height};
        BannerLayout layout;
        frame(body, [&](memory::WidgetUi& ui) {
            const text::MeasureText measure = [&ui](std::string_view t) { return memory::winui::body_text_width(ui, t); };
            layout = banner_layout(measure, banner_view(state, ""), 0, height);
        });
        return layout;
    }

    // Pairs of program and address in the order they were opened; an empty program stands for the
    // default browser.
    std::vector<std::pair<std::string, std::string>> opened;
    int setups = 0;
    // Both actions write to this fixture through its own address and start nothing real.
    BannerActions actions{.open = [this](const std::string& p, const std::string& a) { opened.emplace_back(p, a); },
                          .start_setup = [this] { ++setups; }};
    HeadlessWindow owner{800, 600};
    std::unique_ptr<dialogs::testing::FakeDialogs> dialogs;
};

using extension_window = ExtensionWindowTest;

TEST_F(extension_window, IsTitledAndSizedForItsBrowsersAndEnterClosesIt) {
    ExtensionSetup state = state_of(two, {});
    EXPECT_EQ(window_frame(state), SetupOutcome::stay_open);
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().title, "Add Harvel to your browser");
    // The headline's extra depends on the font, so it is read back from where the window keeps it
    // and added to 204 + 68.
    const float extra = memory::ui_state::get_grow("extension-banner");
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{520, 204 + 34 * 2 + extra}));
    dialogs->dialog_window().push(press(host::Key::Enter));
    EXPECT_EQ(window_frame(state), SetupOutcome::close);
}

TEST_F(extension_window, EachButtonAsksForItsOwnWork) {
    const float height = 272;
    const ExtensionSetup state = state_of(two, {});
    const BannerLayout layout = layout_of(state, height);
    EXPECT_EQ(click_body(state, layout.row_buttons[1], height).row_pressed, std::optional<std::size_t>(1));
    EXPECT_TRUE(click_body(state, *layout.set_up, height).set_up_pressed);
    EXPECT_EQ(click_body(state, layout.bottom[0], height).outcome, SetupOutcome::never_again);
    EXPECT_EQ(click_body(state, layout.bottom[1], height).outcome, SetupOutcome::close);

    // One browser makes the body 204 + 34 = 238 high. The press comes back as a wish for the
    // Safari steps, because that row has no program to open the guide with.
    const ExtensionSetup safari = state_of({{"Apple Safari", ""}}, {});
    EXPECT_TRUE(click_body(safari, layout_of(safari, 238).row_buttons[0], 238).safari_asked);
}

TEST_F(extension_window, ShowMeHowOpensTheGuideWithTheRowsBrowserOrTheDefaultOne) {
    ExtensionSetup state = state_of({{"Chromium", "/usr/bin/chromium"}, {"", ""}}, {});
    window_frame(state);
    window_frame(state);
    // The layout counts no extra height, so these clicks hold while the headline fits its design.
    // With 14 more, the first row's middle at 112.5 would miss a button that starts at 114.
    const BannerLayout layout = layout_of(state, 272);
    for (const std::size_t row : {0u, 1u}) {
        const memory::Rect& r = layout.row_buttons[row];
        click_at(dialogs->dialog_window(), (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, [&] { window_frame(state); }, true);
    }
    const auto guide = state.guide;
    // Compares the whole list, so a press that opened the guide twice or out of order fails too.
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"/usr/bin/chromium", guide}, {"", guide}}));
    const memory::Rect& set_up = *layout.set_up;
    click_at(dialogs->dialog_window(), set_up.x0 + 5, set_up.y0 + 5, [&] { window_frame(state); }, true);
    EXPECT_EQ(setups, 1);
}

TEST_F(extension_window, TheSafariStepsOpenBesideItAndCloseOnEscape) {
    // Overwritten by each frame, so it tells what the latest one answered and does not remember an
    // earlier close.
    bool closed = false;
    const auto safari_frame = [&] { closed = safari_frame_closed(); };
    safari_frame();
    safari_frame();
    EXPECT_EQ(dialogs->shown.back().title, "Add the extension to Safari");
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{520, 392})) << "eight one-line steps, a two-line note";
    EXPECT_FALSE(closed);
    dialogs->dialog_window().push(press(host::Key::Escape));
    safari_frame();
    EXPECT_TRUE(closed);
}

TEST_F(extension_window, TheSafariStepsGrowWithALongTranslation) {
    // The sentence has 32 characters, so the loop stops after ten of them at 320, too long for two
    // lines of a window 520 wide.
    std::string long_step;
    while (long_step.size() < 300) long_step += "Open the browser called Safari. ";
    // Any other text returns nothing and stays English, so the growth comes from this one step.
    i18n::set_catalogue([&](std::string_view english) -> std::optional<std::string> {
        if (english == "Open Safari.") return long_step;
        return std::nullopt;
    });
    bool closed = false;
    const auto safari_frame = [&] { closed = safari_frame_closed(); };
    safari_frame();
    safari_frame();
    const float grown = memory::ui_state::get_grow("safari-steps");
    // 28 is two lines of 14 beyond the one that the design allows for.
    EXPECT_GE(grown, 28) << "three lines or more";
    EXPECT_EQ(static_cast<int>(grown) % 14, 0);
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{520, 392 + grown}));
    EXPECT_FALSE(closed);
}

// The watch, over readers that the test changes.
struct Readings {
    // Guards the reading, which the test changes while a watch may be asking for it; the wake
    // count is atomic instead and needs no lock.
    std::mutex lock;
    OfferReading reading;
    std::atomic<int> wakes{0};
};

// Starts a watch whose answers the test controls. The callbacks share ownership of the readings,
// so these stay alive as long as the watch can still call, even when the test's own pointer is
// gone.
std::shared_ptr<app::extension::OfferWatch> watch_over(const std::shared_ptr<Readings>& readings,
                                                       app::extension::OfferStart start) {
    return app::extension::OfferWatch::start(
        {.start = [start] { return start; },
         .reading =
             [readings] {
                 // The returned copy is made before the guard lets go, so a reader can't see a
                 // half-written value.
                 const std::lock_guard guard(readings->lock);
                 return readings->reading;
             }},
        app::wake_calling([readings] { ++readings->wakes; }), 20ms);
}

// Calls the test every 5 ms until it is true or the limit is over, and then not again. The callers
// use it to drive work as well, such as an offer step in each round. The steady clock keeps a
// change of the system's time from cutting the wait short.
bool within(const std::function<bool()>& test, std::chrono::seconds limit = 10s) {
    for (const auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (test()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(extension_offer_step, AskedOnceAfterTheLanguageAndOpenedOnlyWhenTheReadingsSaySo) {
    const auto readings = std::make_shared<Readings>();
    const app::extension::OfferStart installed{.portable = false, .temp_folder = false, .browsers = {two[1], two[0]}, .guide = "g"};
    int watches = 0;
    // Counts how often the step asks for a watch; the tests read from it whether the readings were
    // started once or again.
    const auto start = [&] {
        ++watches;
        return watch_over(readings, installed);
    };
    model::Settings settings;
    app::extension::OfferSlot slot;
    settings.language_asked = false;
    app::extension::offer_step(slot, settings, {}, start);
    EXPECT_FALSE(slot.asked) << "not before the language question";
    settings.language_asked = true;
    app::extension::offer_step(slot, settings, {.helpers_prompt_open = true, .offscreen = false}, start);
    EXPECT_FALSE(slot.asked) << "not while the video tools prompt is open";

    // The step is repeated as frames would repeat it: a call starts the watch and a later one
    // finds its readings and opens the window. All these rounds must share a single watch.
    ASSERT_TRUE(within([&] {
        app::extension::offer_step(slot, settings, {}, start);
        return slot.open.has_value();
    }));
    EXPECT_EQ(watches, 1);
    EXPECT_EQ(slot.open->browsers, two) << "in the known order";
    EXPECT_EQ(slot.open->guide, "g");

    // A hello while open reaches the state through the watch.
    {
        const std::lock_guard guard(readings->lock);
        readings->reading.extension_seen = true;
    }
    ASSERT_TRUE(within([&] {
        // The open state doesn't change by itself; each refresh takes over what the watch has read
        // by then.
        slot.open->refresh();
        return slot.open->reading.extension_seen;
    }));
    EXPECT_GE(readings->wakes.load(), 2) << "each new reading asks for a frame";

    EXPECT_FALSE(app::extension::apply_setup_outcome(slot, settings, SetupOutcome::stay_open));
    EXPECT_TRUE(app::extension::apply_setup_outcome(slot, settings, SetupOutcome::never_again));
    EXPECT_FALSE(slot.open);
    EXPECT_TRUE(settings.extension_never_ask);
    app::extension::offer_step(slot, settings, {}, start);
    EXPECT_EQ(watches, 1) << "once a run";
}

TEST(extension_offer_step, NothingIsOfferedWhereTheRulesSayNo) {
    struct Case {
        const char* what;
        bool never_ask, advanced, offscreen, portable, temp, seen;
    };
    // Each row has one reason to refuse and is otherwise fit for an offer, so a rule that stops
    // working fails under its own name.
    const Case cases[] = {
        {"never ask", true, true, false, false, false, false},
        {"integration off", false, false, false, false, false, false},
        {"off screen", false, true, true, false, false, false},
        {"portable copy", false, true, false, true, false, false},
        {"copy in a temporary folder", false, true, false, false, true, false},
        {"already connected", false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        const auto readings = std::make_shared<Readings>();
        readings->reading.extension_seen = c.seen;
        std::shared_ptr<app::extension::OfferWatch> made;
        const auto start = [&] { return made = watch_over(readings, {.portable = c.portable, .temp_folder = c.temp, .browsers = {}, .guide = ""}); };
        model::Settings settings;
        settings.extension_never_ask = c.never_ask;
        settings.advanced_integration = c.advanced;
        app::extension::OfferSlot slot;
        app::extension::offer_step(slot, settings, {.helpers_prompt_open = false, .offscreen = c.offscreen}, start);
        // Some rules are decided from the settings before any watch is needed, so the factory may
        // not have been called.
        if (made) {
            ASSERT_TRUE(within([&] { return made->latest().has_value(); })) << c.what;
            // Gives up the test's share, so the watch isn't kept alive from here while the step
            // judges its readings.
            made.reset();
            app::extension::offer_step(slot, settings, {}, start);
        }
        // A refusal counts as asked, so the question isn't weighed again in later frames, and
        // nothing stays in preparation.
        EXPECT_TRUE(slot.asked) << c.what;
        EXPECT_FALSE(slot.open) << c.what;
        EXPECT_FALSE(slot.preparing) << c.what;
    }
}

TEST(extension_offer_step, AShowWordOpensTheWindowAfreshWhateverTheRulesSay) {
    // All that refuses an offer by itself is set here: a hello already seen, a portable copy in a
    // temporary folder, "never ask" and a window off screen.
    const auto readings = std::make_shared<Readings>();
    readings->reading.extension_seen = true;
    int watches = 0;
    const auto start = [&] {
        ++watches;
        return watch_over(readings, {.portable = true, .temp_folder = true, .browsers = {two[0]}, .guide = "g"});
    };
    model::Settings settings;
    settings.extension_never_ask = true;
    app::extension::OfferSlot slot;
    // The value picks the window, and false is a request too: it asks for the browsers' window,
    // true for the Safari steps. The second round starts with the first window still open, so the
    // step must drop that state at once, or the wait would end on the old one.
    for (const bool safari : {false, true}) {
        slot.requested = safari;
        ASSERT_TRUE(within([&] {
            app::extension::offer_step(slot, settings, {.helpers_prompt_open = false, .offscreen = true}, start);
            return slot.open.has_value();
        })) << safari;
        EXPECT_EQ(slot.open->safari_open, safari);
        EXPECT_FALSE(slot.requested);
    }
    EXPECT_EQ(watches, 2) << "each word reads afresh";
}

}  // namespace
}  // namespace harvel::ui::extension
