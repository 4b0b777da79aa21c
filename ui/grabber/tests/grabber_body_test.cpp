// "Link grabber" over the headless harness: hidden web pages out of the
// counts and the choice, "Check all" with pages hidden, a package's box
// with two of three checked, a typed folder kept across a paste, Ctrl+V in
// the Name field, Enter with nothing checked and Escape, the package box
// moving on when its package's last visible link is hidden, the empty
// grabber's hint and the masked password, a paste without links saying
// so, and a link typed into the link field added by Enter.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/grabber/grabber.h"
#include "memory_support.h"
#include "ui/grabber/grabber_window.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::grabber {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// Builds an entry with only an address and, if given, the page it came from. The page decides the
// grouping in these tests: links of one page share a package, and links without a page are
// gathered into a single one. New entries come in checked.
app::GrabberEntry link(std::string address, std::optional<std::string> page = std::nullopt) {
    app::GrabberEntry entry;
    entry.address = std::move(address);
    entry.page = std::move(page);
    return entry;
}

// Points inside the controls, from the body's origin.
constexpr memory::Point link_field{200, 41};
// With links in the list this is the first package's row, so that package's links begin one row
// further down. A click here also takes the focus out of a text field.
constexpr memory::Point first_row{300, 106};  // the list's first row
constexpr memory::Point name_field{200, 356};
constexpr memory::Point folder_field{200, 387};

// One Grabber lives through the whole test while each draw() runs the body over it once. A test
// changes the grabber or pushes input, draws, and then reads the painted text, `action` or the
// grabber's own fields.
class grabber_window : public MemoryTest {
protected:
    // The dark mode and the UI store live outside the fixture, so both are reset here; otherwise
    // focus or colours left by one test could reach the next.
    void SetUp() override {
        MemoryTest::SetUp();
        theme::set_dark_mode(false);
        memory::ui_store().clear_for_test();
    }
    // The body is drawn at the origin, so the points above need no offset. `action` is overwritten
    // by every frame: it holds the latest answer only, and an extra draw() before the check would
    // replace it.
    widgets::PaintRecord draw() {
        return recorded_frame(window, [&](memory::WidgetUi& ui) {
            window_key = ui.window_key();
            action = grabber_body(grabber, ui, {0, 0});
        });
    }
    // The further frame lets a reaction that shows only after the click, such as a field gaining
    // or losing the focus, reach the grabber before the test looks.
    void click(memory::Point at) {
        click_at(window, at.x, at.y, [&] { draw(); });
        draw();
    }
    // The first frame takes the event and the second runs on its result. Neither record is
    // returned, so a test that checks the painted text draws once more.
    void paste(std::string text) {
        window.push(host::PasteEvent{std::move(text)});
        draw();
        draw();
    }
    // All characters are queued before one draw(), so "/srv/mine" reaches the body as nine text
    // events in a single frame.
    void type(std::u32string_view text) {
        for (const char32_t c : text) window.push(host::TextEvent{c});
        draw();
    }
    // Counts through choice(), the links that would be handed over, rather than through the
    // `checked` flags in links(), because a hidden page must not count here whatever its flag
    // says.
    std::size_t checked_visible() const {
        std::size_t sum = 0;
        for (const auto& package : grabber.choice()) sum += package.links.size();
        return sum;
    }

    // Has the extent of `grabber_size`, so the points above hit the controls where the dialog puts
    // them.
    HeadlessWindow window{640, 476};
    app::Grabber grabber{app::GrabberSettings{{}, "/downloads", false, false}};
    GrabberAction action = GrabberAction::KeepOpen;
    // Taken anew in each frame; last_tree() needs it to find this window's accessibility tree.
    std::uint64_t window_key = 0;
};

// Two files and two web pages make two packages. Hiding pages has to lower both numbers, from 4 of
// 4 to 2 of 2, and not just the first one.
TEST_F(grabber_window, HiddenWebPagesAreNeitherCountedNorChosen) {
    const std::string page = "https://site.example/files/";
    grabber.add_links(std::vector{link("https://site.example/files/a.zip", page),
                                  link("https://site.example/files/b.zip", page),
                                  link("https://pages.example/index.html", "https://pages.example/"),
                                  link("https://pages.example/about.php", "https://pages.example/")},
                      "Pasted", nullptr);
    ASSERT_EQ(grabber.packages.size(), 2u);
    auto record = draw();
    EXPECT_TRUE(drew_text_part(record, "4 of 4 selected"));
    // Shows that the text is painted while pages are visible; without this the check for its
    // absence further down would prove nothing.
    EXPECT_TRUE(drew_text_part(record, "pages.example"));
    grabber.hide_pages = true;
    record = draw();
    EXPECT_TRUE(drew_text_part(record, "2 of 2 selected"));
    EXPECT_FALSE(drew_text_part(record, "pages.example")) << "a package of pages only has no row";
    EXPECT_EQ(checked_visible(), 2u) << "the pages are not handed over";
    EXPECT_TRUE(drew_text_part(record, "Source: Pasted"));
}

// Links arrive checked, so they are cleared first; otherwise a checked page would say nothing
// about check_all(). With pages hidden only a.zip is checked again, which gives 1 of 2 once the
// page is back in view.
TEST_F(grabber_window, CheckAllLeavesHiddenPagesUnchecked) {
    grabber.add_links(std::vector{link("https://a.example/a.zip"), link("https://a.example/index.html")}, "Pasted",
                      nullptr);
    grabber.uncheck_all();
    grabber.hide_pages = true;
    grabber.check_all();
    EXPECT_TRUE(grabber.links()[0].checked);
    EXPECT_FALSE(grabber.links()[1].checked);
    grabber.hide_pages = false;
    EXPECT_TRUE(drew_text_part(draw(), "1 of 2 selected")) << "shown again, the page is still unchecked";
    grabber.uncheck_all();
    EXPECT_TRUE(drew_text_part(draw(), "0 of 2 selected"));
}

// A partly checked package is filled before it is cleared: from two of three the first Space gives
// three, and the second gives none.
TEST_F(grabber_window, APackageBoxWithTwoOfThreeChecksTheThirdThenClearsAll) {
    grabber.add_links(std::vector{link("https://a.example/1.zip"), link("https://a.example/2.zip"),
                                  link("https://a.example/3.zip")},
                      "Pasted", nullptr);
    // As the table's box does: in place, then told.
    grabber.edited_links()[2].checked = false;
    grabber.recount(grabber.links()[2].package);
    draw();
    click(first_row);  // the package's row, selected
    // Space acts on the selected row, so the test stops here if the click did not select the
    // package at row 0.
    ASSERT_EQ(grabber.table_selected, 0u);
    tap(window, host::Key::Space, [&] { draw(); });
    EXPECT_TRUE(std::ranges::all_of(grabber.links(), [](const auto& l) { return bool(l.checked); }));
    tap(window, host::Key::Space, [&] { draw(); });
    EXPECT_TRUE(std::ranges::none_of(grabber.links(), [](const auto& l) { return bool(l.checked); }));
}

TEST_F(grabber_window, ATypedFolderSurvivesAPasteOfAnotherCategory) {
    grabber.add_links(std::vector{link("https://a.example/film.mkv")}, "Pasted", nullptr);
    draw();
    const std::string category_folder = grabber.packages[0].folder;
    // The package must start with a folder from its category, or there would be nothing for the
    // later paste to put back over the typed one.
    EXPECT_FALSE(category_folder.empty());
    click(folder_field);
    EXPECT_TRUE(grabber.typing);
    type(U"/srv/mine");
    click(first_row);  // the field lets the focus go
    EXPECT_FALSE(grabber.typing);
    const std::string typed = grabber.packages[0].folder;
    // Only a part is compared, since the field already held the category's folder when the typing
    // began. The whole resulting text is kept in `typed` for the check after the paste.
    EXPECT_NE(typed.find("/srv/mine"), std::string::npos);
    EXPECT_TRUE(grabber.packages[0].folder_set);
    // No field has the focus now, so the list takes the paste and finds two addresses within the
    // running text: 1 + 2 = 3 links, all in the one package.
    paste("see https://a.example/notes.pdf and https://a.example/song.mp3");
    ASSERT_EQ(grabber.links().size(), 3u);
    EXPECT_EQ(grabber.packages.size(), 1u) << "pasted links without a page are various files";
    EXPECT_EQ(grabber.packages[0].folder, typed);
}

// The same paste is made twice, and only the focus decides where it goes: into the name while a
// field is being typed in, into the list otherwise.
TEST_F(grabber_window, CtrlVInTheNameFieldPastesIntoTheField) {
    grabber.add_links(std::vector{link("https://a.example/1.zip")}, "Pasted", nullptr);
    draw();
    click(name_field);
    ASSERT_TRUE(grabber.typing);
    paste("https://b.example/2.zip");
    EXPECT_EQ(grabber.links().size(), 1u) << "the list took nothing";
    EXPECT_NE(grabber.packages[0].name.find("https://b.example/2.zip"), std::string::npos);
    click(first_row);
    paste("https://b.example/2.zip");
    EXPECT_EQ(grabber.links().size(), 2u) << "with the list focused the links come in";
    EXPECT_NE(grabber.source.find("Pasted"), std::string::npos);
}

// Rows are counted with the package: 0 is the package, 1 alpha.zip, 2 beta.zip and 3 bravo.zip. A
// repeated letter steps on to the next match instead of looking for a row that starts with "bb".
TEST_F(grabber_window, TypingStepsThroughTheRowsThatStartWithIt) {
    grabber.add_links(std::vector{link("https://a.example/alpha.zip"), link("https://a.example/beta.zip"),
                                  link("https://a.example/bravo.zip")},
                      "Pasted", nullptr);
    draw();
    click(first_row);  // the list has the focus, the package row selected
    type(U"b");
    draw();
    EXPECT_EQ(grabber.table_selected, 2u) << "beta.zip, under the package and alpha.zip";
    type(U"b");
    draw();
    EXPECT_EQ(grabber.table_selected, 3u) << "the same letter again: bravo.zip";
    type(U"v");
    draw();
    EXPECT_EQ(grabber.table_selected, 3u) << "no row starts with the typed text: the choice stays";
}

TEST_F(grabber_window, EnterNeedsACheckedLinkAndEscapeAlwaysCancels) {
    grabber.add_links(std::vector{link("https://a.example/1.zip")}, "Pasted", nullptr);
    grabber.uncheck_all();
    draw();
    tap(window, host::Key::Enter, [&] { draw(); });
    EXPECT_EQ(action, GrabberAction::KeepOpen);
    grabber.check_all();
    tap(window, host::Key::Enter, [&] { draw(); });
    EXPECT_EQ(action, GrabberAction::Start);
    // Cleared again so that Escape is tried in the very state in which Enter does nothing.
    grabber.uncheck_all();
    tap(window, host::Key::Escape, [&] { draw(); });
    EXPECT_EQ(action, GrabberAction::Cancel);
}

TEST_F(grabber_window, ThePackageBoxMovesOnWhenItsLastVisibleLinkIsHidden) {
    grabber.add_links(std::vector{link("https://pages.example/index.html", "https://pages.example/home"),
                                  link("https://files.example/a.zip", "https://files.example/list")},
                      "Pasted", nullptr);
    ASSERT_EQ(grabber.packages.size(), 2u);
    // Set by hand to the package that holds only a web page. The frame before hiding has to leave
    // it alone, and the frame after has to move it to 1, the next package with a visible link.
    grabber.current = 0;
    auto record = draw();
    EXPECT_EQ(grabber.current, 0u);
    grabber.hide_pages = true;
    record = draw();
    EXPECT_EQ(grabber.current, 1u);
    EXPECT_TRUE(drew_text_part(record, "files.example/list"));
}

TEST_F(grabber_window, APasteWithoutLinksSaysSoAndATypedLinkIsAddedByEnter) {
    paste("just some words, no address");
    EXPECT_TRUE(grabber.links().empty());
    EXPECT_TRUE(drew_text_part(draw(), "No links in the pasted text."));

    click(link_field);
    ASSERT_TRUE(grabber.typing) << "the link field has the focus";
    type(U"https://a.example/1.zip");
    tap(window, host::Key::Enter, [&] { draw(); });
    ASSERT_EQ(grabber.links().size(), 1u);
    EXPECT_EQ(action, GrabberAction::KeepOpen) << "Enter in the link field adds, it does not start";
    auto record = draw();
    EXPECT_FALSE(drew_text_part(record, "No links in the pasted text.")) << "a link came in";

    // No click comes first: the link field keeps the focus after Enter and must be empty again.
    // Had the earlier address stayed, "readme" would have extended it and a second link would have
    // come in.
    type(U"readme");
    tap(window, host::Key::Enter, [&] { draw(); });
    EXPECT_EQ(grabber.links().size(), 1u);
    EXPECT_TRUE(drew_text_part(draw(), "No links in the typed text."));
}

TEST_F(grabber_window, AnEmptyGrabberShowsItsHintAndAMaskedPassword) {
    auto record = draw();
    EXPECT_TRUE(drew_text_part(record, "Paste links here (Ctrl+V), or send a page's links from the browser."));
    EXPECT_TRUE(drew_text_part(record, "Source: "));
    EXPECT_TRUE(drew_text_part(record, "0 of 0 selected"));
    tap(window, host::Key::Enter, [&] { draw(); });
    EXPECT_EQ(action, GrabberAction::KeepOpen);

    app::GrabberEntry secret = link("https://a.example/set.part1.rar");
    // This text fills the box named "Archive password". Its seven characters have to appear as
    // seven bullets.
    secret.further_text = "hunter2";
    grabber.add_links(std::vector{secret}, "Click'n'Load", nullptr);
    record = draw();
    EXPECT_FALSE(drew_text_part(record, "hunter2"));
    EXPECT_TRUE(drew_text_part(record, "\u2022\u2022\u2022\u2022\u2022\u2022\u2022"));
    // The hint stands in for an empty folder, so either the hint is painted or the package has a
    // folder of its own.
    EXPECT_TRUE(drew_text_part(record, "Each file's category folder") || !grabber.packages[0].folder.empty());

    // The screen reader's tree names the box and never holds its text.
    memory::ui_access::set_bridge_active(true);
    // The bridge was off during the earlier frames, so new ones are drawn before the tree is read.
    draw();
    draw();
    const std::string tree = memory::ui_access::last_tree(window_key).dump();
    // SetUp() does not reset this switch, so the test turns it off itself.
    memory::ui_access::set_bridge_active(false);
    EXPECT_NE(tree.find("edit \"Archive password\""), std::string::npos) << tree;
    EXPECT_EQ(tree.find("hunter2"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"set.part1.rar\""), std::string::npos) << tree;
}

}  // namespace
}  // namespace harvel::ui::grabber
