#pragma once
// Where a stream's pieces live while it downloads: "{dest}.qrv.pieces/"
// beside the destination, one file per piece named by its number
// (000000, 000001, ...), and "stream", the record of the stream they
// belong to. A piece file that exists is a whole piece of the recorded
// stream; the join makes the destination of them through its part file.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace harvel::tools::pieces {

inline constexpr std::string_view pieces_suffix = ".qrv.pieces";

std::filesystem::path pieces_folder_for(const std::filesystem::path& destination);
std::filesystem::path piece_file_path(const std::filesystem::path& folder, std::uint64_t index);

// Pieces mode (no paths: numbered files in the folder) or files mode (piece
// i at paths[i]).
struct PiecesLayout {
    std::filesystem::path folder;
    std::optional<std::vector<std::filesystem::path>> paths;
};
// In files mode `index` must be below the number of paths.
std::filesystem::path piece_target_path(const PiecesLayout& layout, std::uint64_t index);

// Creates the folder and its missing parents; the folder itself is made
// 0700, since the pieces are the user's data before they are joined.
std::expected<void, std::error_code> make_pieces_folder(const std::filesystem::path& folder);

// What a folder's pieces are pieces of: the stream's address (its
// playlist) and how many pieces it has.
struct PiecesStream {
    std::string address;
    std::uint64_t count = 0;

    bool operator==(const PiecesStream&) const = default;
};

// The stream the folder's record names; none without a whole record.
std::optional<PiecesStream> recorded_stream(const std::filesystem::path& folder);

// Makes the folder the given stream's: when its record names another
// stream, or there is none, every piece in it is removed first (they are
// another stream's, or nobody knows whose), then the record is written.
// True when something was removed.
std::expected<bool, std::error_code> claim_pieces_folder(const std::filesystem::path& folder,
                                                         const PiecesStream& stream);

// Copies pieces 0..count-1 in order into the destination's part file, makes
// it durable (fdatasync), renames it onto the destination (replacing an
// older file) and removes the folder. The bytes written, or the first
// error, which leaves the folder whole for another try.
std::expected<std::uint64_t, std::error_code> join_pieces(const std::filesystem::path& folder, std::uint64_t count,
                                                          const std::filesystem::path& destination);

}  // namespace harvel::tools::pieces
