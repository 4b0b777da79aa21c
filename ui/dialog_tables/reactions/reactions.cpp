// The dialogs' reactions to their tables; see reactions.h.

#include "ui/dialog_tables/reactions/reactions.h"

#include <algorithm>

#include "i18n/tr.h"

namespace harvel::ui::dialog_tables {

namespace {

// The reported row when it lies inside the list.
std::optional<std::size_t> in_list(std::optional<std::uint64_t> row, std::size_t rows) {
    // Compared before the cast, so the narrowed index is exact. With 3 rows, row 2 passes and row
    // 3 gives none; an empty list gives none for every row.
    if (!row || *row >= rows) return std::nullopt;
    return static_cast<std::size_t>(*row);
}

// After row `removed` went: the same row, limited to the new last; none
// when the list is empty now.
std::optional<std::uint64_t> after_removal(std::size_t removed, std::size_t rows_left) {
    // Must come before the subtraction, which would wrap at zero.
    if (rows_left == 0) return std::nullopt;
    // Removing the last of 3 rows gives min(2, 1), so row 1 is selected; removing row 0 keeps 0,
    // now the row that followed it.
    return std::min<std::uint64_t>(removed, rows_left - 1);
}

}  // namespace

namespace torrentdlg {

// Writes the list's events over the slots the caller passed in, then applies at most one fold and
// one check change. Rows are positions in `listed`, whose values are indexes into the tree.
void tree_reaction(model::FileTree& tree, const std::vector<std::size_t>& listed, const RowListState& state,
                   const RowListOutput& out, ArrowKeys keys, TreeSlots slots) {
    const auto node_of = [&](std::optional<std::uint64_t> row) -> std::optional<std::size_t> {
        const auto at = in_list(row, listed.size());
        // A listed index past the tree's end counts as no row.
        if (!at || listed[*at] >= tree.size()) return std::nullopt;
        return listed[*at];
    };
    const auto is_folder = [&](std::size_t node) { return tree[node].kind == model::FileNodeKind::Folder; };
    // A double click folds or unfolds a folder but toggles the check of a file.
    if (const auto node = node_of(out.double_clicked)) (is_folder(*node) ? slots.arrow : slots.check) = *node;
    if (const auto node = node_of(out.space_pressed)) slots.check = *node;
    if (out.focused) {
        if (const auto node = node_of(state.selected); node && is_folder(*node)) {
            const bool open = tree[*node].expanded;
            // The slot is a toggle, so it is set only when the key would change something: Right
            // on a closed folder, Left on an open one.
            if ((keys.right && !open) || (keys.left && open)) slots.arrow = *node;
        }
    }
    if (slots.arrow && *slots.arrow < tree.size()) tree[*slots.arrow].expanded = !tree[*slots.arrow].expanded;
    if (slots.check && *slots.check < tree.size()) {
        // Anything short of fully checked becomes wholly wanted; only a fully checked node is
        // cleared.
        const bool all = model::node_check_state(tree, *slots.check) == model::CheckState::Checked;
        model::set_files_wanted(tree, *slots.check, !all);
    }
}

}  // namespace torrentdlg

namespace rssdlg {

// The articles list belongs to the selected feed, so a new selection or a removal drops its
// selection and scroll position and keeps only its label.
void feeds_reaction(model::rss::Store& store, RowListState& feeds, RowListState& articles,
                    const RowListOutput& out) {
    const auto fresh_articles = [&articles] {
        articles = RowListState{.selected = std::nullopt, .label = articles.label, .top = 0, .wheel_rest = 0,
                                .reveal = false};
    };
    if (out.selected) fresh_articles();
    const auto row = in_list(out.delete_pressed, store.feeds.size());
    if (!row) return;
    store.remove_feed(store.feeds[*row].id);
    // Needs the count left after the removal, so it follows remove_feed.
    feeds.selected = after_removal(*row, store.feeds.size());
    // The row now shows another feed, or none.
    fresh_articles();
}

// The row's button goes before a double click, and that before Enter. The first one present
// decides: if its row has no torrent, the others are not tried.
std::optional<std::string> article_to_download(const std::vector<model::rss::Article>& articles,
                                               std::optional<std::uint64_t> button_row, const RowListOutput& out) {
    std::optional<std::uint64_t> row = button_row;
    if (!row) row = out.double_clicked;
    if (!row) row = out.enter_pressed;
    const auto at = in_list(row, articles.size());
    if (!at || articles[*at].torrent.empty()) return std::nullopt;
    return articles[*at].torrent;
}

void rule_feeds_reaction(model::rss::Rule& rule, const std::vector<std::uint64_t>& feed_ids,
                         std::optional<std::uint64_t> toggled) {
    if (const auto at = in_list(toggled, feed_ids.size())) {
        // A feed id already in the rule is taken out, otherwise it is added at the end.
        const auto found = std::ranges::find(rule.feeds, feed_ids[*at]);
        if (found != rule.feeds.end())
            rule.feeds.erase(found);
        else
            rule.feeds.push_back(feed_ids[*at]);
    }
    // Runs without a toggle too. The mark survives only while the rule is off and names no feed,
    // which is the one state where rule_feeds_note words it.
    if (rule.enabled || !rule.feeds.empty()) rule.feeds_gone = false;
}

std::string rule_feeds_note(const model::rss::Rule& rule) {
    if (!rule.feeds.empty()) return {};
    if (!rule.enabled && rule.feeds_gone) return i18n::tr("Off: the feeds it watched were removed.");
    return i18n::tr("None ticked: every feed.");
}

void rules_reaction(model::rss::Store& store, RowListState& rules, const RowListOutput& out) {
    const auto row = in_list(out.delete_pressed, store.rules.size());
    if (!row) return;
    store.rules.erase(store.rules.begin() + static_cast<std::ptrdiff_t>(*row));
    // The count is read after the erase, as after_removal expects.
    rules.selected = after_removal(*row, store.rules.size());
}

std::string matches_heading(std::size_t rows) {
    // Feeds download torrents only: the rows are the matching articles
    // that link one.
    return i18n::tr_n(rows, "Matches {n} article with a torrent now (it adds new ones only):",
                      "Matches {n} articles with a torrent now (it adds new ones only):");
}

}  // namespace rssdlg

namespace grabber {

using model::grabber::GrabberRow;
using model::grabber::GrabberRowKind;

// Merges the list's events into the caller's slots, applies them to the state and returns only
// those whose index was in range.
GrabberSlots links_reaction(GrabberState& state, model::grabber::RowsAt rows, const RowListOutput& out,
                            ArrowKeys keys, GrabberSlots slots) {
    const auto row_at = [&](std::optional<std::uint64_t> row) -> std::optional<GrabberRow> {
        const auto at = in_list(row, rows.size());
        if (!at) return std::nullopt;
        const GrabberRow r = rows[*at];
        const std::size_t limit = r.kind == GrabberRowKind::Package ? state.packages.size() : state.links.size();
        if (r.index >= limit) return std::nullopt;
        // A link whose package is out of range counts as no row, so the package index taken from a
        // link below is usable.
        if (r.kind == GrabberRowKind::Link && state.links[r.index].package >= state.packages.size()) return std::nullopt;
        return r;
    };
    // Space goes before a double click when both come in one frame.
    const std::optional<std::uint64_t> taken = out.space_pressed ? out.space_pressed : out.double_clicked;
    if (const auto r = row_at(taken)) {
        // On a package a double click folds it, while Space alone changes the checks of its links.
        if (r->kind == GrabberRowKind::Link)
            slots.link_clicked = r->index;
        else if (out.double_clicked == taken)
            slots.arrow_clicked = r->index;
        else
            slots.package_clicked = r->index;
    }
    const auto selected = row_at(state.table.selected);
    // Without a usable selection the current package stays as it was.
    if (selected) {
        state.current_package =
            selected->kind == GrabberRowKind::Link ? state.links[selected->index].package : selected->index;
    }
    if (out.focused && selected && selected->kind == GrabberRowKind::Package) {
        const bool open = state.packages[selected->index].expanded;
        // Overrides an arrow click from the same frame, and only when the key changes the fold.
        if ((keys.right && !open) || (keys.left && open)) slots.arrow_clicked = selected->index;
    }
    GrabberSlots applied;
    if (slots.arrow_clicked && *slots.arrow_clicked < state.packages.size()) {
        state.packages[*slots.arrow_clicked].expanded = !state.packages[*slots.arrow_clicked].expanded;
        applied.arrow_clicked = slots.arrow_clicked;
    }
    if (slots.package_clicked && *slots.package_clicked < state.packages.size()) {
        applied.package_clicked = slots.package_clicked;
        const std::size_t p = *slots.package_clicked;
        const auto visible_here = [&](const model::grabber::GrabberLink& link) {
            return link.package == p && model::grabber::link_visible(link, state.hide_web_pages);
        };
        // Worked out before the loop changes any check. With two of three visible links checked,
        // all three become checked; the next click clears all three. Hidden links keep their
        // check.
        const bool any_unchecked =
            std::ranges::any_of(state.links, [&](const auto& link) { return visible_here(link) && !link.checked; });
        for (auto& link : state.links) {
            if (visible_here(link)) link.checked = any_unchecked;
        }
    }
    if (slots.link_clicked && *slots.link_clicked < state.links.size()) {
        state.links[*slots.link_clicked].checked = !state.links[*slots.link_clicked].checked;
        applied.link_clicked = slots.link_clicked;
    }
    return applied;
}

}  // namespace grabber

namespace videodlg {

// A selection reported by the list goes first; after a move by typing the row is read from the
// list's state instead. With neither, or a row out of range, the choice stays.
void formats_reaction(std::optional<std::size_t>& chosen, std::size_t rows, const RowListState& state,
                      const RowListOutput& out, bool typed_moved) {
    if (const auto row = in_list(out.selected, rows)) {
        chosen = *row;
    } else if (typed_moved) {
        if (const auto typed = in_list(state.selected, rows)) chosen = *typed;
    }
}

void playlist_reaction(std::vector<model::video::PlaylistEntry>& entries, std::size_t& chosen_count,
                       const RowListOutput& out, std::optional<std::uint64_t> toggled) {
    std::optional<std::uint64_t> row = out.space_pressed;
    if (!row) row = out.double_clicked;
    if (!row) row = toggled;
    const auto at = in_list(row, entries.size());
    // An unavailable entry can't be toggled, so it never changes the count.
    if (!at || entries[*at].unavailable) return;
    model::video::PlaylistEntry& entry = entries[*at];
    entry.checked = !entry.checked;
    // The count is kept in step here rather than recounted, so it must match the entries on the
    // way in. It stops at zero because it is unsigned and would wrap.
    if (entry.checked)
        ++chosen_count;
    else if (chosen_count > 0)
        --chosen_count;
}

}  // namespace videodlg

namespace scheduler {

// Only names the row; the removal is left to the caller.
std::optional<std::size_t> queue_file_to_remove(std::size_t rows, const RowListOutput& out) {
    return in_list(out.delete_pressed, rows);
}

void queue_tree_reaction(std::optional<std::size_t>& current, std::size_t queues, const RowListOutput& out,
                         const RowListState& state, bool typed_moved) {
    // With 3 queues there are 4 rows, and a current of 3, equal to the queue count, means the
    // limits row.
    const std::size_t rows = queues + 1;  // the queues, then "Download limits"
    if (const auto row = in_list(out.selected, rows)) {
        current = *row;
    } else if (typed_moved) {
        if (const auto typed = in_list(state.selected, rows)) current = *typed;
    }
}

}  // namespace scheduler

namespace options {

// Changes the table for Space and Delete; the result says only that a row was double-clicked or
// entered, and leaves acting on it to the caller.
bool sounds_reaction(std::array<model::SoundChoice, model::sound_events>& sounds, const RowListOutput& out) {
    if (const auto row = in_list(out.space_pressed, sounds.size())) {
        std::get<0>(sounds[*row]) = !std::get<0>(sounds[*row]);
    }
    // Comes after Space, so with both on one row the sound ends up off and its text empty.
    if (const auto row = in_list(out.delete_pressed, sounds.size())) sounds[*row] = {false, std::string()};
    return in_list(out.double_clicked, sounds.size()) || in_list(out.enter_pressed, sounds.size());
}

void browsers_reaction(std::vector<model::NamedFlag>& browsers, const RowListOutput& out) {
    if (const auto row = in_list(out.space_pressed, browsers.size())) {
        std::get<1>(browsers[*row]) = !std::get<1>(browsers[*row]);
    }
}

// Tells that a valid row was activated or is to be removed, not which one; events outside the list
// count as none.
HeadedListFlags headed_list_flags(std::size_t rows, const RowListOutput& out) {
    return HeadedListFlags{
        .activated = in_list(out.double_clicked, rows).has_value() || in_list(out.enter_pressed, rows).has_value(),
        .remove = in_list(out.delete_pressed, rows).has_value()};
}

}  // namespace options

}  // namespace harvel::ui::dialog_tables
