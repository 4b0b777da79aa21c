// Saving on the window thread: the pieces of the file are made here, with
// the settings' secrets and the addresses' passwords in their stored form, each row written only when
// its content changed since the last save; the list saver's thread writes
// them into the file through a small buffer, copying the other rows from
// the file it wrote last, which it then holds open in its place.

#include "i18n/tr.h"
#include "model/secrets/raw_secrets.h"
#include "platform/keychain/keychain.h"
#include "model/store/address_passwords.h"
#include "model/store/kept_file.h"
#include "model/store/list_paths.h"
#include "model/store/list_pieces.h"
#include "model/store/list_settings.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "model/store/unreadable.h"
#include "platform/keychain/keychain.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <memory>
#include <mutex>

namespace harvel::model::store {

namespace {

i18n::IoError other_error(std::string text) { return i18n::IoError{std::make_error_code(std::errc::io_error), std::move(text)}; }

// What the last list written holds of its rows, for the next save of the
// same file. Saves come from the window thread, the news of a write from
// the saver's; the lock keeps them apart, and a test's saves from other
// threads.
struct SavedTexts {
    std::mutex lock;
    std::optional<std::filesystem::path> path;
    RowTexts texts;
    // Those to tell of a write that found the rows it copies from changed:
    // they hear of the next write instead, which writes every row.
    std::vector<SaveDone> held;
};

// Where the rows of one save's pieces stand in the bytes handed over, once
// they were handed over whole.
struct HandedRows {
    std::vector<RowPlace> places;
    bool whole = false;
};

SavedTexts& saved_texts() {
    static SavedTexts* held = new SavedTexts;  // saves may run while the process exits
    return *held;
}

// A write that made this many bytes of rows anew, or the first write of
// a list this long (after the start's reading of it), leaves much room
// free in the heap: it goes back to the system. Freed room stays in the
// heap otherwise.
constexpr std::size_t room_given_back_after = std::size_t{4} << 20;

void give_back_room(std::size_t new_bytes, std::size_t row_bytes) {
    static std::atomic<bool> first_given = false;
    const bool first = !first_given.exchange(true);
    if (new_bytes >= room_given_back_after || (first && row_bytes >= room_given_back_after)) ::malloc_trim(0);
}

std::atomic<bool>& write_again() {
    static std::atomic<bool> asked = false;
    return asked;
}

}  // namespace

std::expected<void, i18n::IoError> save(Saver& saver, std::uint64_t next_id, std::span<const Item> rows,
                                        std::span<const KeptRow> kept_rows, const std::optional<Layout>& columns,
                                        const Settings& settings, std::span<const Queue> queues) {
    return save_to(saver, list_path(), next_id, rows, kept_rows, columns, settings, queues);
}

std::expected<void, i18n::IoError> save_to(Saver& saver, const std::optional<std::filesystem::path>& path,
                                           std::uint64_t next_id, std::span<const Item> rows,
                                           std::span<const KeptRow> kept_rows, const std::optional<Layout>& columns,
                                           const Settings& settings, std::span<const Queue> queues,
                                           std::vector<SaveDone> done, std::vector<SaveFirst> first) {
    // Reporting success here would tell the user the list is kept when it
    // is not.
    if (!path) return std::unexpected(other_error(i18n::tr("Harvel has no data folder")));
    if (unreadable_at_start(*path)) {
        return std::unexpected(other_error(i18n::tr("the download list could not be read at start; not overwriting it")));
    }
    // One pass for every secret the file refers to: the keychain keeps
    // exactly those.
    // A secret with no form the file may hold refuses the save: written
    // empty, it would be gone at the next start. The pass still runs whole
    // so that the keychain writes are queued; the save they prompt when
    // they land writes the file.
    platform::secrets::SavePass pass = platform::keychain::begin_save();
    const auto rows_kept = rows_for_file(rows, pass);
    if (rows_kept && *rows_kept) rows = **rows_kept;
    const auto settings_kept = settings_for_file(settings, pass);
    if (!rows_kept) return std::unexpected(other_error(rows_kept.error()));
    if (!settings_kept) return std::unexpected(other_error(settings_kept.error()));
    const Settings& prepared = *settings_kept;
    std::expected<ListPieces, std::string> pieces;
    {
        SavedTexts& saved = saved_texts();
        std::lock_guard guard(saved.lock);
        if (saved.path != *path) {
            saved.path = *path;
            saved.texts = RowTexts{};
        }
        secrets::RawSecrets raw;
        pieces = list_pieces(next_id, rows, kept_rows, columns, prepared, queues, saved.texts);
    }
    if (!pieces) return std::unexpected(other_error(pieces.error()));
    const std::uint64_t made = pieces->made;
    std::size_t new_bytes = 0;
    std::size_t row_bytes = 0;
    for (const ItemPiece& piece : pieces->items) {
        new_bytes += piece.text ? piece.text->size() : 0;
        row_bytes += piece.text ? piece.text->size() : piece.place.length;
    }
    auto held_pieces = std::make_shared<ListPieces>(std::move(*pieces));
    auto handed = std::make_shared<HandedRows>();
    {
        SavedTexts& saved = saved_texts();
        std::lock_guard guard(saved.lock);
        done.insert(done.begin(), std::make_move_iterator(saved.held.begin()), std::make_move_iterator(saved.held.end()));
        saved.held.clear();
    }
    std::weak_ptr<ListPieces> written_pieces = held_pieces;
    std::vector<SaveDone> told{[handed, made, new_bytes, row_bytes, written_pieces, path = *path,
                                done = std::move(done)](const SaveOutcome& outcome) {
        SavedTexts& saved = saved_texts();
        // Told on the thread that wrote, right after the write.
        if (outcome.kind == SaveOutcome::Kind::Failed && found_kept_file_changed()) {
            {
                std::lock_guard guard(saved.lock);
                saved.held.insert(saved.held.end(), done.begin(), done.end());
            }
            write_again().store(true);
            return;
        }
        // A replaced save's pieces were never handed over.
        if (outcome.kind == SaveOutcome::Kind::Written && handed->whole) {
            if (auto file = KeptFile::open(path)) {
                std::lock_guard guard(saved.lock);
                if (saved.path == path) saved.texts.written(made, std::move(file), std::move(handed->places));
            }
        }
        for (const SaveDone& each : done) each(outcome);
        // The written pieces are no longer needed; a replaced save's went
        // with it.
        auto pieces = written_pieces.lock();
        if (!pieces) return;
        *pieces = ListPieces{};
        handed->places = {};
        give_back_room(new_bytes, row_bytes);
    }};
    saver.submit(
        *path,
        [held_pieces, handed](const i18n::SavePart& put) {
            auto written = write_pieces(*held_pieces, put, list_part_size, &handed->places);
            handed->whole = written.has_value();
            return written;
        },
        std::move(told), std::move(first));
    return {};
}

bool take_write_again() { return write_again().exchange(false); }

void keep_rows_read(const std::filesystem::path& path, std::shared_ptr<const KeptFile> file,
                    std::vector<RowPlace> places) {
    SavedTexts& saved = saved_texts();
    std::lock_guard guard(saved.lock);
    if (saved.path != path) {
        saved.path = path;
        saved.texts = RowTexts{};
    }
    saved.texts.seed(std::move(file), std::move(places));
}

std::shared_ptr<Saver> spawn_list_saver() {
    return Saver::spawn("list saver", [](const std::filesystem::path& path, const i18n::SaveContent& content) {
        auto written = write_list(path, content);
        // The keychain's entries the file no longer refers to can go now.
        if (written) platform::signins::list_written();
        return written;
    });
}

}  // namespace harvel::model::store
