#include "extract/single/tar_reader.h"

#include <archive_entry.h>

#include "extract/single/archive_stream.h"
#include "extract/single/archive_walk.h"
#include "i18n/text_pieces.h"

namespace harvel::extract {
namespace {

void add_filter(archive* reader, ArchiveKind kind) {
    if (kind == ArchiveKind::TarGz || kind == ArchiveKind::Gz) archive_read_support_filter_gzip(reader);
    if (kind == ArchiveKind::TarXz || kind == ArchiveKind::Xz) archive_read_support_filter_xz(reader);
}

// Opens the file under the kind's decoder; an archive that cannot be
// opened is the disk's fault, one the decoder refuses is damaged.
std::expected<ArchiveReader, ExtractError> open_reader(const std::filesystem::path& path, ArchiveReader reader) {
    if (archive_read_open_filename(reader.get(), path.c_str(), archive_read_block) != ARCHIVE_OK) {
        if (const int code = archive_errno(reader.get()); is_system_error(code))
            return std::unexpected(ExtractError::io(code));
        return std::unexpected(archive_error_outcome(reader.get()));
    }
    return reader;
}

class NoData : public EntryData {
public:
    std::expected<std::size_t, ReadFailure> read(std::span<char>) override { return 0; }
};

}  // namespace

std::expected<void, ExtractError> extract_tar(const std::filesystem::path& path, ArchiveKind kind,
                                              ExtractContext& context) {
    ArchiveReader reader(archive_read_new());
    add_filter(reader.get(), kind);
    archive_read_support_format_tar(reader.get());
    // A tar.gz that holds nothing at all is an empty archive, not damage.
    archive_read_support_format_empty(reader.get());
    auto opened = open_reader(path, std::move(reader));
    if (!opened) return std::unexpected(opened.error());
    return walk_archive(opened->get(), context, {});
}

std::string single_output_name(const std::filesystem::path& archive) {
    const std::string name = file_name_text(archive);
    const std::string lower = i18n::ascii_lower(name);
    for (std::string_view tail : {".gz", ".xz"}) {
        if (lower.ends_with(tail) && lower.size() > tail.size()) return name.substr(0, name.size() - tail.size());
    }
    return name + ".out";
}

std::expected<void, ExtractError> extract_single(const std::filesystem::path& path, ArchiveKind kind,
                                                 ExtractContext& context) {
    ArchiveReader reader(archive_read_new());
    add_filter(reader.get(), kind);
    archive_read_support_format_raw(reader.get());
    archive_read_support_format_empty(reader.get());
    auto opened = open_reader(path, std::move(reader));
    if (!opened) return std::unexpected(opened.error());
    archive_entry* entry = nullptr;
    const int next = archive_read_next_header(opened->get(), &entry);
    const std::string name = single_output_name(path);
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
