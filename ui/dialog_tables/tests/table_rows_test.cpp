// The dialogs' table rows over real window passes with fixture records:
// colours that follow a row's state (a failed feed, an off rule, an
// offline link, an unavailable video), texts a row builds (a blank feed
// title, fetching, magnet links, "Download limits"), check boxes that are
// mixed or absent, cells with fewer texts than columns, grid lines, and
// tips on cut or broken texts and never on an empty sound path.

#include <gtest/gtest.h>

#include "edit_support.h"
#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "ui/dialog_tables/rows/feed_tables.h"
#include "ui/memory/input/key_queries.h"
#include "ui/dialog_tables/rows/grabber_table.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialog_tables/rows/scheduler_tables.h"
#include "ui/dialog_tables/rows/video_tables.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialog_tables {
namespace {

using memory::testing::move_to;
using ui::testing::HeadlessWindow;
using Body = std::function<void(memory::WidgetUi&)>;

// Left, top, right and bottom inside the 600 by 300 window. The margins of 10 at both sides make
// the table cover the same span when it is mirrored across 0 to 600.
constexpr memory::Rect table_rect{10, 10, 590, 250};
// Row r's top for a row height h: the frame and inner edge below y 10.
float top(int r, float h) { return 12 + h * static_cast<float>(r); }

// Each test sets the state, draws a frame with run, then reads what that frame left behind: the
// recorded paint items through colour_of and count, and the tip. The readers describe the latest
// frame only, so a changed state shows up after another run.
class TableRows : public edit::testing::EditTest {
protected:
    HeadlessWindow window{600, 300};
    // Kept across frames, as a dialog would keep it; a test selects a row by writing here before
    // the next run.
    table::RowListState state;
    std::optional<std::string> tip;
    const theme::Palette& palette = theme::active_palette();

    void SetUp() override {
        EditTest::SetUp();
        // Expected cell texts such as "Magnet link" are English literals.
        i18n::set_ui_language("en");
    }
    void run(const Body& body) {
        frame_of(window, [&](memory::WidgetUi& ui) {
            body(ui);
            // Copied out while the frame is being built, because the widget interface is only at
            // hand inside this callback. A frame without a tip resets the value, so an old tip
            // cannot linger.
            tip = ui.memory().tip ? std::optional(ui.memory().tip->text) : std::nullopt;
        });
    }
    // A tip needs a resting pointer, hence two frames: the first sees the pointer arrive, and the
    // second comes 600 milliseconds later on the window's clock with the pointer unmoved.
    void rest_at(float x, float y, const Body& body) {
        window.push(move_to(x, y));
        run(body);
        window.advance(std::chrono::milliseconds(600));
        run(body);
    }
    // Cells of names and titles are drawn isolated for bidi text.
    std::optional<theme::Colour> colour_of(std::string_view text) const {
        for (const auto& item : record) {
            // Callers may pass either the plain text or the isolated form, so the item is compared
            // both as painted and with its marks stripped.
            const bool same = item.text == text || i18n::strip_isolate(item.text) == text;
            if (item.kind == "text" && same) return item.colour;
        }
        // An empty optional equals no colour, so comparing the result with a palette colour also
        // checks that the text was painted at all.
        return std::nullopt;
    }
    std::size_t count(std::string_view kind, theme::Colour colour) const {
        std::size_t n = 0;
        // The comparison yields 0 or 1, which is added for each item.
        for (const auto& item : record) n += item.kind == kind && item.colour == colour;
        return n;
    }
};

TEST_F(TableRows, FeedsErrorWhileUnselectedBlankTitleAndFetching) {
    model::rss::Feed blank;
    blank.url = "http://127.0.0.1/feed.xml";
    blank.title = "   ";
    model::rss::Feed named;
    named.title = " News ";
    // The second member marks a failed feed. A title of blanks counts as missing and the address
    // takes its place; " News " loses its outer blanks and gains an ellipsis because its feed is
    // being fetched.
    const std::vector<rssdlg::FeedRow> rows{{rssdlg::feed_row_text(blank, false), true},
                                            {rssdlg::feed_row_text(named, true), false}};
    EXPECT_EQ(rows[0].text, "http://127.0.0.1/feed.xml");
    EXPECT_EQ(rows[1].text, "News \u2026");
    const Body body = [&](memory::WidgetUi& ui) { rssdlg::feeds_table(ui, table_rect, rows, state); };
    run(body);
    EXPECT_EQ(colour_of(rows[0].text), palette.error);
    EXPECT_EQ(colour_of(rows[1].text), palette.text);
    state.selected = 0;
    run(body);
    // On the selected row the ordinary text colour replaces the error colour.
    EXPECT_EQ(colour_of(rows[0].text), palette.text);
}

TEST_F(TableRows, RulesOffAreMutedUntilSelectedAndMatchesShowTheirFeed) {
    const std::vector<rssdlg::RuleRow> rules{{"off rule", false}, {"on rule", true}};
    const Body body = [&](memory::WidgetUi& ui) { rssdlg::rules_table(ui, table_rect, rules, state); };
    run(body);
    EXPECT_EQ(colour_of("off rule"), palette.text_muted);
    EXPECT_EQ(colour_of("on rule"), palette.text);
    state.selected = 0;
    run(body);
    EXPECT_EQ(colour_of("off rule"), palette.text);

    model::rss::Store store;
    for (std::uint64_t id : {1, 2}) {
        model::rss::Feed feed;
        feed.id = id;
        feed.url = "http://127.0.0.1/" + std::to_string(id);
        // Both feeds carry the same two titles, so the number of matches depends only on which
        // feeds the rule watches.
        for (const char* title : {"Show S01E01", "Other"}) {
            model::rss::Article article;
            article.title = title;
            feed.articles.push_back(article);
        }
        store.feeds.push_back(feed);
    }
    model::rss::Rule rule;
    // Feeds are named by id, not position: id 2 is the second feed in the store. One of its two
    // titles passes, which makes one match, shown under the address because the feed has no title.
    rule.feeds = {2};
    // The title test is handed in and ignores the rule, which leaves the choice of feeds as the
    // only thing the rule decides here.
    const auto accepts = [](const model::rss::Rule&, std::string_view title) { return title.starts_with("Show"); };
    const std::vector<rssdlg::MatchRow> matches = rssdlg::rule_matches(store, rule, accepts);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].feed, "http://127.0.0.1/2");
    rule.feeds.clear();
    EXPECT_EQ(rssdlg::rule_matches(store, rule, accepts).size(), 2u);  // none ticked: every feed
    // A state of its own, as the shared one already holds the rules table's selection.
    table::RowListState match_state;
    match_state.selected = 0;
    run([&](memory::WidgetUi& ui) { rssdlg::rule_matches_table(ui, table_rect, matches, match_state); });
    EXPECT_EQ(colour_of("http://127.0.0.1/2"), palette.text_muted) << "muted on the selected row too";
}

TEST_F(TableRows, GrabberMixedBoxesAndStatusColours) {
    std::vector<model::grabber::GrabberLink> links;
    std::vector<model::grabber::GrabberPackage> packages;
    grabber::GrabberState data{links, packages, false, std::nullopt, {}};
    // The package is open, so its links have rows of their own: a.zip is row 1, b.zip row 2 and
    // c.zip row 3.
    data.packages = {{"pack", true}};
    for (const char* name : {"a.zip", "b.zip", "c.zip"}) {
        model::grabber::GrabberLink link;
        link.name = name;
        link.checked = false;
        data.links.push_back(link);
    }
    data.links[1].magnet = true;
    data.links[2].check = {model::grabber::LinkCheckKind::Offline, 404};
    grabber::GrabberSlots slots;
    const Body body = [&](memory::WidgetUi& ui) {
        // Rows and counts are built anew in every frame, so a link changed between two runs is
        // drawn with its new tick and its package's new count.
        const auto shown = model::grabber::grabber_rows(data.links, data.packages, false);
        grabber::links_table(ui, table_rect, data, shown, state, slots);
    };
    run(body);
    EXPECT_EQ(count("line", palette.check_mark), 0u) << "none of three checked: no mixed mark";
    EXPECT_EQ(colour_of("Magnet link"), palette.text_muted);
    EXPECT_EQ(colour_of("Offline (404)"), palette.error);
    EXPECT_EQ(colour_of("(3 files)"), palette.text_muted);
    data.links[0].checked = true;
    state.selected = 3;  // the offline link's row
    run(body);
    // In this frame a.zip's own box is fully ticked as well and adds nothing to the count: the
    // line in this colour belongs to the mixed look alone.
    EXPECT_EQ(count("line", palette.check_mark), 1u) << "one of three: the mixed mark";
    EXPECT_NE(colour_of("Offline (404)"), palette.error);
}

TEST(GrabberPackageText, AnUnknownSizeMakesTheKnownPartAFloor) {
    struct Case {
        model::grabber::PackageCounts counts;
        std::string text;
    };
    const std::uint64_t gb = 1'000'000'000;
    // The cases differ in whether all sizes are known and whether the total is zero. An unknown
    // size with 2 GB known reads "at least"; with nothing known the size is left out; a known
    // total of zero is still shown. One file takes the singular.
    const Case cases[] = {
        {{.count = 3, .checked = 3, .sizes_known = true, .total = 3 * gb}, "(3 files, " + dialogs::size_label(3 * gb) + ")"},
        {{.count = 3, .checked = 3, .sizes_known = false, .total = 2 * gb},
         "(3 files, at least " + dialogs::size_label(2 * gb) + ")"},
        {{.count = 3, .checked = 0, .sizes_known = false, .total = 0}, "(3 files)"},
        {{.count = 1, .checked = 1, .sizes_known = true, .total = 0}, "(1 file, " + dialogs::size_label(0) + ")"},
    };
    for (const Case& c : cases) EXPECT_EQ(grabber::package_text(c.counts), c.text);
}

TEST_F(TableRows, PlaylistUnavailableGreyedWithoutABox) {
    std::vector<model::video::PlaylistEntry> entries(2);
    entries[0].title = "first";
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, shown as 1:02:05. Without hours the
    // minutes lose their leading zero, so 65 seconds read 1:05.
    entries[0].duration = 3725;
    entries[1].title = "private";
    entries[1].unavailable = true;
    std::optional<std::uint64_t> toggled;
    const Body body = [&](memory::WidgetUi& ui) {
        playlistdlg::videos_table(ui, table_rect, entries, "mp4", state, toggled);
    };
    run(body);
    EXPECT_EQ(colour_of(i18n::isolate_auto("private")), palette.text_disabled);
    EXPECT_EQ(colour_of("1:02:05"), palette.text);
    EXPECT_EQ(playlistdlg::clock_duration(65), "1:05");
    // The box of row 0 at (L + 5, T + 2) takes a click; row 1 has none.
    click(window, 11 + 5 + 6, top(0, 17) + 8);
    run(body);
    run(body);
    EXPECT_EQ(toggled, 0u);
    // Emptied so that a value found afterwards can only come from the click on row 1.
    toggled.reset();
    click(window, 11 + 5 + 6, top(1, 17) + 8);
    run(body);
    run(body);
    EXPECT_EQ(toggled, std::nullopt);
}

TEST_F(TableRows, QueueFilesAndTheQueueTree) {
    // 84 characters are too wide for the name column, so the cell is cut, and resting on it shows
    // the whole name as a tip.
    const std::string long_name = std::string(80, 'q') + ".iso";
    const std::vector<scheduler::QueueFileCells> files{{long_name, "", "Stopped", ""}};
    const Body body = [&](memory::WidgetUi& ui) {
        scheduler::queue_files_table(ui, table_rect, -220, files, state);
    };
    run(body);
    EXPECT_FALSE(painted("Stopped").empty());
    rest_at(100, top(0, 17) + 8, body);
    EXPECT_EQ(tip, i18n::isolate_auto(long_name));

    // A scheduler without queues still has one row, with its own text and icon, so row 0 must be
    // handled before any look into the empty list.
    const std::vector<model::Queue> none;
    EXPECT_EQ(scheduler::queue_tree_text(none, 0), "Download limits");
    EXPECT_EQ(scheduler::queue_tree_icon(none, 0), "folder_delete");
    // The second argument decides the icon: true gives the linked folder, false the plain one.
    std::vector<model::Queue> queues{model::Queue::create("synced", true), model::Queue::create("plain", false)};
    EXPECT_EQ(scheduler::queue_tree_icon(queues, 0), "folder_link");
    EXPECT_EQ(scheduler::queue_tree_icon(queues, 1), "folder");
    table::RowListState tree;
    run([&](memory::WidgetUi& ui) { scheduler::queue_tree_table(ui, table_rect, none, tree); });
    EXPECT_EQ(painted("Download limits").size(), 1u);
}

TEST_F(TableRows, SoundsWithoutAPathHaveNoTip) {
    std::array<model::SoundChoice, model::sound_events> sounds{};
    sounds[0] = {true, "/usr/share/sounds/complete.oga"};
    const Body body = [&](memory::WidgetUi& ui) { options::sounds_table(ui, table_rect, 0, sounds, state); };
    run(body);
    EXPECT_EQ(painted("complete.oga").size(), 1u);
    // A lone 0xFF byte is not valid UTF-8 and is shown as U+FFFD, whose bytes are EF BF BD. The
    // folder part is dropped as in the cell above.
    EXPECT_EQ(options::sound_file_cell("/a/b\xFF.wav"), "b\xEF\xBF\xBD.wav");
    rest_at(240, top(0, 17) + 8, body);
    EXPECT_EQ(tip, "/usr/share/sounds/complete.oga");
    // The same column one row down, where the sound has no path: the tip of row 0 has to go and no
    // empty one may take its place.
    rest_at(240, top(1, 17) + 8, body);
    EXPECT_EQ(tip, std::nullopt);
}

TEST_F(TableRows, HeadedListCellsGridAndLineBreaks) {
    const std::vector<options::HeadColumn> columns{{"Server", 241}, {"Number", 291}};
    // The first row has one cell for two columns, so the table must not read a second one there.
    const std::vector<options::CellRow> rows{{"only one"}, {"two\nlines", "8"}};
    const Body body = [&](memory::WidgetUi& ui) {
        options::headed_list(ui, {10, 10, 400, 200}, "opt-exceptions", rows, columns, 0, true, state);
    };
    run(body);
    EXPECT_FALSE(painted("Server").empty());
    EXPECT_FALSE(painted("only one").empty());
    EXPECT_FALSE(painted("two lines").empty()) << "a line break shows as a blank";
    // A line under each row and one at each column edge, rows with fewer
    // cells included: 2 rows × (1 + 2).
    EXPECT_EQ(count("box", palette.grid), 6u);
    // Rows start under the 26-point head, inside the rows' own frame.
    rest_at(30, 10 + 26 + 2 + 17 + 8, body);
    EXPECT_EQ(tip, "two\nlines");
}

TEST_F(TableRows, EnterOnAHeadedListsRowActivatesItAndNeverReachesTheWindow) {
    const std::vector<options::HeadColumn> columns{{"Server", 241}, {"Number", 291}};
    const std::vector<options::CellRow> rows{{"a.example", "4"}, {"b.example", "8"}};
    options::HeadedList out;
    // Gathers over all frames, unlike the list's outcome, which each frame overwrites; a single
    // frame that let Enter through is enough to fail the test.
    bool window_saw_enter = false;
    const Body body = [&](memory::WidgetUi& ui) {
        // The list has to be drawn before the question below, since it takes Enter out of the
        // frame's input when it uses the key.
        out = options::headed_list(ui, table_rect, "opt-exceptions", rows, columns, 0, true, state);
        // What the window's default button would ask next in the frame.
        window_saw_enter = window_saw_enter || memory::ui_input::plain_enter_pressed(ui.input());
    };
    // Over row 1. Arrival, press and release each get a frame, and the click selects the row that
    // Enter then activates.
    window.push(move_to(40, 10 + 26 + 2 + 17 + 8));
    run(body);
    window.push(memory::testing::button(true));
    run(body);
    window.push(memory::testing::button(false));
    run(body);
    ASSERT_EQ(state.selected, std::optional<std::uint64_t>(1));
    window.push(memory::testing::press(host::Key::Enter));
    // Press and release go into the same frame, so the outcome read afterwards is that of the
    // frame which saw the key.
    window.push(memory::testing::release(host::Key::Enter));
    run(body);
    EXPECT_TRUE(out.activated);
    EXPECT_FALSE(window_saw_enter);
}

TEST_F(TableRows, AHeadedListsLongPersianCaptionIsCutAndWholeOnHover) {
    i18n::set_ui_language("fa");
    // Adjacent literals join into one caption, far wider than its column.
    const std::string caption = "نام کامل سروری "
                                "که اتصال های بیشتری "
                                "می گیرد";
    const std::vector<options::HeadColumn> columns{{caption, 90}, {"Number", 200}};
    const std::vector<options::CellRow> rows{{"a.example", "4"}};
    const Body body = [&](memory::WidgetUi& ui) {
        // Named so that it lives until the body returns; the mirroring has to be in force while
        // the list is drawn.
        widgets::MirrorScope mirror(0, 600);
        options::headed_list(ui, table_rect, "opt-exceptions", rows, columns, 0, true, state);
    };
    run(body);
    EXPECT_TRUE(painted(caption).empty()) << "the caption is cut";
    // Right to left the first column stands at the table's right end.
    rest_at(570, 20, body);
    EXPECT_EQ(tip, caption);
    // The language is set outside the fixture's own members and would outlast this test, so it is
    // put back for whatever runs next.
    i18n::set_ui_language("en");
}

}  // namespace
}  // namespace harvel::ui::dialog_tables
