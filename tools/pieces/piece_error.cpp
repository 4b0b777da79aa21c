/*
 * Sorts failed answers by what the caller does next and turns a stored fault into a translated
 * sentence. An error keeps only the cause, a number and a detail; the wording is chosen when the
 * text is asked for, so the index and the file flag can be set after the error is made. Status
 * codes and the Retry-After header are read here too, and the seconds travel with the error only
 * when the server is busy.
 */
#include "tools/pieces/piece_error.h"

#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "i18n/whole_number.h"

namespace harvel::tools::pieces {
namespace {

using Cause = PieceFault::Cause;
using i18n::tr;

// The sentence of `cause` for a piece or a gallery's file: {number} is the
// piece's place from 1; {status}, {seconds}, {bytes}, {host} and {error} are
// the fault's fields.
std::string translated(Cause cause, bool file) {
    // Each cause picks a whole sentence, and its placeholders must match the names that
    // `PieceError::text` supplies.
    switch (cause) {
        case Cause::status:
            return file ? tr("file {number}: the server answered {status}")
                        : tr("piece {number}: the server answered {status}");
        case Cause::client:
            return file ? tr("file {number}: {error}") : tr("piece {number}: {error}");
        case Cause::whole_file:
            return file ? tr("file {number}: {host} sent the whole file, not the part asked for")
                        : tr("piece {number}: {host} sent the whole file, not the part asked for");
        case Cause::other_part:
            return file ? tr("file {number}: {host} sent another part than the one asked for")
                        : tr("piece {number}: {host} sent another part than the one asked for");
        case Cause::cannot_save:
            return file ? tr("file {number} can't be saved") : tr("piece {number} can't be saved");
        case Cause::came_short:
            return file ? tr("file {number} came short") : tr("piece {number} came short");
        case Cause::came_long:
            return file ? tr("file {number} came longer than its stated length")
                        : tr("piece {number} came longer than its stated length");
        case Cause::cannot_decrypt:
            // This cause and the key causes below have one wording, whatever `file` says.
            return tr("piece {number} can't be decrypted");
        case Cause::key_no_answer:
            return tr("the key of piece {number}: no answer within {seconds} s");
        case Cause::key_client:
            return tr("the key of piece {number}: {error}");
        case Cause::key_status:
            return tr("the key of piece {number}: the server answered {status}");
        case Cause::key_length:
            return tr("the key of piece {number} has {bytes} bytes, not 16");
    }
    return {};
}

}  // namespace

// The pointer leads into this error's own variant, so it holds only while the error lives and
// `kind` is not replaced.
const PieceFault* PieceError::fault() const {
    return std::visit(
        [](const auto& value) -> const PieceFault* {
            // Decided at compile time for each alternative: one with a `fault` member gives its
            // address, and Cancelled, which has none, gives null.
            if constexpr (requires { value.fault; })
                return &value.fault;
            else
                return nullptr;
        },
        kind);
}

std::string PieceError::text() const {
    const PieceFault* found = fault();
    if (!found) return {};
    // The index counts from 0 and the text from 1, so index 2 reads as 3; an index not yet set
    // reads as 1.
    const std::string number = i18n::format_integer(index.value_or(0) + 1);
    const std::string amount = i18n::format_integer(found->number);
    // The one `number` field fills {status}, {seconds} and {bytes}, and `detail` fills {host} and
    // {error}; the cause's sentence names just those that apply to it. A status goes in as plain
    // digits, not as a formatted amount.
    return i18n::format_named(translated(found->cause, file),
                              {{"number", number},
                               {"status", i18n::ui_digits(std::to_string(found->number))},
                               {"seconds", amount},
                               {"bytes", amount},
                               {"host", found->detail},
                               {"error", found->detail}});
}

PieceError status_error(std::uint16_t status, PieceFault::Cause cause,
                        std::optional<std::uint64_t> retry_after) {
    // The status is kept as the fault's number, so 404 with the cause `key_status` later reads as
    // the server's answer for the key.
    PieceFault fault{cause, status, {}};
    switch (status) {
        case 401:
        case 403:
        case 404:
        case 410:
            return {PieceError::Unusable{std::move(fault)}};
        case 429:
        case 503:
            // Only this branch keeps `retry_after`; for the other statuses the value is dropped.
            return {PieceError::Busy{std::move(fault), retry_after}};
        default:
            return {PieceError::Failed{std::move(fault)}};
    }
}

std::optional<std::uint64_t> piece_retry_after(const engine::HeaderList& headers) {
    const auto value = headers.first("retry-after");
    // The value is checked as header text before the Unicode trimming and the number parser read
    // it. A missing header and one that fails the check both give none.
    if (!value || !engine::is_header_text(*value)) return std::nullopt;
    auto seconds = i18n::parse_whole_number(i18n::trim_unicode_space(*value));
    if (!seconds) return std::nullopt;
    return *seconds;
}

}  // namespace harvel::tools::pieces
