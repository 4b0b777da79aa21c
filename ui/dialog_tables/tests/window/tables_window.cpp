/*
 * Draws one page of demo tables from made-up records, so that each dialog table can be seen
 * without the program behind it. tables_dialog runs once per frame: the first call has fill load
 * the records into DemoData, and later calls draw the same data with the list states kept there.
 * Labels take page coordinates, while tables take rectangles already turned to where they are
 * seen, which is why table rectangles go through seen() and captions do not. For the torrent tree
 * and the link grabber a reaction step follows the drawing and works on the records; the other
 * tables are only drawn. After the first full frame two lines go to stdout.
 */
#include "tables_window.h"

#include <cstdio>
#include <string>

#include "app/helpers/table_cells.h"
#include "app/options/logins_choices.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "tools/video/choice_words.h"
#include "ui/dialog_tables/rows/feed_tables.h"
#include "ui/dialog_tables/rows/grabber_table.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialog_tables/rows/scheduler_tables.h"
#include "ui/dialog_tables/rows/torrent_tree.h"
#include "ui/dialog_tables/rows/video_tables.h"
#include "model/display_texts.h"
#include "model/torrent_files/file_tree_order.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/sentence/sentence.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialog_tables::testing {

// The records and list states that must outlast a frame. It is defined here and only declared in
// the header, so users of Demo need none of the table headers.
struct DemoData {
    model::FileTree tree;
    // One state per table, kept between frames; two tables sharing one would mix up their lists.
    table::RowListState tree_state, feeds_state, articles_state, rules_state, rule_feeds_state, matches_state,
        grabber_state, formats_state, playlist_state, queues_state, files_state, sounds_state, browsers_state,
        logins_state, exceptions_state, devices_state;
    std::vector<rssdlg::FeedRow> feeds;
    std::vector<model::rss::Article> articles;
    std::vector<rssdlg::RuleRow> rules;
    std::vector<rssdlg::RuleFeedRow> rule_feeds;
    std::vector<rssdlg::MatchRow> matches;
    std::vector<model::grabber::GrabberLink> grabber_links;
    std::vector<model::grabber::GrabberPackage> grabber_packages;
    // The initializer names grabber_links and grabber_packages, so both must stay declared above
    // it: members are built in declaration order. fill() then writes to the links and packages
    // reached through this member.
    grabber::GrabberState grabber{grabber_links, grabber_packages, false, std::nullopt, {}};
    std::vector<model::video::VideoFormatRow> formats;
    std::vector<model::video::PlaylistEntry> playlist;
    std::vector<model::Queue> queues;
    std::vector<scheduler::QueueFileCells> files;
    std::array<model::SoundChoice, model::sound_events> sounds{};
    std::vector<model::NamedFlag> browsers;
    std::vector<options::CellRow> logins, exceptions, devices;
};

namespace {

// Flushes each line, because stdout is usually block-buffered when it goes to a pipe and a waiting
// reader would see nothing until exit.
void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Turns a page rectangle into the one seen on screen. Only the horizontal start changes; width,
// top and bottom stay. With the 1560-wide frame mirrored, 20..520 becomes 1040..1540. Call it
// while the MirrorScope of tables_dialog is alive.
memory::Rect seen(const memory::Rect& rect) {
    const float start = widgets::mirrored_span_start(rect.x0, rect.width());
    return memory::Rect{start, rect.y0, start + rect.width(), rect.y1};
}

// Children are positions in the tree's vector, not pointers. Each node starts expanded and without
// a file index.
model::FileNode node(model::FileNodeKind kind, std::string name, std::vector<std::size_t> children,
                     std::uint64_t size, std::size_t depth, bool wanted) {
    return model::FileNode{.kind = kind, .name = std::move(name), .children = std::move(children), .size = size,
                           .wanted = wanted, .expanded = true, .depth = depth, .file = std::nullopt};
}

// Builds the records once. `persian` picks the sample names here, so a later change of language
// leaves these texts as they are.
void fill(DemoData& d, bool persian) {
    using model::FileNodeKind;
    // The child numbers are positions in this list, so inserting or removing a line shifts those
    // after it. Node 5, "unused", is in no folder's children; it keeps Subtitles at 6, the main
    // film at 7 and readme.txt at 8.
    d.tree = {node(FileNodeKind::Folder, persian ? "مجموعه فیلم‌ها" : "Film collection", {1, 6, 7, 8}, 9100, 0, true),
              node(FileNodeKind::Folder, "Extras", {2, 3, 4}, 3000, 1, true),
              node(FileNodeKind::File, "interview.mkv", {}, 1000, 2, true),
              node(FileNodeKind::File, "trailer.mp4", {}, 1000, 2, false),
              node(FileNodeKind::File, "making-of.mkv", {}, 1000, 2, true),
              node(FileNodeKind::File, "unused", {}, 0, 2, true),
              node(FileNodeKind::Folder, "Subtitles", {}, 0, 1, true),
              node(FileNodeKind::File,
                   persian ? "فیلم اصلی با نامی بسیار بلند که در ستون جا نمی‌شود.mkv"
                           : "The main film with a very long name that does not fit its column.mkv",
                   {}, 6000, 1, true),
              node(FileNodeKind::File, "readme.txt", {}, 100, 1, false)};
    // The folder starts closed, unlike the others. Opening it gives the tree more nodes than the
    // twelve rows its table has room for.
    d.tree[6].expanded = false;
    for (std::size_t i = 9; i < 20; ++i) {
        // The child's position is taken before the node is appended: the list has nine nodes at
        // first, so part9.srt becomes node 9 and part19.srt node 19. Swapping the two lines would
        // make each number one too high.
        d.tree[6].children.push_back(d.tree.size());
        d.tree.push_back(node(FileNodeKind::File, "part" + std::to_string(i) + ".srt", {}, 30, 2, i % 2 == 0));
    }
    // Comes after the edits above, which find Subtitles by its position 6.
    model::sort_file_tree(d.tree);

    // This feed has an address and an error but no title, the other a title alone, so the row text
    // is tried from both kinds of record.
    model::rss::Feed failed;
    failed.url = "http://127.0.0.1/broken.xml";
    failed.error = "timed out";
    model::rss::Feed news;
    news.title = persian ? "خبرها" : "Open films";
    d.feeds = {{rssdlg::feed_row_text(failed, false), true}, {rssdlg::feed_row_text(news, true), false}};
    model::rss::Article with_torrent;
    with_torrent.title = "Big Buck Bunny 1080p";
    with_torrent.torrent = "http://127.0.0.1/bbb.torrent";
    with_torrent.size = 276'000'000;
    model::rss::Article page_only;
    page_only.title = persian ? "صفحهٔ بدون تورنت" : "A page without a torrent";
    d.articles = {with_torrent, page_only};
    d.rules = {{"Big Buck Bunny", true}, {persian ? "قاعدهٔ خاموش" : "Switched off", false}};
    d.rule_feeds = {{1, "Open films", true}, {2, "http://127.0.0.1/broken.xml", false}};
    d.matches = {{"Open films", with_torrent}};

    d.grabber.packages = {{"Sintel", true}, {"Tears of Steel", false}};
    // A size of nullopt stands for a link whose size isn't known; `package` is a position in the
    // packages list above, 0 for Sintel and 1 for Tears of Steel.
    const auto link = [](std::string name, std::size_t package, std::optional<std::uint64_t> size, bool checked,
                         model::grabber::LinkCheck check) {
        model::grabber::GrabberLink l;
        l.name = std::move(name);
        l.package = package;
        l.size = size;
        l.checked = checked;
        l.check = std::move(check);
        return l;
    };
    using model::grabber::LinkCheckKind;
    d.grabber.links = {link("sintel-4k.mkv", 0, 4'000'000'000, true, {LinkCheckKind::Online, 0}),
                       link("sintel-1080p.mkv", 0, 1'200'000'000, false, {LinkCheckKind::Offline, 404}),
                       link("sintel.torrent", 0, std::nullopt, false, {}),
                       link("tears.mkv", 1, 700'000'000, true, {LinkCheckKind::Checking, 0})};
    // Position 2 is sintel.torrent, the link with no size.
    d.grabber.links[2].magnet = true;
    // These six bring the list to ten links, more than the seven 18-high rows its frame is sized
    // for, so the table also has rows out of view.
    for (int i = 0; i < 6; ++i) {
        d.grabber.links.push_back(link("extra-" + std::to_string(i) + ".zip", 0, 1000, true, {LinkCheckKind::Busy, 0}));
    }

    // The rows come worded, as the video dialog words its choices.
    const auto sound = [](tools::ChoiceKind kind, std::string ext) {
        tools::QualityChoice choice;
        choice.kind = kind;
        choice.ext = std::move(ext);
        return tools::shown_choice_label(choice, true);
    };
    // The resolutions are isolated as left-to-right text, so that Persian text around them can't
    // change their order. The last row has no size.
    d.formats = {{i18n::isolate_ltr("1080p"), "mp4", 500'000'000, true},
                 {i18n::isolate_ltr("720p"), "webm", 200'000'000, false},
                 {sound(tools::ChoiceKind::OriginalSound, "m4a"), "m4a", 9'000'000, false},
                 {sound(tools::ChoiceKind::ConvertedSound, "opus"), "opus", std::nullopt, false}};
    d.playlist = {{persian ? "قسمت نخست" : "Episode one", 754, false, true},
                  {"Episode two", 3725, false, false},
                  {persian ? "ویدیوی خصوصی" : "A private video", std::nullopt, true, false}};

    d.queues = {model::Queue::create("Main download queue", false), model::Queue::create("Mirror", true)};
    // The second file has an empty size text and a name too long for its column.
    d.files = {scheduler::QueueFileCells{"sintel-4k.mkv", model::size_text(4'000'000'000), "Stopped", ""},
               scheduler::QueueFileCells{"a file whose name is much longer than its column.iso", "", "Queued", ""}};
    // Only the first two sounds are set; the rest keep the empty value the array was initialized
    // with.
    d.sounds[0] = {true, "/usr/share/sounds/freedesktop/stereo/complete.oga"};
    d.sounds[1] = {false, ""};
    d.browsers = {{"Google Chrome", true}, {"Mozilla Firefox", false}, {"Floorp", true}};
    // The rows get the result of password_mask, not the sample password, as the list draws its
    // cells as given.
    d.logins = {{"127.0.0.1/private", "someone", app::options::password_mask("s3cret")},
                {"ftp://127.0.0.1", persian ? "کاربر" : "uploader", app::options::password_mask("\xD8\xB1\xD9\x85\xD8\xB2")}};
    // The second row has one cell for a list of two columns, and a line break inside it, to try
    // both cases.
    d.exceptions = {{"127.0.0.1", "8"}, {"a server whose name\nbreaks a line"}};
    d.devices = {{"Phone", app::device_time_cell(1'700'000'000), app::device_time_cell(std::nullopt)}};
}

// The English text is also the key for the translation, so it must match the catalogue's wording.
void caption(memory::WidgetUi& ui, float x, float y, std::string_view english) {
    memory::winui::label(ui, x, y, i18n::tr(english), theme::active_palette().text);
}

}  // namespace

// Demo owns its data, made and deleted in this file because only here is DemoData a complete type.
Demo::Demo() : data(new DemoData) {}
Demo::~Demo() { delete data; }

// Draws one frame of the page. The order matters in three places: the records are filled before
// anything reads them, the mirror frame is set before anything is placed, and each reaction
// follows the table whose output it uses.
void tables_dialog(memory::WidgetUi& ui, Demo& demo, bool persian) {
    DemoData& d = *demo.data;
    // The tree is never empty after fill(), so it serves as the mark that the records are loaded.
    if (d.tree.empty()) fill(d, persian);
    const theme::Palette& palette = theme::active_palette();
    // Lives until the end of the function, so all the labels and tables below are placed in the
    // same 0..1560 frame.
    widgets::MirrorScope frame(0, dialog_width);

    // The speed limiter's sentence with its page origin at (20, 6).
    const float p = 20;
    const float q = 6;
    // p and q move the sentence's own coordinates onto this page: 266 becomes 286 and 21 becomes
    // 27.
    const std::vector<sentence::SentenceLine> slot{{true, p + 266, q + 21, p + 275, q + 7, 11, q + 21}};
    // The name must match the {kb} in the sentence. A translation may put that mark elsewhere, so
    // the field is painted at the rectangle the sentence returns and not at a fixed place.
    const std::vector<sentence::SentenceControl> kb{{"kb", 50, 23}};
    const std::vector<memory::Rect> fields =
        sentence::winui::sentence(ui, i18n::tr("Maximum download speed for one file {kb} KBytes/sec"), slot, kb,
                                  palette.text);
    // The border colour fills the whole box, then the field colour fills it shrunk by 1, which
    // leaves a thin edge.
    widgets::paint_box(ui.painter(), fields[0], palette.field_border);
    widgets::paint_box(ui.painter(), widgets::shrink(fields[0], 1), palette.field);
    // The field's rectangle is where it is seen, but a label expects page coordinates, so it is
    // mirrored back first. Without that the "500" would be mirrored twice.
    memory::winui::label(ui, memory::winui::mirror_rects({fields[0]}).front().x0 + 4, fields[0].y0 + 16, "500",
                         palette.text);

    // Column one: the torrent tree, the feeds and articles, the queue files.
    caption(ui, 20, 56, "Files");
    d.tree_state.label = i18n::tr("Files");
    torrentdlg::TreeSlots tree_slots;
    // The same list goes to the table and to the reaction, so a row number in the table's output
    // still means the same node.
    const std::vector<std::size_t> listed = model::listed_nodes(d.tree);
    const auto tree_out = torrentdlg::file_tree_table(ui, seen({20, 62, 520, 62 + 4 + 12 * 17}), d.tree, listed,
                                                      d.tree_state, tree_slots);
    // Runs after the table is drawn, so what it changes is seen in the next frame.
    torrentdlg::tree_reaction(d.tree, listed, d.tree_state, tree_out, {}, tree_slots);

    caption(ui, 20, 290, "Feeds");
    rssdlg::feeds_table(ui, seen({20, 296, 250, 296 + 4 + 4 * 20}), d.feeds, d.feeds_state);
    caption(ui, 260, 290, "Articles");
    rssdlg::articles_table(ui, seen({260, 296, 520, 296 + 4 + 4 * 20}), d.articles, d.articles_state);

    caption(ui, 20, 406, "Download rules");
    rssdlg::rules_table(ui, seen({20, 412, 250, 412 + 4 + 3 * 20}), d.rules, d.rules_state);
    // Receives a toggled feed from the table. The demo doesn't read it, nor `picked` further down.
    std::optional<std::uint64_t> toggled;
    rssdlg::rule_feeds_table(ui, seen({260, 412, 520, 412 + 4 + 2 * 17}), d.rule_feeds, d.rule_feeds_state,
                             toggled);
    memory::winui::label(ui, 260, 470, rssdlg::matches_heading(d.matches.size()), palette.text);
    rssdlg::rule_matches_table(ui, seen({260, 476, 520, 476 + 4 + 2 * 17}), d.matches, d.matches_state);

    caption(ui, 20, 540, "Files in the queue");
    // The second argument is a page origin, here -210: it puts the page's x of 230 at 20, the
    // table's left edge.
    scheduler::queue_files_table(ui, seen({20, 546, 414, 546 + 4 + 4 * 17}), 20 - 230, d.files, d.files_state);
    caption(ui, 20, 640, "Queues");
    scheduler::queue_tree_table(ui, seen({20, 646, 193, 646 + 4 + 4 * 16}), d.queues, d.queues_state);

    // Column two: the link grabber, the video formats, the playlist.
    const memory::Rect grabber_frame{560, 62, 1060, 62 + 4 + 7 * 18};
    // Worked out from the page frame before mirroring, since the heading labels below use these
    // positions as page coordinates.
    const grabber::GrabberColumns columns = grabber::grabber_columns(grabber_frame.x1 - 1);
    memory::winui::label(ui, 580, 56, i18n::tr("Name"), palette.text);
    memory::winui::label(ui, columns.size_right - 30, 56, i18n::tr("Size"), palette.text);
    memory::winui::label(ui, columns.status_x, 56, i18n::tr("Status"), palette.text);
    grabber::GrabberSlots grabber_slots;
    const auto shown = model::grabber::grabber_rows(d.grabber.links, d.grabber.packages, d.grabber.hide_web_pages);
    const auto grabber_out = grabber::links_table(ui, seen(grabber_frame), d.grabber, shown, d.grabber_state,
                                                  grabber_slots);
    // links_reaction is given d.grabber and not grabber_state, so the state the table has just
    // updated must be copied over first.
    d.grabber.table = d.grabber_state;
    grabber::links_reaction(d.grabber, shown.rows, grabber_out, {}, grabber_slots);

    caption(ui, 560, 230, "Quality");
    videodlg::formats_table(ui, seen({560, 236, 1038, 236 + 4 + 4 * 17}), d.formats, d.formats_state);
    caption(ui, 560, 330, "Videos");
    std::optional<std::uint64_t> picked;
    playlistdlg::videos_table(ui, seen({560, 336, 1038, 336 + 4 + 3 * 17}), d.playlist, "mp4", d.playlist_state,
                              picked);

    // Column three: the Options lists, page origin x 1100.
    const float x = 1100;
    caption(ui, x + 33, 56, "Sounds");
    options::sounds_table(ui, seen({x + 33, 62, x + 450, 62 + 4 + 4 * 17}), x, d.sounds, d.sounds_state);
    caption(ui, x + 33, 160, "Capture downloads from the following browsers:");
    options::browsers_table(ui, seen({x + 33, 166, x + 300, 166 + 4 + 3 * 17}), d.browsers, d.browsers_state);
    // The column numbers count from the page origin x, not from the list's edge: 387 is 1487 on
    // the page, just inside the list's right edge at 1492.
    options::headed_list(ui, seen({x + 20, 250, x + 392, 350}), "opt-logins", d.logins,
                         {{"Site/path", 262}, {"User", 332}, {"Password", 387}}, x, false, d.logins_state);
    options::headed_list(ui, seen({x + 20, 370, x + 296, 470}), "opt-exceptions", d.exceptions,
                         {{"Server", 241}, {"Number", 291}}, x, true, d.exceptions_state);
    options::headed_list(ui, seen({x + 20, 490, x + 396, 570}), "opt-remote-devices", d.devices,
                         {{"Device", 120}, {"Paired", 256}, {"Last seen", 392}}, x, false, d.devices_state);

    // Reported once, after the whole first frame. The field's x is where it is seen, so it depends
    // on the layout direction, and the cast drops any fraction.
    if (!demo.told) {
        report("field x=" + std::to_string(static_cast<int>(fields[0].x0)));
        report("tables drawn");
        demo.told = true;
    }
}

}  // namespace harvel::ui::dialog_tables::testing
