/*
 * Shrinks a torrent's list of per-piece bytes to a bar of columns or a grid of cells. piece_span
 * picks the pieces that one column or cell stands for, and span_state sums them up. A byte of 1
 * counts as had, any other value as not.
 */
#include "ui/progress/torrent_pages/piece_ranges.h"

#include <algorithm>

#include "ui/progress/details/segment_columns.h"

namespace harvel::ui::progress {

// parts must not be 0. The end is exclusive: 10 pieces in 4 parts give 0-2, 2-5, 5-7 and 7-10.
// With 2 pieces in 4 parts, spans widen to one piece and repeat: 0-1, 0-1, 1-2, 1-2.
PieceSpan piece_span(std::size_t count, std::size_t parts, std::size_t index) {
    const auto at = [&](std::size_t i) {
        // 128 bits keep count * i from overflowing.
        return static_cast<std::size_t>(static_cast<unsigned __int128>(count) * i / parts);
    };
    const std::size_t from = at(index);
    return {std::min(from, count), std::min(std::max(at(index + 1), from + 1), count)};
}

PieceState span_state(std::span<const std::uint8_t> pieces, PieceSpan span) {
    if (span.from >= span.to) return PieceState::missing;
    const auto range = pieces.subspan(span.from, span.to - span.from);
    const auto had = static_cast<std::size_t>(std::count(range.begin(), range.end(), std::uint8_t{1}));
    if (had == range.size()) return PieceState::have;
    return had == 0 ? PieceState::missing : PieceState::partial;
}

std::vector<PieceRun> piece_bar_runs(std::span<const std::uint8_t> pieces) {
    std::vector<PieceRun> runs;
    for (int column = 0; column < map_columns; ++column) {
        const bool have =
            !pieces.empty() &&
            span_state(pieces, piece_span(pieces.size(), map_columns, static_cast<std::size_t>(column))) ==
                PieceState::have;
        // Both ends of a run are inclusive, and a partial column counts as not had.
        if (!runs.empty() && runs.back().have == have) {
            runs.back().to = column;
        } else {
            runs.push_back({column, column, have});
        }
    }
    return runs;
}

std::vector<PieceState> piece_grid(std::span<const std::uint8_t> pieces) {
    // No more cells than pieces, so no piece fills two cells; an empty list gives an empty grid.
    const std::size_t cells = std::min(pieces.size(), grid_cells);
    std::vector<PieceState> grid;
    grid.reserve(cells);
    for (std::size_t i = 0; i < cells; ++i) grid.push_back(span_state(pieces, piece_span(pieces.size(), cells, i)));
    return grid;
}

std::size_t pieces_had(std::span<const std::uint8_t> pieces) {
    return static_cast<std::size_t>(std::count(pieces.begin(), pieces.end(), std::uint8_t{1}));
}

}  // namespace harvel::ui::progress
