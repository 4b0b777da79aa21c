/*
 * Turns a download snapshot's connections into display rows. Each row takes its state text from
 * `connection_info`, and the finished rows are then put in id order, whatever order the snapshot
 * had. Nothing is kept between calls.
 */
#include "ui/progress/details/connection_rows.h"

#include <algorithm>
#include <type_traits>

#include "app/errors/error_sentences.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"

namespace harvel::ui::progress {

std::string connection_info(const engine::ConnectionState& state) {
    return std::visit(
        [](const auto& s) -> std::string {
            using S = std::decay_t<decltype(s)>;
            using C = engine::ConnectionState;
            if constexpr (std::is_same_v<S, C::Connecting>) {
                return i18n::tr("Connecting...");
            } else if constexpr (std::is_same_v<S, C::Receiving>) {
                return i18n::tr("Receiving data...");
            } else if constexpr (std::is_same_v<S, C::Retrying>) {
                return i18n::format_named(i18n::tr("Retrying: {error}"),
                                          {{"error", app::errors::download_error_text(s.error)}});
            } else if constexpr (std::is_same_v<S, C::Done>) {
                return {};
            } else if constexpr (std::is_same_v<S, C::Failed>) {
                return i18n::format_named(i18n::tr("Error: {error}"), {{"error", app::errors::download_error_text(s.error)}});
            } else {
                // Reached by the one state not named above, which must carry `n` and `host`; a new
                // state lacking them fails to compile here. The count picks the singular or plural
                // sentence before its formatted form is filled in.
                return i18n::format_named(
                    i18n::tr_n(s.n, "{host} allows {n} connection", "{host} allows {n} connections"),
                    {{"host", s.host}, {"n", i18n::format_integer(s.n)}});
            }
        },
        state.state);
}

std::vector<ConnectionRow> connection_rows(std::span<const engine::ConnectionInfo> connections) {
    std::vector<ConnectionRow> rows;
    for (const engine::ConnectionInfo& connection : connections) {
        // Widening before adding 1 keeps the largest 32-bit id from wrapping: 4294967295 is
        // numbered 4294967296, not 0.
        rows.push_back({.id = connection.id,
                        .number = i18n::format_integer(std::uint64_t{connection.id} + 1),
                        .downloaded = model::size_text_precise(connection.bytes),
                        .info = connection_info(connection.state)});
    }
    // Sorts by the numeric id, since the text would put "10" before "2". Equal ids keep their
    // snapshot order.
    std::stable_sort(rows.begin(), rows.end(), [](const ConnectionRow& a, const ConnectionRow& b) { return a.id < b.id; });
    return rows;
}

}  // namespace harvel::ui::progress
