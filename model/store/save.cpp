// Saving on the window thread: the pieces of the file are made here, with
// the settings' secrets and the addresses' passwords in their stored form, each row written only when
// its content changed since the last save; the list saver's thread writes
// them into the file through a small buffer.

#include "i18n/tr.h"
#include "model/secrets/raw_secrets.h"
#include "platform/keychain/keychain.h"
#include "model/store/address_passwords.h"
#include "model/store/list_paths.h"
#include "model/store/list_pieces.h"
#include "model/store/list_settings.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "model/store/unreadable.h"
#include "platform/keychain/keychain.h"

#include <cerrno>
#include <mutex>

namespace harvel::model::store {

namespace {

i18n::IoError other_error(std::string text) { return i18n::IoError{std::make_error_code(std::errc::io_error), std::move(text)}; }

// The rows' texts of the last list saved, for the next save of the same
// file. Saves come from the window thread; the lock only keeps a test's
// saves from other threads apart.
struct SavedTexts {
    std::mutex lock;
    std::optional<std::filesystem::path> path;
    RowTexts texts;
};

SavedTexts& saved_texts() {
    static SavedTexts* held = new SavedTexts;  // saves may run while the process exits
    return *held;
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
                                           std::vector<SaveDone> done) {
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
    saver.submit(
        *path, [pieces = std::move(*pieces)](const i18n::SavePart& put) { return write_pieces(pieces, put); },
        std::move(done));
    return {};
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
