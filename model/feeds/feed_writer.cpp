#include "model/feeds/feed_writer.h"

#include <expected>
#include <system_error>

#include "i18n/tr.h"
#include "model/feeds/feed_file.h"
#include "model/store/unreadable.h"
#include "i18n/private_folders.h"

namespace harvel::model::rss {

i18n::SaveResult write_feed_store(const std::filesystem::path& path, std::string_view bytes) {
    // The file that did not read is never written over: it goes aside
    // first, or stays and nothing is written.
    if (model::store::unreadable_at_start(path)) {
        if (!set_aside(path)) {
            return std::unexpected(i18n::IoError{std::make_error_code(std::errc::io_error),
                                                 i18n::tr("the feeds file could not be read at start; not overwriting it")});
        }
        model::store::release_unreadable(path);
    }
    if (path.has_parent_path()) {
        if (auto made = i18n::create_private_folders(path.parent_path()); !made) return std::unexpected(made.error());
    }
    return i18n::atomic_write_with(i18n::FileAccess::Private, path, bytes);
}

std::shared_ptr<store::Saver> spawn_rss_saver() {
    return store::Saver::spawn("rss saver", [](const std::filesystem::path& path, const i18n::SaveContent& content) {
        // The store is small: its text is put together whole, then written.
        std::string bytes;
        if (auto gathered = content([&](std::string_view part) -> i18n::SaveResult {
                bytes += part;
                return {};
            });
            !gathered) {
            return gathered;
        }
        return write_feed_store(path, bytes);
    });
}

}  // namespace harvel::model::rss
