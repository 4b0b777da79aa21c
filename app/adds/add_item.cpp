/*
 * Appends a row to the list and returns its id. Nothing is started or queued here: callers do that
 * with the id.
 */
#include "app/core/app.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/store/address_passwords.h"

namespace harvel::app {

std::uint64_t App::add_item(engine::Url address, std::filesystem::path dest, model::Category category,
                            std::string description, std::optional<std::uint64_t> size,
                            std::optional<model::RowLogin> login, ipc::IpcRequest request, std::string_view source) {
    const std::uint64_t id = next_id++;
    model::Item item = model::Item::create(id, std::move(address), std::move(dest), category);
    item.log_line(i18n::format_named(i18n::tr("Added {source}"), {{"source", i18n::tr(source)}}));
    item.size = size;
    item.description = std::move(description);
    item.own_login = std::move(login);
    // Kept as File Properties keeps a login: the save stores the password
    // in the secrets store, never in the list file.
    if (item.own_login) model::store::keep_own_login(item);
    item.direct = request.size.has_value() || request.mime.has_value();
    item.referer = request.referer;
    item.page = request.page_url;
    // Moved last, since the lines above still read the request.
    item.origin = std::move(request);
    // Runs before `push_back`, when the size is the very position the row will take: with three
    // rows in the list it is stored as 3 and lands in `items[3]`. Swapped, the index would point
    // one past it.
    if (index_) index_->emplace(item.url.text(), items.size());
    items.push_back(std::move(item));
    list_changed = true;
    return id;
}

}  // namespace harvel::app
