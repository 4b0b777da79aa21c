/*
 * Finds the archive's kind, tries Brennix in place when it is set up and the kind allows it, and
 * otherwise stages, reads and moves. On the usual road one Staged object carries the folder and
 * the context that counts what is written there. A reader that answers NeedsSevenZip may have that
 * object replaced by a new one for a second attempt with 7-Zip. The context's results are
 * collected before the folder is handed to move_into_place, and a failed step ends the call with
 * its error.
 */
#include "extract/lib/extract_archive.h"

#include <memory>

#include "extract/brennix/brennix.h"
#include "extract/brennix/run_record.h"
#include "extract/external/seven_zip.h"
#include "extract/lib/archive_kind.h"
#include "extract/safe/context.h"
#include "extract/safe/move_into_place.h"
#include "extract/safe/staging.h"
#include "extract/single/rar_reader.h"
#include "extract/single/tar_reader.h"
#include "extract/single/zip_reader.h"
#include "extract/volumes/volume_chain.h"
#include "extract/volumes/volume_name.h"
#include "i18n/atomic_save.h"
#include "logging/logger.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

std::expected<void, ExtractError> with_seven_zip(const fs::path& archive, const ExtractOptions& options,
                                                 ExtractContext& context) {
    // Without a program the caller gets NeedsSevenZip. For a 7z archive that is final, since the
    // second attempt in extract_archive is for Zip and Rar only.
    if (!options.seven_zip) return std::unexpected(ExtractError{ExtractError::NeedsSevenZip{}});
    return run_7zip(*options.seven_zip, archive, context, options.password);
}

std::expected<void, ExtractError> read_by_kind(const fs::path& archive, ArchiveKind kind,
                                               const ExtractOptions& options, ExtractContext& context) {
    switch (kind) {
        case ArchiveKind::Zip: return extract_zip(archive, context, options.password);
        // No password is passed here, so the one in the options reaches a RAR only through
        // with_seven_zip.
        case ArchiveKind::Rar: return extract_rar(archive, context);
        case ArchiveKind::SevenZip:
            // A set that fails this check returns its error before 7-Zip is started.
            if (auto checked = check_numbered_set(archive); !checked) return checked;
            return with_seven_zip(archive, options, context);
        case ArchiveKind::Gz:
        case ArchiveKind::Xz: return extract_single(archive, kind, context);
        case ArchiveKind::Tar:
        case ArchiveKind::TarGz:
        case ArchiveKind::TarXz: return extract_tar(archive, kind, context);
    }
    // Reached only by a value outside the enum, as each named kind returns above.
    return std::unexpected(ExtractError{ExtractError::NotAnArchive{}});
}

// Members are destroyed in reverse order, so the context goes before the folder whose descriptor
// number it holds. Keep staging declared first.
struct Staged {
    StagingFolder staging;
    ExtractContext context;
};

// Kept on the heap so extract_archive can drop a whole attempt with one reset and then stage
// another.
std::expected<std::unique_ptr<Staged>, ExtractError> stage(const ExtractOptions& options) {
    auto staging = make_staging_folder(options.destination);
    if (!staging) return std::unexpected(ExtractError{ExtractError::Io{staging.error()}});
    // The context keeps the folder's path and descriptor number, which the
    // move below leaves as they are.
    ExtractContext context(*staging, options.limits, options.cancel);
    return std::unique_ptr<Staged>(new Staged{std::move(*staging), std::move(context)});
}

// Compares by position in the enum: Zip through TarXz pass, Gz and Xz don't. A kind added to the
// enum falls on one side or the other by where it is placed.
bool may_go_in_place(ArchiveKind kind) { return kind <= ArchiveKind::TarXz; }

// None stands for a size that couldn't be read, which keeps it apart from a file of 0 bytes.
std::optional<std::uint64_t> size_of(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) return std::nullopt;
    return size;
}

// What the in-place road decided: its result, or none to go the usual way.
using InPlace = std::optional<std::expected<ExtractOutcome, ExtractError>>;

// Reads options.brennix and options.brennix_runs without testing them, so the caller must have
// checked that both are set. The marker is looked at before options.in_place, so a run with a
// record is taken up again even when in-place extraction is off.
InPlace try_in_place(const fs::path& archive, const ExtractOptions& options) {
    const auto log = logging::logger("qrv_extract");
    std::error_code error;
    const fs::path absolute = fs::absolute(archive, error);
    if (error) return std::unexpected(ExtractError{ExtractError::Io{error}});
    const bool marked = has_brennix_marker(absolute);
    std::optional<fs::path> recorded;
    if (marked) {
        recorded = read_run_record(*options.brennix_runs, absolute);
        if (!recorded) {
            log->warn("extract: {} has a Brennix progress file Harvel didn't write: extracted as usual",
                      i18n::display_path(archive));
            return std::nullopt;
        }
    } else if (!options.in_place) {
        return std::nullopt;
    }
    // Measured before the run, because afterwards it is the only sign here of whether the
    // archive's length changed.
    const auto size_before = size_of(absolute);
    auto result = brennix_in_place(*options.brennix, absolute, *options.brennix_runs, recorded, options);
    // With a marker the result stands whatever it is: an earlier run has already begun on this
    // archive, so the usual road is not tried after it.
    if (result || marked || !result.error().is<ExtractError::Damaged>()) return result;
    // Brennix declines some archives in place without touching them; those
    // are still extracted, the usual way.
    const std::string& message = result.error().as<ExtractError::Damaged>().message;
    // Falling back needs all of this: a refusal message, a size known before, the same size now,
    // and no marker. If 1000 bytes became 900, or the size can't be read any more, the Damaged
    // error is returned.
    if (!brennix_refused_in_place(message) || !size_before || size_of(absolute) != size_before ||
        has_brennix_marker(absolute))
        return result;
    log->info("extract: {} can't be extracted in place ({}): extracted as usual", i18n::display_path(archive), message);
    return std::nullopt;
}

}  // namespace

std::expected<ExtractOutcome, ExtractError> extract_archive(const fs::path& archive, const ExtractOptions& options) {
    const auto kind = archive_kind(archive);
    if (!kind) return std::unexpected(ExtractError{ExtractError::Io{kind.error()}});
    // The outer result fails when the file couldn't be read; the inner one is empty when it was
    // read but no signature matched.
    if (!*kind) return std::unexpected(ExtractError{ExtractError::NotAnArchive{}});
    if (options.brennix && options.brennix_runs && may_go_in_place(**kind)) {
        if (auto in_place = try_in_place(archive, options)) return std::move(*in_place);
    }

    auto staged = stage(options);
    if (!staged) return std::unexpected(staged.error());
    auto read = read_by_kind(archive, **kind, options, (*staged)->context);
    // What the readers hand on (a Deflate64 zip, an encrypted RAR) starts
    // again from an empty staging folder under 7-Zip.
    if (!read && read.error().is<ExtractError::NeedsSevenZip>() && options.seven_zip &&
        (**kind == ArchiveKind::Zip || **kind == ArchiveKind::Rar)) {
        // Drops the context along with the folder, so the entry count, byte count and left-out
        // list start from zero and nothing is counted twice.
        staged->reset();
        logging::logger("qrv_extract")
            ->info("extract: {} goes to 7-Zip", i18n::display_path(archive));
        staged = stage(options);
        if (!staged) return std::unexpected(staged.error());
        // Calls 7-Zip directly rather than through read_by_kind, so another NeedsSevenZip would be
        // returned, not tried again.
        read = with_seven_zip(archive, options, (*staged)->context);
    }
    if (!read) return std::unexpected(read.error());

    ExtractOutcome outcome;
    outcome.left_out = (*staged)->context.take_left_out();
    outcome.bytes = (*staged)->context.written();
    auto placed = move_into_place(std::move((*staged)->staging), archive_stem(archive), options.subfolder,
                                  options.on_file);
    if (!placed) return std::unexpected(placed.error());
    outcome.folder = placed->folder;
    outcome.files = placed->files;
    outcome.numbered = placed->numbered;
    return outcome;
}

std::vector<fs::path> volumes_read(const fs::path& archive) {
    const auto volume = parse_volume_name(archive.filename().string());
    if (!volume) return {archive};
    // When the chain of a RAR set can't be worked out, the answer falls back to the one file
    // given.
    if (volume->style != VolumeStyle::Numbered) return rar_volumes(archive).value_or(std::vector<fs::path>{archive});
    std::vector<fs::path> present;
    // The list may name volumes that aren't on disk. Those are dropped, as is a path whose check
    // fails, so the result can have gaps or be empty.
    for (fs::path& path : numbered_volumes(archive)) {
        std::error_code error;
        if (fs::exists(path, error)) present.push_back(std::move(path));
    }
    return present;
}

}  // namespace harvel::extract
