/*
 * Goes through an opened reader's entries in archive order and gives each to the context as a
 * folder, a file or a name left out. The first failure, libarchive's or the context's, ends the
 * walk, and what earlier entries wrote is not undone here. The reader is borrowed, and its
 * position is shared with the `ArchiveEntryData` made for a file, so an entry's data can be read
 * only until the next header is asked for.
 */
#include "extract/single/archive_walk.h"

#include <archive_entry.h>

#include "extract/single/archive_stream.h"
#include "i18n/text_pieces.h"

namespace harvel::extract {

std::expected<void, ExtractError> walk_archive(archive* reader, ExtractContext& context, const WalkRules& rules) {
    for (;;) {
        archive_entry* entry = nullptr;
        const int next = libarchive()->archive_read_next_header(reader, &entry);
        if (next == ARCHIVE_EOF) return {};
        // A warning (an odd header field) still gives a usable entry.
        if (next != ARCHIVE_OK && next != ARCHIVE_WARN) return std::unexpected(archive_error_outcome(reader));
        // Asked before the name is looked at, so an encrypted entry goes to 7-Zip even when its
        // name is not UTF-8.
        if (rules.encrypted_needs_seven_zip && libarchive()->archive_entry_is_encrypted(entry))
            return std::unexpected(ExtractError{ExtractError::NeedsSevenZip{}});
        const char* raw_name = libarchive()->archive_entry_pathname(entry);
        const std::string_view name = raw_name != nullptr ? raw_name : "";
        if (!i18n::is_utf8(name)) return std::unexpected(ExtractError::damaged("an entry's name is not UTF-8"));
        const mode_t type = libarchive()->archive_entry_filetype(entry);
        // The type alone does not settle it: a regular type with a hard link target or a sparse
        // map is left out too.
        const bool plain_file = type == AE_IFREG && libarchive()->archive_entry_hardlink(entry) == nullptr &&
                                libarchive()->archive_entry_sparse_count(entry) == 0;
        std::expected<void, ExtractError> done;
        if (type == AE_IFDIR) {
            done = context.make_folder_entry(name);
        } else if (plain_file) {
            ArchiveEntryData data(reader);
            // Zero is a real size, so a size the header does not give is passed as no value.
            const auto size = libarchive()->archive_entry_size_is_set(entry) != 0
                                  ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(libarchive()->archive_entry_size(entry)))
                                  : std::nullopt;
            done = context.write_entry({name, size, static_cast<std::uint32_t>(libarchive()->archive_entry_perm(entry))}, data);
        } else {
            context.leave_out(name, link_or_device);
        }
        if (!done) return done;
    }
}

}  // namespace harvel::extract
