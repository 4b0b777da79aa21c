/*
 * Reads the package twice: a first pass over the headers refuses one that states too much, and a
 * second writes the entries into a staging folder inside the version's unpacking folder. Only
 * after a full unpack is the staging folder renamed to the store's name. Both passes use the same
 * byte and entry limits, and extraction errors become the text the caller gets. Removal of the
 * unpacking folder is tried before and after each run, whatever the outcome.
 */
#include "app/crashui/symbols_unpack.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "extract/safe/context.h"
#include "extract/safe/staging.h"
#include "extract/single/archive_stream.h"
#include "extract/single/archive_walk.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// `.build-id/ab/<rest>.debug` is three levels; room for a package that
// adds a folder or two around it.
constexpr std::uint64_t deepest_symbol_entry = 8;

std::string disk_text(std::error_code code) { return "disk: " + code.message(); }

// Uses GiB or MiB only when the value divides evenly, so the text is never rounded: 2 << 30 gives
// "2 GiB", 1536 << 20 is no whole GiB and gives "1536 MiB", and 1500 gives "1500 bytes".
std::string bytes_text(std::uint64_t bytes) {
    if (bytes >= (std::uint64_t{1} << 30) && bytes % (std::uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string unpack_error_text(const extract::ExtractError& error, const SymbolUnpackLimits& limits) {
    using E = extract::ExtractError;
    if (error.is<E::Io>()) return disk_text(error.as<E::Io>().code);
    if (error.is<E::TooLarge>())
        return "the symbols package unpacks to more than " + bytes_text(limits.max_bytes);
    if (error.is<E::TooManyEntries>())
        return "the symbols package holds more than " + std::to_string(limits.max_entries) + " entries";
    if (error.is<E::Damaged>()) return "the symbols package is damaged: " + error.as<E::Damaged>().message;
    return "the symbols package can't be unpacked";
}

std::expected<extract::ArchiveReader, extract::ExtractError> open_package(const fs::path& package) {
    auto made = extract::new_archive_reader();
    if (!made) return std::unexpected(made.error());
    extract::ArchiveReader reader = std::move(*made);
    // Zip is the only format switched on, so an archive of another kind ends in an error instead
    // of being read.
    extract::libarchive()->archive_read_support_format_zip(reader.get());
    if (extract::libarchive()->archive_read_open_filename(reader.get(), package.c_str(), extract::archive_read_block) != ARCHIVE_OK)
        return std::unexpected(extract::archive_error_outcome(reader.get()));
    return reader;
}

// The entries counted and their stated sizes added up, nothing decoded:
// a package over the limits is refused before a byte of it is written.
std::expected<void, extract::ExtractError> check_headers(const fs::path& package, const SymbolUnpackLimits& limits) {
    auto reader = open_package(package);
    if (!reader) return std::unexpected(reader.error());
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        const int next = extract::libarchive()->archive_read_next_header(reader->get(), &entry);
        if (next == ARCHIVE_EOF) return {};
        // A warning still leaves a usable entry, so it is counted like a good one.
        if (next != ARCHIVE_OK && next != ARCHIVE_WARN)
            return std::unexpected(extract::archive_error_outcome(reader->get()));
        // Counts first, then compares: with a limit of 10,000 the 10,000th entry passes and the
        // next is refused.
        if (++entries > limits.max_entries) return std::unexpected(extract::ExtractError{extract::ExtractError::TooManyEntries{}});
        // An entry with no stated size adds nothing here; only the second pass can count its
        // bytes.
        if (extract::libarchive()->archive_entry_size_is_set(entry) != 0 && extract::libarchive()->archive_entry_size(entry) > 0) {
            const auto size = static_cast<std::uint64_t>(extract::libarchive()->archive_entry_size(entry));
            // bytes never exceeds max_bytes, so the subtraction can't wrap. With 2 GiB allowed and
            // 1.5 GiB counted, an entry of 1 GiB is more than the 0.5 GiB left and is refused.
            if (size > limits.max_bytes - bytes)
                return std::unexpected(extract::ExtractError{extract::ExtractError::TooLarge{bytes + size, limits.max_bytes}});
            bytes += size;
        }
    }
}

std::expected<void, extract::ExtractError> unpack_into(const fs::path& package, const extract::StagingFolder& staging,
                                                       const SymbolUnpackLimits& limits) {
    // The reader of the header pass has run to the end and only moves forward, so the package is
    // opened again.
    auto reader = open_package(package);
    if (!reader) return std::unexpected(reader.error());
    extract::ExtractContext context(staging, {limits.max_bytes, limits.max_entries, deepest_symbol_entry}, nullptr);
    return extract::walk_archive(reader->get(), context, {});
}

// The unpacked folder in place of the store.
std::expected<void, std::string> put_in_place(extract::StagingFolder& staging, const fs::path& store) {
    std::error_code error;
    // A store that isn't there is no error. One that is must go first, since RENAME_NOREPLACE
    // fails on a target that exists.
    fs::remove_all(store, error);
    if (error) return std::unexpected(disk_text(error));
    if (::renameat2(AT_FDCWD, staging.path().c_str(), AT_FDCWD, store.c_str(), RENAME_NOREPLACE) != 0)
        return std::unexpected(disk_text({errno, std::generic_category()}));
    staging.forget();
    return {};
}

std::expected<void, std::string> unpack_through(const fs::path& package, const fs::path& unpacking,
                                                const fs::path& store, const SymbolUnpackLimits& limits) {
    if (auto checked = check_headers(package, limits); !checked)
        return std::unexpected(unpack_error_text(checked.error(), limits));
    auto staging = extract::make_staging_folder(unpacking);
    if (!staging) return std::unexpected(disk_text(staging.error()));
    if (auto unpacked = unpack_into(package, *staging, limits); !unpacked)
        return std::unexpected(unpack_error_text(unpacked.error(), limits));
    return put_in_place(*staging, store);
}

}  // namespace

std::expected<void, std::string> unpack_symbols(const fs::path& package, const fs::path& symbols,
                                                std::string_view version, SymbolUnpackLimits limits) {
    // Lies beside the store because a rename can't cross file systems. A plain version never
    // starts with a dot, so this name can't be that of another version's store.
    const fs::path unpacking = symbols / (".unpacking-" + std::string(version));
    std::error_code ignored;
    // A run cut short leaves its folder; a link there goes as a link.
    fs::remove_all(unpacking, ignored);
    // The staging folder inside goes before the folder that holds it.
    auto result = unpack_through(package, unpacking, symbols / std::string(version), limits);
    fs::remove_all(unpacking, ignored);
    return result;
}

}  // namespace harvel::app
