// TorBox's envelope check, its error codes and the judgement of a
// transfer.

#include "debrid/services/torbox/records.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "debrid/code_table.h"
#include "i18n/text_pieces.h"
#include "i18n/text_case.h"

namespace harvel::debrid::torbox {

namespace {

constexpr std::array<CodeRow, 18> code_table{{
    {"NO_AUTH", ErrorKind::SignIn},
    {"BAD_TOKEN", ErrorKind::SignIn},
    {"AUTH_ERROR", ErrorKind::SignIn},
    {"PLAN_RESTRICTED_FEATURE", ErrorKind::NotPremium},
    {"TEMPORARILY_DISABLED", ErrorKind::HostDown},
    {"MONTHLY_LIMIT", ErrorKind::LimitReached},
    {"COOLDOWN_LIMIT", ErrorKind::LimitReached},
    {"DOWNLOAD_TOO_LARGE", ErrorKind::LimitReached},
    {"ACTIVE_LIMIT", ErrorKind::TooManyActive},
    {"LINK_OFFLINE", ErrorKind::FileUnavailable},
    {"INVALID_LINK", ErrorKind::FileUnavailable},
    {"ITEM_NOT_FOUND", ErrorKind::FileUnavailable},
    {"UNKNOWN_ERROR", ErrorKind::ServiceDown},
    {"DATABASE_ERROR", ErrorKind::ServiceDown},
    {"DOWNLOAD_SERVER_ERROR", ErrorKind::ServiceDown},
    {"BOZO_TORRENT", ErrorKind::TorrentUnavailable},
    {"INVALID_HASH", ErrorKind::TorrentUnavailable},
    {"UNSUPPORTED_SITE", std::nullopt},
}};

}  // namespace

Url torbox_url(const Endpoints& endpoints, std::string_view path) {
    auto url = endpoints.torbox.join(path);
    if (!url) {
        // Every caller passes one of the program's fixed paths.
        std::fputs("relative\n", stderr);
        std::abort();
    }
    return *std::move(url);
}

Outcome<JsonValue> torbox_answer_check(std::uint16_t status, std::string_view body, RetryWait wait) {
    if (status == 429) return fail(too_many_requests(wait));
    auto envelope = read_answer<Envelope>(body);
    if (!envelope) return unreadable_envelope(status);
    if (envelope->error && !envelope->error->empty()) {
        return std::unexpected(failure_by_code(code_table, *envelope->error, envelope->detail));
    }
    if (envelope->success) return std::move(envelope->data);
    return fail(other_error(std::move(envelope->detail)));
}

std::optional<std::uint64_t> unsigned_member(const JsonValue& data, std::string_view key) {
    if (data.kind != json::JsonNode::Kind::Object) return std::nullopt;
    for (std::size_t i = 0; i < data.members.size(); ++i) {
        if (data.members[i].key != key) continue;
        if (data.items[i].kind == json::JsonNode::Kind::Unsigned) return data.items[i].unsigned_number;
        return std::nullopt;
    }
    return std::nullopt;
}

Outcome<Item> torbox_listed_item(const JsonValue& data) {
    if (data.kind == json::JsonNode::Kind::Array) {
        if (data.items.empty()) return fail(ErrorKind::FileUnavailable);
        return torbox_read_data<Item>(data.items.front());
    }
    if (data.kind == json::JsonNode::Kind::Object) return torbox_read_data<Item>(data);
    return fail(ErrorKind::FileUnavailable);
}

TransferState torbox_item_state(const Item& item) {
    if (item.error && !i18n::trim_unicode_space(*item.error).empty()) return TransferFailed{other_error(*item.error)};
    const std::string state = i18n::unicode_lower(item.download_state);
    if (state.find("fail") != std::string::npos || state == "error") {
        return TransferFailed{other_error(item.download_state)};
    }
    if (item.download_finished && item.download_present) return Ready{};
    return InProgress{.status = state.empty() ? "queued" : state,
                      .fraction = static_cast<float>(std::clamp(item.progress, 0.0, 1.0))};
}

}  // namespace harvel::debrid::torbox
