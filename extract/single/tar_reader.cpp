/*
 * Reads tar archives and single compressed files into the extraction's context. Gzip goes through
 * `GzipStream`, either feeding libarchive's tar reader by callback or, for a single file, straight
 * to the context; xz is decoded by libarchive's own filter. Tar entries are then handled by
 * `walk_archive`, whereas a single file becomes one entry named after the archive. Formats and
 * filters have to be enabled on a reader before it is opened, so each path sets them up first.
 */
#include "extract/single/tar_reader.h"

#include <archive_entry.h>

#include "extract/single/archive_stream.h"
#include "extract/single/archive_walk.h"
#include "extract/single/gzip_stream.h"
#include "i18n/text_pieces.h"

namespace harvel::extract {
namespace {

// Adds nothing for other kinds, so a plain tar is read without a decoder.
void add_filter(archive* reader, ArchiveKind kind) {
    if (kind == ArchiveKind::TarXz || kind == ArchiveKind::Xz) libarchive()->archive_read_support_filter_xz(reader);
}

// The tar reader over our gzip decoder: libarchive asks for blocks.
struct GzipFeed {
    // Owned here because libarchive gets only a raw pointer to the feed.
    std::unique_ptr<GzipStream> stream;
    // libarchive reads from this block after the callback returns, so it lives in the feed and is
    // overwritten only by the next call.
    std::vector<char> block = std::vector<char>(65536);
};

la_ssize_t read_gzip_block(archive* reader, void* state, const void** buffer) {
    auto& feed = *static_cast<GzipFeed*>(state);
    for (;;) {
        auto got = feed.stream->read(feed.block);
        if (got) {
            *buffer = feed.block.data();
            // A count of 0 tells libarchive that the data has ended; `GzipStream::read` gives it
            // for this non-empty block only once the whole file is decoded.
            return static_cast<la_ssize_t>(*got);
        }
        if (got.error().kind == ReadFailure::Kind::Interrupted) continue;
        if (got.error().kind == ReadFailure::Kind::Io) {
            // The number set here is the one `ArchiveEntryData::read` later asks for: an EIO from
            // the file comes out as `Io`, while EILSEQ below comes out as `InvalidData`.
            libarchive()->archive_set_error(reader, got.error().code.value(), "%s", got.error().code.message().c_str());
        } else {
            // libarchive's own number for a damaged archive.
            libarchive()->archive_set_error(reader, EILSEQ, "%s", got.error().text.c_str());
        }
        return -1;
    }
}

std::expected<void, ExtractError> extract_tar_gz(const std::filesystem::path& path, ExtractContext& context) {
    auto stream = GzipStream::open(path);
    if (!stream) return std::unexpected(stream.error());
    // Declared before `reader` so that it is destroyed after it: the reader holds the feed's
    // address for as long as it is open.
    GzipFeed feed{std::move(*stream)};
    auto made = new_archive_reader();
    if (!made) return std::unexpected(made.error());
    ArchiveReader reader = std::move(*made);
    libarchive()->archive_read_support_format_tar(reader.get());
    libarchive()->archive_read_support_format_empty(reader.get());
    if (libarchive()->archive_read_open(reader.get(), &feed, nullptr, read_gzip_block, nullptr) != ARCHIVE_OK)
        return std::unexpected(archive_error_outcome(reader.get()));
    return walk_archive(reader.get(), context, {});
}

// Opens the file under the kind's decoder; an archive that cannot be
// opened is the disk's fault, one the decoder refuses is damaged.
std::expected<ArchiveReader, ExtractError> open_reader(const std::filesystem::path& path, ArchiveReader reader) {
    if (libarchive()->archive_read_open_filename(reader.get(), path.c_str(), archive_read_block) != ARCHIVE_OK) {
        // System errors are picked out before `archive_error_outcome`, which would call any but
        // ENOENT and EACCES damage.
        if (const int code = libarchive()->archive_errno(reader.get()); is_system_error(code))
            return std::unexpected(ExtractError::io(code));
        return std::unexpected(archive_error_outcome(reader.get()));
    }
    return reader;
}

// Data that ends at once, for an entry with no content.
class NoData : public EntryData {
public:
    std::expected<std::size_t, ReadFailure> read(std::span<char>) override { return 0; }
};

}  // namespace

std::expected<void, ExtractError> extract_tar(const std::filesystem::path& path, ArchiveKind kind,
                                              ExtractContext& context) {
    // Handled apart so that `GzipStream` checks each member's CRC-32 and length.
    if (kind == ArchiveKind::TarGz) return extract_tar_gz(path, context);
    auto made = new_archive_reader();
    if (!made) return std::unexpected(made.error());
    ArchiveReader reader = std::move(*made);
    add_filter(reader.get(), kind);
    libarchive()->archive_read_support_format_tar(reader.get());
    // A tar.gz that holds nothing at all is an empty archive, not damage.
    libarchive()->archive_read_support_format_empty(reader.get());
    // The handle moves in and comes back only on success; on failure it is freed inside, after its
    // error has been read.
    auto opened = open_reader(path, std::move(reader));
    if (!opened) return std::unexpected(opened.error());
    return walk_archive(opened->get(), context, {});
}

std::string single_output_name(const std::filesystem::path& archive) {
    const std::string name = file_name_text(archive);
    const std::string lower = i18n::ascii_lower(name);
    for (std::string_view tail : {".gz", ".xz"}) {
        // The ending is matched in lower case but cut from the original, so "REPORT.TXT.GZ" gives
        // "REPORT.TXT". One ending is removed, and a file named just ".gz" becomes ".gz.out"
        // rather than an empty name.
        if (lower.ends_with(tail) && lower.size() > tail.size()) return name.substr(0, name.size() - tail.size());
    }
    return name + ".out";
}

std::expected<void, ExtractError> extract_single(const std::filesystem::path& path, ArchiveKind kind,
                                                 ExtractContext& context) {
    const std::string name = single_output_name(path);
    // Needs no libarchive, so a single gzip file unpacks even when the library cannot be loaded.
    // Size and permissions are passed as unknown.
    if (kind == ArchiveKind::Gz) {
        auto stream = GzipStream::open(path);
        if (!stream) return std::unexpected(stream.error());
        return context.write_entry({name, std::nullopt, std::nullopt}, **stream);
    }
    auto made = new_archive_reader();
    if (!made) return std::unexpected(made.error());
    ArchiveReader reader = std::move(*made);
    add_filter(reader.get(), kind);
    // The raw format presents the whole decoded stream as one entry. It does not accept an empty
    // stream, which is why the empty format is enabled beside it and the first header can already
    // be the end.
    libarchive()->archive_read_support_format_raw(reader.get());
    libarchive()->archive_read_support_format_empty(reader.get());
    auto opened = open_reader(path, std::move(reader));
    if (!opened) return std::unexpected(opened.error());
    archive_entry* entry = nullptr;
    const int next = libarchive()->archive_read_next_header(opened->get(), &entry);
    if (next == ARCHIVE_EOF) {
        // Nothing decoded: the one file is empty.
        NoData empty;
        return context.write_entry({name, std::nullopt, std::nullopt}, empty);
    }
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) return std::unexpected(archive_error_outcome(opened->get()));
    ArchiveEntryData data(opened->get());
    return context.write_entry({name, std::nullopt, std::nullopt}, data);
}

}  // namespace harvel::extract
