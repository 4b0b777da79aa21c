/*
 * Resolves the source path to a list of files with their sizes, reads them end to end through one
 * piece-sized buffer, hands each piece's SHA-1 to libtorrent and bencodes the result. Storage and
 * hasher go through the same list in the same order, which keeps each hash on the bytes the
 * metainfo says it covers. Failures travel as MakeFailure values, and an exception thrown while
 * the torrent is built is turned into one.
 */
#include "torrent/create/torrent_making.h"

#include <fcntl.h>
#include <unistd.h>

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/file_storage.hpp>
#include <libtorrent/hasher.hpp>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>


namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;

// The path as the messages show it: in double quotes, `"` and `\` escaped.
std::string quoted(const fs::path& path) {
    std::string text = "\"";
    for (const char c : path.string()) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

MakeFailure failure(std::string what, const fs::path& path, std::optional<std::string> cause = std::nullopt) {
    return {what + " " + quoted(path), std::move(cause)};
}

// "dir/" and "dir/." share "dir"; "/", "." and anything ending in ".." have
// no name to give the torrent.
std::optional<fs::path> named_path(const fs::path& path) {
    fs::path trimmed = path;
    // has_relative_path stops the loop at "/", which is its own parent. "." shrinks to an empty
    // path, which the check below refuses.
    while (!trimmed.empty() && (!trimmed.has_filename() || trimmed.filename() == ".") && trimmed.has_relative_path()) {
        trimmed = trimmed.parent_path();
    }
    if (!trimmed.has_filename() || trimmed.filename() == "." || trimmed.filename() == "..") return std::nullopt;
    return trimmed;
}

struct SourceFile {
    fs::path inside;  // relative to the torrent's root, the name first
    fs::path full;
    // As found when listing; the hasher reads exactly this many bytes.
    std::uint64_t size = 0;
};

// Regular files (links followed) in byte order of their paths, so that one
// folder always gives one torrent.
std::expected<std::vector<SourceFile>, MakeFailure> walk_folder(const fs::path& root) {
    std::vector<SourceFile> files;
    std::error_code error;
    // With no options set the walk does not descend into linked folders, so a link to a parent
    // can't make it endless.
    fs::recursive_directory_iterator walk(root, fs::directory_options::none, error);
    if (error) return std::unexpected(failure("error walking", root, error.message()));
    for (const fs::recursive_directory_iterator end; walk != end;) {
        const fs::directory_entry& entry = *walk;
        // A copy, because the error message below needs the path after `increment` has moved the
        // iterator on.
        const fs::path at = entry.path();
        std::error_code kind_error;
        const bool folder = entry.is_directory(kind_error);
        if (!folder && entry.is_regular_file(kind_error)) {
            std::error_code size_error;
            const std::uintmax_t size = entry.file_size(size_error);
            if (size_error) return std::unexpected(failure("error reading", at, size_error.message()));
            // For root "/a/dir" the file "/a/dir/sub/x" becomes "dir/sub/x".
            files.push_back({root.filename() / at.lexically_relative(root), at, size});
        }
        walk.increment(error);
        // A failed `increment` leaves the iterator at the end, so without this check a walk cut
        // short would pass for a complete one.
        if (error) return std::unexpected(failure("error walking", folder ? at : at.parent_path(), error.message()));
    }
    std::ranges::sort(files, {}, [](const SourceFile& file) { return file.inside.generic_string(); });
    return files;
}

std::expected<std::vector<SourceFile>, MakeFailure> source_files(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        // A missing path may be told by the status alone, so the cause text is supplied here.
        if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::unexpected(MakeFailure{"path " + quoted(path) + " doesn't exist", error.message()});
    }
    const auto named = named_path(path);
    if (!named) return std::unexpected(MakeFailure{"cannot determine basename of " + quoted(path), std::nullopt});
    if (fs::is_directory(status)) return walk_folder(*named);
    const std::uintmax_t size = fs::file_size(*named, error);
    if (error) return std::unexpected(failure("error reading", *named, error.message()));
    return std::vector<SourceFile>{{named->filename(), *named, size}};
}

// Reads the files end to end as one stream cut into pieces.
class PieceHasher {
public:
    PieceHasher(lt::create_torrent& made, std::uint32_t piece_length) : made_(made), piece_(piece_length) {}

    // Reads the listed size and no more, so bytes appended since then are left out. A tail that
    // doesn't fill a piece stays in the buffer, and the next file carries on behind it.
    std::optional<MakeFailure> add(const SourceFile& file) {
        const int handle = ::open(file.full.c_str(), O_RDONLY | O_CLOEXEC);
        if (handle < 0) return failure("error reading", file.full, std::generic_category().message(errno));
        // Read errors are kept here rather than returned at once, so that the handle is closed
        // first.
        std::optional<MakeFailure> failed;
        std::uint64_t left = file.size;
        while (left > 0 && !failed) {
            // Bounded by the buffer and by the file: 3 MiB read into an empty buffer finish one 2
            // MiB piece and leave 1 MiB waiting.
            const std::size_t room = std::min<std::uint64_t>(piece_.size() - filled_, left);
            const ssize_t got = ::read(handle, piece_.data() + filled_, room);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                failed = failure("error reading", file.full, std::generic_category().message(errno));
            } else if (got == 0) {
                // Going on would move every later file's bytes away from the offsets the metainfo
                // gives them.
                failed = failure("error reading", file.full, "the file got shorter while it was read");
            } else {
                filled_ += static_cast<std::size_t>(got);
                left -= static_cast<std::uint64_t>(got);
                if (filled_ == piece_.size()) finish_piece();
            }
        }
        ::close(handle);
        return failed;
    }

    // Call once, after the last file: it hashes the shorter last piece. When the total is an exact
    // multiple of the piece length nothing is left, and no empty piece is added.
    void finish() {
        if (filled_ > 0) finish_piece();
    }

private:
    void finish_piece() {
        lt::hasher hash(piece_.data(), static_cast<int>(filled_));
        made_.set_hash(lt::piece_index_t(next_++), hash.final());
        filled_ = 0;
    }

    // Borrowed, so it must outlive the hasher.
    lt::create_torrent& made_;
    std::vector<char> piece_;
    std::size_t filled_ = 0;
    int next_ = 0;
};

std::string hex_of(const lt::sha1_hash& hash) {
    std::ostringstream text;
    text << hash;
    return text.str();
}

}  // namespace

std::expected<MadeTorrent, MakeFailure> make_torrent(const std::filesystem::path& path) {
    auto files = source_files(path);
    if (!files) return std::unexpected(std::move(files.error()));
    // The engine would refuse it with words about v2 file trees.
    if (std::ranges::all_of(*files, [](const SourceFile& file) { return file.size == 0; })) {
        // all_of holds for an empty list too, so a folder without regular files also ends here.
        return std::unexpected(
            MakeFailure{"nothing to share in " + quoted(path) + ": a torrent needs at least one byte", std::nullopt});
    }
    try {
        lt::file_storage storage;
        for (const SourceFile& file : *files) {
            storage.add_file(file.inside.string(), static_cast<std::int64_t>(file.size));
        }
        lt::create_torrent made(storage, static_cast<int>(made_piece_length), lt::create_torrent::v1_only);
        PieceHasher hasher(made, made_piece_length);
        for (const SourceFile& file : *files) {
            if (auto failed = hasher.add(file)) return std::unexpected(std::move(*failed));
        }
        hasher.finish();
        // Comes after `finish`, since the metainfo holds the hash of every piece.
        const lt::entry metainfo = made.generate();
        std::string bytes;
        lt::bencode(std::back_inserter(bytes), metainfo);
        std::string info;
        // The info hash is the SHA-1 of the bencoded info dictionary alone. Bencoding has one form
        // for a given entry, so these bytes equal those inside `bytes`.
        lt::bencode(std::back_inserter(info), metainfo["info"]);
        return MadeTorrent{std::move(bytes), hex_of(lt::hasher(info).final())};
    } catch (const std::exception& error) {
        return std::unexpected(MakeFailure{error.what(), std::nullopt});
    }
}

}  // namespace harvel::torrent
