/*
 * Turns a playlist address into a list of pieces in one coroutine: build a client, send, check the
 * status, collect the body, parse it. Each step that fails returns at once, so no partial list
 * gets out. Two helpers give the failures one type: `playlist_message` wraps those of the fetch in
 * a sentence, and `from_playlist_error` maps those of the parser. A live list and an unsupported
 * key method keep kinds of their own, which a caller can tell apart without reading text; the
 * other failures arrive as a finished message.
 */
#include "tools/pieces/playlist_pieces.h"

#include <utility>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/outside_links.h"
#include "engine/request/client_waits.h"
#include "engine/request/page_fetch.h"
#include "engine/texts.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/hls/media_playlist.h"
#include "tools/hls/playlist_text.h"

namespace harvel::tools::pieces {
namespace {

PieceListError playlist_message(std::string_view reason) {
    return PieceListError{PieceListError::Message{
        i18n::format_named(i18n::tr("the playlist: {reason}"), {{"reason", reason}})}};
}

// The kinds are tested in turn, and one that matches no branch is reported as a playlist without
// pieces. A kind added to `PlaylistError` therefore needs a branch here, or users read that last
// sentence for it.
PieceListError from_playlist_error(const hls::PlaylistError& error) {
    using hls::PlaylistError;
    if (std::holds_alternative<PlaylistError::Live>(error.kind)) return {PieceListError::Live{}};
    if (std::holds_alternative<PlaylistError::UnsupportedMethod>(error.kind)) return {PieceListError::Protected{}};
    if (std::holds_alternative<PlaylistError::MalformedIv>(error.kind)) {
        return {PieceListError::Message{i18n::tr("the playlist gives a key a malformed IV")}};
    }
    if (std::holds_alternative<PlaylistError::TooManyLines>(error.kind)) {
        return {PieceListError::Message{i18n::format_named(
            i18n::tr("the playlist has more than {count} lines, more than Harvel reads"),
            {{"count", i18n::format_integer(hls::max_lines)}})}};
    }
    if (const auto* other = std::get_if<PlaylistError::NotWeb>(&error.kind)) {
        // The colon goes in here, so a scheme held as "ftp" reads "ftp:" in either sentence.
        const std::string scheme = other->scheme + ":";
        return {PieceListError::Message{i18n::format_named(
            other->key
                ? i18n::tr(
                      "the playlist names a key by a {scheme} address, which is not on the web: "
                      "Harvel fetches only http and https addresses for a list from a server")
                : i18n::tr(
                      "the playlist names a piece by a {scheme} address, which is not on the web: "
                      "Harvel fetches only http and https addresses for a list from a server"),
            {{"scheme", scheme}})}};
    }
    return {PieceListError::Message{i18n::tr("the playlist lists no pieces")}};
}

}  // namespace

asio::awaitable<std::expected<ListedPieces, PieceListError>> list_playlist_pieces(
    engine::Url address, engine::HeaderMap headers, std::optional<std::string> segment_query,
    std::optional<std::string> key_query, engine::DownloadOptions options) {
    // The client calls need a token. This one is local, so a caller has no handle to stop the
    // listing with.
    const engine::CancellationToken cancel;
    auto building = engine::page_client(options, address, cancel);
    auto client = co_await std::move(building);
    if (!client) co_return std::unexpected(playlist_message(client.error().text()));
    engine::Request request;
    request.url = address;
    for (auto& [name, value] : headers) request.headers[name] = value;
    auto sending = client->send(std::move(request), cancel);
    auto response = co_await std::move(sending);
    if (!response) co_return std::unexpected(playlist_message(engine::DownloadError::from_client(response.error()).text()));
    const std::uint16_t status = response->head.status;
    // 200 to 299 pass; a 3xx that still arrives here is a failure too.
    if (status < 200 || status > 299) {
        co_return std::unexpected(playlist_message(i18n::format_named(
            i18n::tr("the server answered {status}"), {{"status", engine::status_text(status)}})));
    }
    // Over a proxy the socket's peer is the proxy and not the playlist's server, so the peer's
    // address is judged together with `proxied`.
    const bool names_held = engine::names_held_to_rule(response->head.remote_ip, response->connection.proxied);
    std::string bytes;
    while (true) {
        auto reading = engine::await_body_chunk(response->body, cancel);
        auto chunk = co_await std::move(reading);
        if (!chunk) co_return std::unexpected(playlist_message(chunk.error().text()));
        // A chunk has two layers: the outer one holds a failure, and an empty inner one marks the
        // end of the body.
        if (!*chunk) break;
        // Checked before the append, so `bytes` never grows past the cap. A list of exactly
        // 33,554,432 bytes still passes.
        if (bytes.size() + (*chunk)->size() > max_piece_list_bytes) {
            co_return std::unexpected(playlist_message(
                i18n::format_named(i18n::tr("the list is larger than {size}"),
                                   {{"size", i18n::size_text(max_piece_list_bytes)}})));
        }
        bytes.append((*chunk)->begin(), (*chunk)->end());
    }
    const std::string text = engine::utf8_lossy(bytes);
    auto pieces = hls::read_media_pieces(text, response->head.url, segment_query, key_query);
    if (!pieces) co_return std::unexpected(from_playlist_error(pieces.error()));
    co_return ListedPieces{std::move(*pieces), names_held};
}

}  // namespace harvel::tools::pieces
