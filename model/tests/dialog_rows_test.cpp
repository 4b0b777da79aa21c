// The records the dialogs' tables read: the grabber's rows (a package row,
// then its visible links in list order; "Hide web pages" leaves pages out
// of the rows and the counts), its Status texts, the torrent tree's check
// states and listed rows, and which feeds a rule reads.

#include <gtest/gtest.h>

#include <limits>

#include "i18n/ui_locale.h"
#include "model/feeds/rule_feeds.h"
#include "model/grabber/grabber_links.h"
#include "model/torrent_files/file_node.h"

namespace harvel::model {
namespace {

using grabber::GrabberLink;
using grabber::GrabberPackage;
using grabber::GrabberRow;
using grabber::GrabberRowKind;
using grabber::LinkCheck;
using grabber::LinkCheckKind;

// Makes a checked link of 10 bytes unless told otherwise; `package` is an index into the package
// list.
GrabberLink link(std::string name, std::size_t package, std::optional<std::uint64_t> size = 10, bool checked = true) {
    GrabberLink l;
    l.name = std::move(name);
    l.package = package;
    l.size = size;
    l.checked = checked;
    return l;
}

TEST(GrabberRows, PackagesThenTheirVisibleLinksInListOrder) {
    // The links of the two packages are interleaved to show that rows are grouped by package while
    // the order inside each group stays that of the list. "b.zip" has no size and is not checked,
    // which the counts below depend on.
    std::vector<GrabberLink> links{link("a.zip", 1), link("page.HTML", 0), link("b.zip", 1, std::nullopt, false),
                                   link("index.php", 0), link("c.zip", 1)};
    const std::vector<GrabberPackage> packages{{"pages", true}, {"files", true}, {"empty", true}};

    const grabber::GrabberRows shown = grabber::grabber_rows(links, packages, false);
    // The number in a row is an index into the packages for a package row and into the links for a
    // link row. The package "empty" has no links and so gets no row.
    EXPECT_EQ(shown.rows, (std::vector<GrabberRow>{{GrabberRowKind::Package, 0}, {GrabberRowKind::Link, 1},
                                                   {GrabberRowKind::Link, 3}, {GrabberRowKind::Package, 1},
                                                   {GrabberRowKind::Link, 0}, {GrabberRowKind::Link, 2},
                                                   {GrabberRowKind::Link, 4}}));
    // Counts are found by package index. Package 1 has three links, of which a.zip and c.zip are
    // checked and give 10 + 10 = 20 bytes; the unknown size of b.zip clears sizes_known.
    EXPECT_EQ(shown.counts[1].count, 3u);
    EXPECT_EQ(shown.counts[1].checked, 2u);
    EXPECT_FALSE(shown.counts[1].sizes_known);
    EXPECT_EQ(shown.counts[1].total, 20u);
    EXPECT_TRUE(shown.counts[2].sizes_known);  // no links

    // "Hide web pages": an all-page package has no row and counts nothing.
    const grabber::GrabberRows hidden = grabber::grabber_rows(links, packages, true);
    // Both links of package 0 are web pages, so the first row is now package 1, which keeps its
    // own index.
    EXPECT_EQ(hidden.rows.front(), (GrabberRow{GrabberRowKind::Package, 1}));
    EXPECT_EQ(hidden.counts[0].count, 0u);

    // A collapsed package shows its row alone.
    const grabber::GrabberRows closed = grabber::grabber_rows(links, {{"pages", false}, {"files", false}}, false);
    EXPECT_EQ(closed.rows.size(), 2u);
}

TEST(GrabberRows, WebPagesAndSizesAtTheirEdges) {
    struct Case {
        std::string name;
        bool web_page;
        bool hidden;
    };
    // The last extension decides, in any letter case, so "x.html.zip" is no page, and "phtml" does
    // not match merely by ending in "html". A link marked as a web page is hidden whatever its
    // name.
    for (const Case& c : {Case{"x.aspx", false, true}, Case{"x.Jsp", false, true}, Case{"x.cgi", false, true},
                          Case{"x.html.zip", false, false}, Case{"noextension", false, false},
                          Case{"file.bin", true, true}, Case{"x.phtml", false, false}}) {
        GrabberLink l = link(c.name, 0);
        l.web_page = c.web_page;
        EXPECT_EQ(grabber::hidden_as_web_page(l), c.hidden) << c.name;
    }
    // The largest 64-bit value plus 5 would wrap round to 4, so the total has to stop at the
    // maximum.
    const std::vector<GrabberLink> huge{link("a", 0, std::numeric_limits<std::uint64_t>::max()), link("b", 0, 5)};
    EXPECT_EQ(grabber::package_counts(huge, 1, false)[0].total, std::numeric_limits<std::uint64_t>::max());
}

TEST(GrabberRows, StatusTexts) {
    i18n::set_ui_language("en");
    struct Case {
        LinkCheckKind kind;
        std::uint32_t status;
        std::string failure;
        bool no_look_up;
        bool magnet;
        std::string text;
    };
    // The first rows differ only in their flags: while a link is not looked up, no_look_up wins
    // over magnet, and without either the text is empty. Once there is a result the magnet flag no
    // longer matters, as the Online row shows. Offline adds the status number, and Failed shows
    // its own words.
    const Case cases[] = {
        {LinkCheckKind::NotLookedUp, 0, "", false, false, ""},
        {LinkCheckKind::NotLookedUp, 0, "", false, true, "Magnet link"},
        {LinkCheckKind::NotLookedUp, 0, "", true, true, "Not looked up"},
        {LinkCheckKind::Checking, 0, "", false, false, "Checking..."},
        {LinkCheckKind::Online, 0, "", false, true, "Online"},
        {LinkCheckKind::Offline, 404, "", false, false, "Offline (404)"},
        {LinkCheckKind::NeedsLogin, 0, "", false, false, "Needs a login"},
        {LinkCheckKind::Busy, 0, "", false, false, "Busy, try later"},
        {LinkCheckKind::Failed, 0, "connection refused", false, false, "connection refused"},
    };
    for (const Case& c : cases) {
        GrabberLink l = link("x", 0);
        // The failure is a shared pointer that stays null when there are no words.
        l.check = {c.kind, c.status, c.failure.empty() ? nullptr : std::make_shared<const std::string>(c.failure)};
        l.no_look_up = c.no_look_up;
        l.magnet = c.magnet;
        EXPECT_EQ(grabber::link_check_text(l), c.text);
    }
}

// root "t" → folder "d" (files x, y, z), file "f"
FileTree small_tree() {
    // Children are indices into this same vector, and node 0 is the root, so moving a node means
    // changing the numbers in its parent.
    FileTree tree(6);
    // Every node starts as wanted with the same size and depth, so the checks below turn on
    // children, wanted and expanded.
    const auto node = [](FileNodeKind kind, std::string name, std::vector<std::size_t> children, bool expanded) {
        return FileNode{.kind = kind, .name = std::move(name), .children = std::move(children), .size = 1,
                        .wanted = true, .expanded = expanded, .depth = 0, .file = std::nullopt};
    };
    tree[0] = node(FileNodeKind::Folder, "t", {1, 5}, true);
    tree[1] = node(FileNodeKind::Folder, "d", {2, 3, 4}, false);
    tree[2] = node(FileNodeKind::File, "x", {}, false);
    tree[3] = node(FileNodeKind::File, "y", {}, false);
    tree[4] = node(FileNodeKind::File, "z", {}, false);
    tree[5] = node(FileNodeKind::File, "f", {}, false);
    return tree;
}

TEST(FileTree, CheckStatesAndListedRows) {
    FileTree tree = small_tree();
    EXPECT_EQ(node_check_state(tree, 1), CheckState::Checked);
    // With y unwanted but x and z still wanted, folder d is mixed, and the root takes that state
    // from the files below it.
    tree[3].wanted = false;
    EXPECT_EQ(node_check_state(tree, 1), CheckState::Mixed);
    EXPECT_EQ(node_check_state(tree, 0), CheckState::Mixed);
    // The change reaches the files under node 1 only, so f, directly under the root, stays wanted.
    set_files_wanted(tree, 1, false);
    EXPECT_EQ(node_check_state(tree, 1), CheckState::Unchecked);
    EXPECT_TRUE(tree[5].wanted);
    tree[1].children.clear();
    EXPECT_EQ(node_check_state(tree, 1), CheckState::Unchecked);  // holds no file

    // A new tree is needed because the first has lost the children of d.
    FileTree rows = small_tree();
    // Folder d is collapsed, so its own row is listed but not those of x, y and z.
    EXPECT_EQ(listed_nodes(rows), (std::vector<std::size_t>{0, 1, 5}));
    rows[1].expanded = true;
    EXPECT_EQ(listed_nodes(rows), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    // Closing the root hides everything below it, even though d is still expanded.
    rows[0].expanded = false;
    EXPECT_EQ(listed_nodes(rows), (std::vector<std::size_t>{0}));
}

TEST(RuleFeeds, NoFeedTickedReadsEveryFeed) {
    rss::Rule rule;
    EXPECT_TRUE(rss::rule_reads_feed(rule, 7));
    // An empty list means every feed, so ticking one feed narrows the rule: feed 7 was read before
    // and is not any more.
    rule.feeds = {3};
    EXPECT_TRUE(rss::rule_reads_feed(rule, 3));
    EXPECT_FALSE(rss::rule_reads_feed(rule, 7));
}

}  // namespace
}  // namespace harvel::model
