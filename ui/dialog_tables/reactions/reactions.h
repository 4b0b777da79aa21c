#pragma once
// What each dialog does with its table's frame outcome (`RowListOutput`)
// and the outcome slots its row painter fills, as functions over the
// dialog's state, so they are tested without a window. Every reported row
// is checked against the dialog's list before it is used: a row beyond it
// does nothing. The dialog runs the table's find-as-you-type (which needs
// the window) before it calls these, and passes the arrow keys it read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/feeds/feed_records.h"
#include "model/grabber/grabber_links.h"
#include "model/grabber/kept_rows.h"
#include "model/settings/settings.h"
#include "model/torrent_files/file_node.h"
#include "model/video/video_rows.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables {

using table::RowListOutput;
using table::RowListState;

// Right and Left pressed in the table this frame.
struct ArrowKeys {
    bool right = false;
    bool left = false;
};

namespace torrentdlg {
// What the tree's row painter filled: an expander or a check box clicked.
struct TreeSlots {
    std::optional<std::size_t> arrow;  // node indices
    std::optional<std::size_t> check;
};
// Double-click ticks a file and opens a folder, Space ticks; Right opens a
// closed folder, Left closes an open one; a folder's box checks all its
// files unless all are wanted, then unchecks them all.
void tree_reaction(model::FileTree& tree, const std::vector<std::size_t>& listed, const RowListState& state,
                   const RowListOutput& out, ArrowKeys keys, TreeSlots slots);
}  // namespace torrentdlg

namespace rssdlg {
// A feed chosen resets the articles' table; Delete removes the feed,
// keeps the same row, limited to the new last, and resets the articles.
void feeds_reaction(model::rss::Store& store, RowListState& feeds, RowListState& articles,
                    const RowListOutput& out);
// The torrent link to download: the button's row, else a double-clicked,
// else an Enter row; an article without a torrent link gives none.
std::optional<std::string> article_to_download(const std::vector<model::rss::Article>& articles,
                                               std::optional<std::uint64_t> button_row, const RowListOutput& out);
// The toggled row's feed goes in or out of the rule's feeds; an enabled
// rule or one with a feed ticked forgets that its feeds were removed.
void rule_feeds_reaction(model::rss::Rule& rule, const std::vector<std::uint64_t>& feed_ids,
                         std::optional<std::uint64_t> toggled);
// The muted note under the feeds list while none is ticked; empty otherwise.
std::string rule_feeds_note(const model::rss::Rule& rule);
// Delete removes the rule; the same row stays selected, limited to the
// new last, none when no rule is left.
void rules_reaction(model::rss::Store& store, RowListState& rules, const RowListOutput& out);
// The matches table's heading for its number of rows.
std::string matches_heading(std::size_t rows);
}  // namespace rssdlg

namespace grabber {
struct GrabberSlots {
    std::optional<std::size_t> arrow_clicked;    // package
    std::optional<std::size_t> package_clicked;  // package
    std::optional<std::size_t> link_clicked;     // link
};
// A view of the grabber's own links and packages, made each frame; the
// lists are never copied.
struct GrabberState {
    std::vector<model::grabber::GrabberLink>& links;
    std::vector<model::grabber::GrabberPackage>& packages;
    bool hide_web_pages = false;
    std::optional<std::size_t> current_package;  // the one the package fields edit
    RowListState table;
};
// `rows` are the frame's rows the table was drawn with. What it changed:
// the package opened or closed, whose boxes or whose link's box changed.
GrabberSlots links_reaction(GrabberState& state, model::grabber::RowsAt rows, const RowListOutput& out,
                            ArrowKeys keys, GrabberSlots slots);
}  // namespace grabber

namespace videodlg {
// A new selection (the table's, or the one find-as-you-type just made)
// becomes the chosen format.
void formats_reaction(std::optional<std::size_t>& chosen, std::size_t rows, const RowListState& state,
                      const RowListOutput& out, bool typed_moved);
// Space, a double-click or a click on the check of an available entry
// inverts it and moves the chosen count.
void playlist_reaction(std::vector<model::video::PlaylistEntry>& entries, std::size_t& chosen_count,
                       const RowListOutput& out, std::optional<std::uint64_t> toggled);
}  // namespace videodlg

namespace scheduler {
// The row of the queue files to remove for Delete: none without a
// selected row in the list.
std::optional<std::size_t> queue_file_to_remove(std::size_t rows, const RowListOutput& out);
// The queues' rows: one per queue, then "Download limits". A new
// selection becomes the current entry.
void queue_tree_reaction(std::optional<std::size_t>& current, std::size_t queues, const RowListOutput& out,
                         const RowListState& state, bool typed_moved);
}  // namespace scheduler

namespace options {
// Space turns the event on or off; Delete clears it (off, no file).
// True when the sound-file choice should open (double-click or Enter).
bool sounds_reaction(std::array<model::SoundChoice, model::sound_events>& sounds, const RowListOutput& out);
// Space turns the browser on or off.
void browsers_reaction(std::vector<model::NamedFlag>& browsers, const RowListOutput& out);
// What a headed list tells its page.
struct HeadedListFlags {
    bool activated = false;  // double-click or Enter
    bool remove = false;     // Delete
};
HeadedListFlags headed_list_flags(std::size_t rows, const RowListOutput& out);
}  // namespace options

}  // namespace harvel::ui::dialog_tables
