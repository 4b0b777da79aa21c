#include "model/transfer/links_in_file.h"

#include "engine/naming/unicode_text.h"
#include "i18n/regular_file.h"
#include "model/transfer/links_in_text.h"

namespace harvel::model::transfer {

LinksFileResult links_in_file(const std::filesystem::path& path) {
    auto bytes = i18n::read_regular(path, list_file_limit);
    if (!bytes) {
        const i18n::RegularFileError& error = bytes.error();
        if (error.refusal == i18n::FileRefusal::TooLarge) return std::unexpected(TooLarge{error.size});
        return std::unexpected(Io{error.text()});
    }
    const std::string text = engine::is_valid_utf8(*bytes) ? std::move(*bytes) : engine::utf8_lossy(*bytes);
    return links_in_text(text);
}

}  // namespace harvel::model::transfer
