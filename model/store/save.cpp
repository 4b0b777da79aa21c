// Saving on the window thread: the bytes are made here, with the settings'
// secrets in their stored form, and written by the list saver's thread.

#include "i18n/tr.h"
#include "model/secrets/raw_secrets.h"
#include "model/store/list_paths.h"
#include "model/store/list_settings.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "model/store/unreadable.h"

#include <cerrno>

namespace harvel::model::store {

namespace {

i18n::IoError other_error(std::string text) { return i18n::IoError{std::make_error_code(std::errc::io_error), std::move(text)}; }

}  // namespace

std::expected<void, i18n::IoError> save(Saver& saver, std::uint64_t next_id, std::span<const Item> rows,
                                        std::span<const KeptRow> kept_rows, const std::optional<Layout>& columns,
                                        const Settings& settings, std::span<const Queue> queues) {
    return save_to(saver, list_path(), next_id, rows, kept_rows, columns, settings, queues);
}

std::expected<void, i18n::IoError> save_to(Saver& saver, const std::optional<std::filesystem::path>& path,
                                           std::uint64_t next_id, std::span<const Item> rows,
                                           std::span<const KeptRow> kept_rows, const std::optional<Layout>& columns,
                                           const Settings& settings, std::span<const Queue> queues) {
    // Reporting success here would tell the user the list is kept when it
    // is not.
    if (!path) return std::unexpected(other_error(i18n::tr("Harvel has no data folder")));
    if (unreadable_at_start(*path)) {
        return std::unexpected(other_error(i18n::tr("the download list could not be read at start; not overwriting it")));
    }
    const Settings prepared = settings_for_file(settings);
    std::expected<std::string, std::string> bytes;
    {
        secrets::RawSecrets raw;
        bytes = list_text(next_id, rows, kept_rows, columns, prepared, queues);
    }
    if (!bytes) return std::unexpected(other_error(bytes.error()));
    saver.submit(*path, std::move(*bytes));
    return {};
}

std::shared_ptr<Saver> spawn_list_saver() {
    return Saver::spawn("list saver", [](const std::filesystem::path& path, std::string_view bytes) {
        return write_list(path, bytes);
    });
}

}  // namespace harvel::model::store
