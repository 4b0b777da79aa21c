// TorBox's unlock: it fetches the file into its own storage first, so the
// unlock asks for the web download's state every 5 s (reporting each new
// state once) until it is ready, failed, or 3600 s have passed, then asks
// for the link of its one file.

#include <cmath>
#include <string>

#include "debrid/clock_wait.h"
#include "debrid/service_call.h"
#include "debrid/shared_failures.h"
#include "i18n/text_pieces.h"
#include "debrid/services/torbox/module.h"
#include "debrid/unlock_steps.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::debrid {

namespace {

inline constexpr std::chrono::seconds fetch_deadline{3600};
inline constexpr std::chrono::seconds fetch_poll{5};

using json::JsonNode;

std::string fetching_text(const InProgress& state) {
    const float fraction = state.fraction.value_or(0.0F);
    const int percent = static_cast<int>(std::floor(fraction * 100.0F)) / 10 * 10;
    return "TorBox is fetching the file: " + state.status + ", " + std::to_string(percent) + "%";
}

engine::Request authorized_get(const UnlockCall& call, std::string_view path, const FormPairs& query) {
    engine::Request request =
        service_get(engine::with_query_pairs(torbox::torbox_url(call.client->context()->endpoints(), path), query));
    bearer_auth(request, call.token);
    return request;
}

}  // namespace

asio::awaitable<UnlockOutcome> TorBoxModule::unlock(UnlockCall call) const {
    const auto& context = call.client->context();
    engine::Request create =
        post_form(torbox::torbox_url(context->endpoints(), "webdl/createwebdownload"), {{"link", call.link}});
    bearer_auth(create, call.token);
    auto creating = checked_call(std::move(create), context, ServiceKind::TorBox, &torbox::torbox_answer_check, call.stop);
    Outcome<JsonValue> created = co_await std::move(creating);
    if (!created) co_return none_or(std::move(created.error()));
    const auto id = torbox::unsigned_member(*created, "webdownload_id");
    if (!id) co_return fail(ErrorKind::ServiceDown);

    engine::JobClock& clock = *context->clock();
    const Instant deadline = clock.now() + fetch_deadline;
    std::string reported;
    torbox::Item item;
    for (;;) {
        engine::Request list = authorized_get(call, "webdl/mylist", {{"id", std::to_string(*id)}, {"bypass_cache", "true"}});
        auto listing = checked_call(std::move(list), context, ServiceKind::TorBox, &torbox::torbox_answer_check, call.stop);
        Outcome<JsonValue> data = co_await std::move(listing);
        if (!data) co_return none_or(std::move(data.error()));
        auto read = torbox::torbox_listed_item(*data);
        if (!read) co_return none_or(std::move(read.error()));
        item = *std::move(read);
        const TransferState state = torbox::torbox_item_state(item);
        if (const auto* failed = std::get_if<TransferFailed>(&state)) co_return fail(failed->error);
        if (std::holds_alternative<Ready>(state)) break;
        const auto& running = std::get<InProgress>(state);
        if (std::string text = fetching_text(running); text != reported) {
            call.progress(text, running.fraction);
            reported = std::move(text);
        }
        if (clock.now() >= deadline) co_return fail(ErrorKind::ServiceDown);
        auto waiting = wait_or_cancel(clock, fetch_poll, call.stop);
        if (!co_await std::move(waiting)) co_return fail(cancelled_error());
    }

    if (item.files.size() != 1) co_return fail(no_file_error());
    const torbox::File& file = item.files.front();
    engine::Request ask = service_get(engine::with_query_pairs(
        torbox::torbox_url(context->endpoints(), "webdl/requestdl"),
        {{"token", call.token}, {"web_id", std::to_string(*id)}, {"file_id", std::to_string(file.id)},
         {"redirect", "false"}}));
    auto asking = checked_call(std::move(ask), context, ServiceKind::TorBox, &torbox::torbox_answer_check, call.stop);
    Outcome<JsonValue> link = co_await std::move(asking);
    if (!link) co_return none_or(std::move(link.error()));
    if (link->kind != JsonNode::Kind::String) co_return fail(other_error(std::string(unreadable_link_text)));
    auto url = direct_url(link->text, unreadable_link_text);
    if (!url) co_return std::unexpected(std::move(url.error()));
    const bool blank_short = i18n::trim_unicode_space(file.short_name).empty();
    co_return std::optional<UnlockedLink>(UnlockedLink{
        .size = file.size == 0 ? std::nullopt : std::optional<std::uint64_t>(file.size),
        .headers = {},
        .url = *std::move(url),
        .file_name = given_name(blank_short ? last_part(file.name) : file.short_name),
        .max_connections = {}});
}

}  // namespace harvel::debrid
