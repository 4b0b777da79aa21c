// What the dialogs do with their tables' outcomes, over fixture records and
// without a window: ticks and expanders of the torrent tree and the
// grabber, Delete in the feeds, rules, queue files and sounds, the
// playlist's chosen count, and rows beyond the lists doing nothing.

#include <gtest/gtest.h>

#include "i18n/ui_locale.h"
#include "ui/dialog_tables/reactions/reactions.h"

namespace harvel::ui::dialog_tables {
namespace {

using model::CheckState;
using model::FileNode;
using model::FileNodeKind;
using model::FileTree;

// An output that reports no row and no focus, so only the other arguments of a reaction, such as a
// box click, can make it act.
RowListOutput none() { return RowListOutput{}; }
// Sets just the one optional that the member pointer names, so a call reads like a single user
// action: with(&RowListOutput::double_clicked, 2) is a double-click on row 2 with every other
// field at its default. The table has the focus unless the caller says otherwise.
RowListOutput with(std::optional<std::uint64_t> RowListOutput::*field, std::uint64_t row, bool focused = true) {
    RowListOutput out;
    out.*field = row;
    out.focused = focused;
    return out;
}

// root → folder "d" (x, y, z) and file "f"; two of d's three files wanted.
FileTree fixture_tree() {
    // Children are indexes into the tree's vector, so the order of the braced list below is part
    // of the fixture: t is 0, d is 1, x, y and z are 2 to 4, and f is 5. Every node gets depth 0
    // whatever its place.
    const auto node = [](FileNodeKind kind, std::string name, std::vector<std::size_t> children, bool wanted) {
        return FileNode{.kind = kind, .name = std::move(name), .children = std::move(children), .size = 5,
                        .wanted = wanted, .expanded = false, .depth = 0, .file = std::nullopt};
    };
    FileTree tree{node(FileNodeKind::Folder, "t", {1, 5}, true), node(FileNodeKind::Folder, "d", {2, 3, 4}, true),
                  node(FileNodeKind::File, "x", {}, true),         node(FileNodeKind::File, "y", {}, false),
                  node(FileNodeKind::File, "z", {}, true),         node(FileNodeKind::File, "f", {}, true)};
    // Only the root is open, so the listed nodes are {0, 1, 5}. Row 2 is therefore node 5 (f),
    // while node 2 is x inside the closed folder; the tests below depend on that difference.
    tree[0].expanded = true;
    return tree;
}

// d starts mixed, with x and z wanted and y not. The first click on its box must fill it rather
// than empty it, and only the second, made on a full box, clears all three files.
TEST(TorrentTreeReaction, FolderBoxChecksAllThenUnchecksAll) {
    FileTree tree = fixture_tree();
    const std::vector<std::size_t> listed = model::listed_nodes(tree);  // t, d, f
    const RowListState state;
    torrentdlg::tree_reaction(tree, listed, state, none(), {}, {.arrow = std::nullopt, .check = 1});
    EXPECT_EQ(model::node_check_state(tree, 1), CheckState::Checked);
    torrentdlg::tree_reaction(tree, listed, state, none(), {}, {.arrow = std::nullopt, .check = 1});
    EXPECT_EQ(model::node_check_state(tree, 1), CheckState::Unchecked);
    // f lies outside d, so ticking and clearing the folder must not reach it.
    EXPECT_TRUE(tree[5].wanted);
}

TEST(TorrentTreeReaction, DoubleClickSpaceAndArrows) {
    FileTree tree = fixture_tree();
    const std::vector<std::size_t> listed = model::listed_nodes(tree);  // t, d, f
    RowListState state;
    // A double-click ticks a file and opens a folder.
    torrentdlg::tree_reaction(tree, listed, state, with(&RowListOutput::double_clicked, 2), {}, {});
    // Row 2 goes through the listed nodes to node 5; taken as a tree index it would have hit x
    // instead.
    EXPECT_FALSE(tree[5].wanted);
    torrentdlg::tree_reaction(tree, listed, state, with(&RowListOutput::double_clicked, 1), {}, {});
    EXPECT_TRUE(tree[1].expanded);
    // Still mixed: opening the folder by double-click must not tick its files as well.
    EXPECT_EQ(model::node_check_state(tree, 1), CheckState::Mixed);
    // Space ticks.
    torrentdlg::tree_reaction(tree, listed, state, with(&RowListOutput::space_pressed, 2), {}, {});
    // The list was taken before d opened and is not rebuilt, so row 2 still means f here. A fresh
    // list would have x in that row.
    EXPECT_TRUE(tree[5].wanted);

    // Left closes an open folder, Right opens a closed one; neither acts
    // the other way, nor on a file, nor without focus.
    state.selected = 1;
    // Focus without any row event: the arrow keys work on the selected row of the state, not on a
    // row named by the output.
    RowListOutput focused;
    focused.focused = true;
    torrentdlg::tree_reaction(tree, listed, state, focused, {.right = true, .left = false}, {});
    EXPECT_TRUE(tree[1].expanded);
    torrentdlg::tree_reaction(tree, listed, state, focused, {.right = false, .left = true}, {});
    EXPECT_FALSE(tree[1].expanded);
    // The same key on the same closed folder as two lines further on, but without focus, so it
    // must stay closed.
    torrentdlg::tree_reaction(tree, listed, state, none(), {.right = true, .left = false}, {});
    EXPECT_FALSE(tree[1].expanded);
    torrentdlg::tree_reaction(tree, listed, state, focused, {.right = true, .left = false}, {});
    EXPECT_TRUE(tree[1].expanded);

    // A row beyond the list does nothing.
    const FileTree before = tree;
    // The list has rows 0 to 2. Row 9 is far outside; row 3 is the first one past the end and
    // would still be a valid index into the six-node tree, so the bound has to be the list's
    // length.
    torrentdlg::tree_reaction(tree, listed, state, with(&RowListOutput::double_clicked, 9), {}, {});
    torrentdlg::tree_reaction(tree, listed, state, with(&RowListOutput::space_pressed, 3), {}, {});
    EXPECT_EQ(tree[5].wanted, before[5].wanted);
    EXPECT_EQ(tree[1].expanded, before[1].expanded);
}

// Ids differ from positions: feeds 1 to 3 and rules 11 to 13 both stand at positions 0 to 2. The
// reactions are given rows, so row 2 means feed 3 or rule 13.
model::rss::Store fixture_store() {
    model::rss::Store store;
    for (std::uint64_t id : {1, 2, 3}) {
        model::rss::Feed feed;
        feed.id = id;
        feed.url = "http://127.0.0.1/" + std::to_string(id);
        store.feeds.push_back(feed);
        model::rss::Rule rule;
        rule.id = 10 + id;
        rule.name = "rule " + std::to_string(id);
        store.rules.push_back(rule);
    }
    return store;
}

TEST(FeedReactions, DeleteSelectsTheNewLastAndTheOnlyLeavesNone) {
    model::rss::Store store = fixture_store();
    RowListState feeds;
    // Selection and scroll position start away from their defaults, so the checks after the next
    // call can see the reset. The articles belong to the chosen feed, and a row or offset kept
    // from the previous feed would point into another list.
    RowListState articles{.selected = 4, .label = "Articles", .top = 3, .wheel_rest = 0.5f, .reveal = true};
    rssdlg::feeds_reaction(store, feeds, articles, with(&RowListOutput::selected, 1));
    EXPECT_EQ(articles.selected, std::nullopt);
    EXPECT_EQ(articles.top, 0u);

    articles.selected = 2;
    // Deleting row 2 of three leaves rows 0 and 1, so the selection moves to the new last row, 1.
    // The article selection is dropped again because another feed is now shown.
    rssdlg::feeds_reaction(store, feeds, articles, with(&RowListOutput::delete_pressed, 2));
    EXPECT_EQ(store.feeds.size(), 2u);
    EXPECT_EQ(feeds.selected, 1u);
    EXPECT_EQ(articles.selected, std::nullopt) << "the row shows another feed";
    rssdlg::feeds_reaction(store, feeds, articles, with(&RowListOutput::delete_pressed, 5));
    EXPECT_EQ(store.feeds.size(), 2u);

    RowListState rules;
    rssdlg::rules_reaction(store, rules, with(&RowListOutput::delete_pressed, 2));
    EXPECT_EQ(rules.selected, 1u);
    EXPECT_EQ(store.rules.back().name, "rule 2");
    // Two rules remain, and row 0 is deleted twice: first "rule 1" goes and "rule 2" moves up into
    // row 0, then that one goes too. With nothing left there must be no selection, as row 0 no
    // longer exists.
    rssdlg::rules_reaction(store, rules, with(&RowListOutput::delete_pressed, 0));
    rssdlg::rules_reaction(store, rules, with(&RowListOutput::delete_pressed, 0));
    EXPECT_TRUE(store.rules.empty());
    EXPECT_EQ(rules.selected, std::nullopt);
}

TEST(FeedReactions, ArticlesRuleFeedsAndHeadings) {
    // The notes and headings below are compared with English literals.
    i18n::set_ui_language("en");
    std::vector<model::rss::Article> articles(2);
    articles[0].title = "page only";
    articles[1].title = "with torrent";
    articles[1].torrent = "http://127.0.0.1/a.torrent";
    EXPECT_EQ(rssdlg::article_to_download(articles, std::nullopt, with(&RowListOutput::double_clicked, 0)),
              std::nullopt);
    EXPECT_EQ(rssdlg::article_to_download(articles, std::nullopt, with(&RowListOutput::enter_pressed, 1)),
              articles[1].torrent);
    // The middle argument names a row directly. It gives that article's torrent even though the
    // output reports a double-click on row 0, whose article has none.
    EXPECT_EQ(rssdlg::article_to_download(articles, 1, with(&RowListOutput::double_clicked, 0)), articles[1].torrent);
    EXPECT_EQ(rssdlg::article_to_download(articles, 7, none()), std::nullopt);

    model::rss::Rule rule;
    // An empty feed list has two meanings, and this flag tells them apart: set, the rule is off
    // because its feeds were removed; clear, the rule watches every feed.
    rule.feeds_gone = true;
    EXPECT_EQ(rssdlg::rule_feeds_note(rule), "Off: the feeds it watched were removed.");
    // The last argument is a position in the id list {4, 5}, so position 1 toggles feed 5. Ticking
    // a feed also clears the removed-feeds flag, since the rule has something to watch again.
    rssdlg::rule_feeds_reaction(rule, {4, 5}, 1);
    EXPECT_EQ(rule.feeds, (std::vector<std::uint64_t>{5}));
    EXPECT_FALSE(rule.feeds_gone);
    EXPECT_EQ(rssdlg::rule_feeds_note(rule), "");
    // Toggling feed 5 off empties the list once more, but the flag stays clear, so the note now
    // says every feed rather than off.
    rssdlg::rule_feeds_reaction(rule, {4, 5}, 1);
    EXPECT_TRUE(rule.feeds.empty());
    EXPECT_EQ(rssdlg::rule_feeds_note(rule), "None ticked: every feed.");

    EXPECT_EQ(rssdlg::matches_heading(0),
              "Matches 0 articles with a torrent now (it adds new ones only):");
    EXPECT_EQ(rssdlg::matches_heading(1),
              "Matches 1 article with a torrent now (it adds new ones only):");
}

// The lists the reactions' view is made over.
struct GrabberLists {
    std::vector<model::grabber::GrabberLink> links;
    std::vector<model::grabber::GrabberPackage> packages;
    // Built from the two vectors above, which therefore have to be declared first: members are
    // initialised in declaration order.
    grabber::GrabberState state{links, packages, false, std::nullopt, {}};
};

void fixture_grabber(GrabberLists& lists) {
    grabber::GrabberState& state = lists.state;
    state.packages = {{"files", false}, {"pages", false}};
    for (const char* name : {"a.zip", "b.zip", "c.zip"}) {
        model::grabber::GrabberLink link;
        link.name = name;
        // Links start ticked by default, as the web page further down shows, so these are unticked
        // by hand before the first one is ticked again.
        link.checked = false;
        state.links.push_back(link);
    }
    state.links[0].checked = true;
    model::grabber::GrabberLink page;
    page.name = "index.html";
    page.package = 1;
    state.links.push_back(page);
}

TEST(GrabberReaction, PackageBoxFromMixedToAllToNone) {
    GrabberLists lists;
    fixture_grabber(lists);
    grabber::GrabberState& state = lists.state;
    // Rows and counts are a snapshot of the links, so they are built anew after each reaction; the
    // old counts would still say 1 of 3.
    auto shown = model::grabber::grabber_rows(state.links, state.packages, false);
    ASSERT_EQ(shown.counts[0].checked, 1u);  // 1 of 3: the mixed look
    grabber::links_reaction(state, shown.rows, none(), {}, {.arrow_clicked = std::nullopt, .package_clicked = 0, .link_clicked = std::nullopt});
    shown = model::grabber::grabber_rows(state.links, state.packages, false);
    EXPECT_EQ(shown.counts[0].checked, 3u);
    grabber::links_reaction(state, shown.rows, none(), {}, {.arrow_clicked = std::nullopt, .package_clicked = 0, .link_clicked = std::nullopt});
    shown = model::grabber::grabber_rows(state.links, state.packages, false);
    EXPECT_EQ(shown.counts[0].checked, 0u);
    EXPECT_TRUE(state.links[3].checked);  // another package's link
}

TEST(GrabberReaction, SpaceDoubleClickAndArrowsOnPackagesOnly) {
    GrabberLists lists;
    fixture_grabber(lists);
    grabber::GrabberState& state = lists.state;
    // Both packages are closed, so the list is just their two rows and the links have none.
    auto rows = model::grabber::grabber_rows(state.links, state.packages, false).rows;  // pkg 0, pkg 1
    // A double-click on a package opens it; Space on it ticks its links.
    grabber::links_reaction(state, rows, with(&RowListOutput::double_clicked, 0), {}, {});
    EXPECT_TRUE(state.packages[0].expanded);
    // Opening package 0 adds its links as rows 1 to 3 and pushes package 1 down to row 4, so the
    // row numbers used next need this new list.
    rows = model::grabber::grabber_rows(state.links, state.packages, false).rows;  // pkg 0, a, b, c, pkg 1
    grabber::links_reaction(state, rows, with(&RowListOutput::space_pressed, 0), {}, {});
    EXPECT_TRUE(state.links[1].checked && state.links[2].checked);
    // Space and a double-click on a link row toggle the link.
    grabber::links_reaction(state, rows, with(&RowListOutput::space_pressed, 2), {}, {});
    // Row 2 is link b, index 1 in the links, because the package's own row comes first.
    EXPECT_FALSE(state.links[1].checked);
    grabber::links_reaction(state, rows, with(&RowListOutput::double_clicked, 2), {}, {});
    EXPECT_TRUE(state.links[1].checked);

    // Left on an open package closes it; arrows on a link row do nothing.
    RowListOutput focused;
    focused.focused = true;
    state.table.selected = 1;  // link a
    grabber::links_reaction(state, rows, focused, {.right = false, .left = true}, {});
    EXPECT_TRUE(state.packages[0].expanded);
    // Left does not close the package from a link's row, yet the current package still follows the
    // selection to the package that holds link a.
    EXPECT_EQ(state.current_package, 0u);
    state.table.selected = 0;
    grabber::links_reaction(state, rows, focused, {.right = false, .left = true}, {});
    EXPECT_FALSE(state.packages[0].expanded);
    grabber::links_reaction(state, rows, focused, {.right = true, .left = false}, {});
    EXPECT_TRUE(state.packages[0].expanded);

    // "Hide web pages" leaves the all-page package out and its box alone.
    state.hide_web_pages = true;
    rows = model::grabber::grabber_rows(state.links, state.packages, true).rows;
    // Package 0 and its three links. Package 1 holds nothing but a web page, so its own row goes
    // too.
    EXPECT_EQ(rows.size(), 4u);
    grabber::links_reaction(state, rows, none(), {}, {.arrow_clicked = std::nullopt, .package_clicked = 1, .link_clicked = std::nullopt});
    EXPECT_TRUE(state.links[3].checked);  // visible links only: the hidden page stays as it was
    // Row 9 is past the four rows. Nothing is compared afterwards; the call only has to return.
    grabber::links_reaction(state, rows, with(&RowListOutput::space_pressed, 9), {}, {});
}

TEST(OtherReactions, PlaylistQueuesFormatsAndOptionsLists) {
    std::vector<model::video::PlaylistEntry> entries(2);
    entries[1].unavailable = true;
    entries[1].checked = false;
    // The caller keeps this count of ticked entries: entry 0 is ticked and the unavailable entry 1
    // is not. Every toggle has to change the count and the tick together.
    std::size_t chosen = 1;
    videodlg::playlist_reaction(entries, chosen, with(&RowListOutput::space_pressed, 0), std::nullopt);
    EXPECT_EQ(chosen, 0u);
    // An unavailable entry refuses all three ways to tick it: Space, a double-click and, after the
    // loop, a click on its box. A count raised here would include a video that cannot be fetched.
    for (const RowListOutput& out : {with(&RowListOutput::space_pressed, 1), with(&RowListOutput::double_clicked, 1)}) {
        videodlg::playlist_reaction(entries, chosen, out, std::nullopt);
    }
    videodlg::playlist_reaction(entries, chosen, none(), 1);
    EXPECT_EQ(chosen, 0u);
    EXPECT_FALSE(entries[1].checked);
    videodlg::playlist_reaction(entries, chosen, none(), 0);
    EXPECT_EQ(chosen, 1u);

    EXPECT_EQ(scheduler::queue_file_to_remove(3, none()), std::nullopt);
    // Row 2 is the last of three files and is returned for removal; with two files the same row is
    // past the end and gives nothing.
    EXPECT_EQ(scheduler::queue_file_to_remove(3, with(&RowListOutput::delete_pressed, 2)), 2u);
    EXPECT_EQ(scheduler::queue_file_to_remove(2, with(&RowListOutput::delete_pressed, 2)), std::nullopt);
    std::optional<std::size_t> current;
    scheduler::queue_tree_reaction(current, 0, with(&RowListOutput::selected, 0), {}, false);
    EXPECT_EQ(current, 0u);  // the "Download limits" row of a scheduler without queues

    std::optional<std::size_t> format;
    RowListState typed;
    typed.selected = 2;
    // With the last argument true the format comes from the list state's selected row, 2, although
    // the output reports no selection. With false the output's row 1 is taken while the state
    // still says 2.
    videodlg::formats_reaction(format, 3, typed, none(), true);
    EXPECT_EQ(format, 2u);
    videodlg::formats_reaction(format, 3, typed, with(&RowListOutput::selected, 1), false);
    EXPECT_EQ(format, 1u);

    std::array<model::SoundChoice, model::sound_events> sounds{};
    sounds[1] = {true, "/usr/share/sounds/done.wav"};
    // Delete switches the sound off and clears its path in one step. The result is false here and
    // true for Enter below, so it tells the caller which key asks for something more than a change
    // to the array.
    EXPECT_FALSE(options::sounds_reaction(sounds, with(&RowListOutput::delete_pressed, 1)));
    EXPECT_EQ(sounds[1], (model::SoundChoice{false, ""}));
    // Space switches event 0 on although it has no path; only the flag changes hands.
    options::sounds_reaction(sounds, with(&RowListOutput::space_pressed, 0));
    EXPECT_TRUE(std::get<0>(sounds[0]));
    EXPECT_TRUE(options::sounds_reaction(sounds, with(&RowListOutput::enter_pressed, 0)));

    std::vector<model::NamedFlag> browsers{{"Firefox", true}};
    options::browsers_reaction(browsers, with(&RowListOutput::space_pressed, 0));
    EXPECT_FALSE(std::get<1>(browsers[0]));

    const auto flags = options::headed_list_flags(1, with(&RowListOutput::double_clicked, 0));
    EXPECT_TRUE(flags.activated);
    EXPECT_FALSE(flags.remove);
    // An empty list has no row 0, so Delete there must not ask for a removal.
    EXPECT_FALSE(options::headed_list_flags(0, with(&RowListOutput::delete_pressed, 0)).remove);
}

}  // namespace
}  // namespace harvel::ui::dialog_tables
