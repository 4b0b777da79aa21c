#pragma once
// Where a torrent's pieces are painted: the pieces bar's 511 columns as
// runs of had and not-had columns, and the Pieces page's grid of at most
// 923 cells, each had, partly had or missing. Any number of pieces comes
// down to those few. Pure, tested without a display.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace harvel::ui::progress {

inline constexpr std::size_t grid_cells = 923;
inline constexpr std::size_t grid_columns = 71;

enum class PieceState : std::uint8_t { missing, partial, have };

// The pieces of part `index` of `parts` over `count` pieces:
// [⌊count·index/parts⌋, max(⌊count·(index+1)/parts⌋, that + 1)), capped at
// `count`, so with fewer pieces than parts every part still has one.
struct PieceSpan {
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(const PieceSpan&) const = default;
};
PieceSpan piece_span(std::size_t count, std::size_t parts, std::size_t index);

// Had when every piece of the span is (one byte per piece, 1 = had).
PieceState span_state(std::span<const std::uint8_t> pieces, PieceSpan span);

// Neighbouring bar columns of one state, first and last column.
struct PieceRun {
    int from = 0;
    int to = 0;
    bool have = false;
    bool operator==(const PieceRun&) const = default;
};
// A column is had only when all its pieces are; no pieces: one run of
// nothing had.
std::vector<PieceRun> piece_bar_runs(std::span<const std::uint8_t> pieces);

// min(pieces, 923) cells in order.
std::vector<PieceState> piece_grid(std::span<const std::uint8_t> pieces);

std::size_t pieces_had(std::span<const std::uint8_t> pieces);

}  // namespace harvel::ui::progress
