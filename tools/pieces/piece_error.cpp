#include "tools/pieces/piece_error.h"

#include "i18n/text_pieces.h"
#include "i18n/whole_number.h"

namespace harvel::tools::pieces {

std::string_view PieceError::message() const {
    return std::visit(
        [](const auto& value) -> std::string_view {
            if constexpr (requires { value.message; })
                return value.message;
            else
                return {};
        },
        kind);
}

PieceError status_error(std::uint16_t status, std::string_view what, std::optional<std::uint64_t> retry_after) {
    std::string message = std::string(what) + ": the server answered " + std::to_string(status);
    switch (status) {
        case 401:
        case 403:
        case 404:
        case 410: return {PieceError::Unusable{std::move(message)}};
        case 429:
        case 503: return {PieceError::Busy{std::move(message), retry_after}};
        default: return {PieceError::Failed{std::move(message)}};
    }
}

std::optional<std::uint64_t> piece_retry_after(const engine::HeaderList& headers) {
    const auto value = headers.first("retry-after");
    if (!value || !engine::is_header_text(*value)) return std::nullopt;
    auto seconds = i18n::parse_whole_number(i18n::trim_unicode_space(*value));
    if (!seconds) return std::nullopt;
    return *seconds;
}

}  // namespace harvel::tools::pieces
