#include "model/store/unsaved_rows.h"

#include <chrono>
#include <system_error>

#include "i18n/atomic_save.h"
#include "model/store/list_paths.h"
#include "model/store/list_pieces.h"

namespace harvel::model::store {

std::expected<std::filesystem::path, i18n::IoError> write_unsaved_rows(const std::filesystem::path& list,
                                                                       std::uint64_t next_id,
                                                                       std::span<const Item> rows,
                                                                       std::span<const KeptRow> kept_rows) {
    auto text = rows_text(next_id, rows, kept_rows);
    if (!text) return std::unexpected(i18n::IoError{std::make_error_code(std::errc::illegal_byte_sequence), text.error()});
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::filesystem::path target = unsaved_rows_path(list, seconds);
    if (auto written = i18n::atomic_write_with(i18n::FileAccess::Private, target, *text); !written) {
        return std::unexpected(written.error());
    }
    return target;
}

}  // namespace harvel::model::store
