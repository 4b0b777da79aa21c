// The cookie list and the proxy script go on as received: the engine's
// cookie rules choose per request what is sent, and a script only ever
// runs in the engine's bounded proxy-script runtime.

#include "nmhost/download_request.h"

#include "i18n/text_pieces.h"
#include "nmhost/addresses.h"
#include "nmhost/proxy_text.h"

namespace harvel::nmhost {

namespace {

// A name the extension only guessed is dropped, as is an empty one, and the request then goes
// without a name.
std::optional<std::string> request_name(const Message& message) {
    if (!message.filename || message.filename->empty() || message.name_guessed) return std::nullopt;
    const std::string_view name = *message.filename;
    // Both kinds of slash end a folder, so `C:\docs\a.zip` and `docs/a.zip` both give `a.zip`. A
    // name that ends in a slash leaves nothing and gives none.
    const auto slash = name.find_last_of("\\/");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (last.empty()) return std::nullopt;
    return std::string(last);
}

std::optional<std::string> request_page(const std::optional<std::string>& page) {
    // A page address over the limit is dropped, not cut, since a shortened address would point
    // elsewhere.
    if (!page || page->empty() || !is_web_address(*page) || page->size() > page_address_limit) return std::nullopt;
    return page;
}

}  // namespace

std::optional<std::string> request_title(const std::optional<std::string>& title) {
    if (!title) return std::nullopt;
    const std::string_view trimmed = i18n::trim_unicode_space(*title);
    if (trimmed.empty()) return std::nullopt;
    // Trimming comes first, so spaces at the front don't use up the limit: 301 characters after
    // trimming become the first 300.
    return first_characters(trimmed, title_limit);
}

// Takes the message by value so that its strings can be moved into the request.
ipc::IpcRequest download_request(Message message) {
    ipc::IpcRequest request;
    request.name = request_name(message);
    // Compared while message.url still holds its text; the move below must stay after this. An
    // address equal to the first adds nothing and is left out.
    if (message.final_url && !message.final_url->empty() && *message.final_url != message.url) {
        request.final_url = std::move(message.final_url);
    }
    request.url = std::move(message.url);
    request.referer = unless_empty(std::move(message.referrer));
    request.page_url = request_page(message.page_url);
    request.cookies = unless_empty(std::move(message.cookies));
    request.cookie_jar = std::move(message.cookie_jar);
    request.user_agent = std::move(message.user_agent);
    // A size of 0 is left out, so it reads as not known.
    if (message.size && *message.size > 0) request.size = message.size;
    request.mime = unless_empty(std::move(message.mime));
    // A post type means something only beside a body, so it is dropped without one.
    if (message.post) request.post_type = unless_empty(std::move(message.post_type));
    request.post = std::move(message.post);
    request.private_window = message.private_window;
    request.proxy_login = message.proxy_login;
    request.video_title = request_title(message.title);
    if (message.proxy) request.proxy = normalised_proxy(*message.proxy);
    request.proxy_pac = usable_proxy_script(message.proxy_pac);
    return request;
}

}  // namespace harvel::nmhost
