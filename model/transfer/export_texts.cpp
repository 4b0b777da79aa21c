/*
 * Builds both export texts by appending each download's lines to one string through append_line,
 * which ends every line in the same way. An empty list gives an empty text.
 */
#include "model/transfer/export_texts.h"

#include <string_view>

namespace harvel::model::transfer {
namespace {

constexpr std::string_view line_end = "\r\n";

void append_line(std::string& out, std::string_view lead, std::string_view text) {
    out += lead;
    out += text;
    out += line_end;
}

// An absent or empty value writes no line at all, so a record never holds a key with nothing after
// it.
void append_detail(std::string& out, std::string_view lead, const std::optional<std::string>& value) {
    if (value && !value->empty()) append_line(out, lead, *value);
}

}  // namespace

std::string ef2_text(std::span<const Item> downloads) {
    std::string out;
    for (const Item& download : downloads) {
        // Each item given to ef2_text must have its origin set, as it is read without a check;
        // address_list_text doesn't use it.
        const ipc::IpcRequest& request = *download.origin;
        append_line(out, "<", "");
        append_line(out, "", download.url.without_password().text());
        append_detail(out, "referer: ", request.referer);
        append_detail(out, "cookie: ", request.cookies);
        append_detail(out, "User-Agent: ", request.user_agent);
        append_line(out, ">", "");
    }
    return out;
}

std::string address_list_text(std::span<const Item> downloads) {
    std::string out;
    for (const Item& download : downloads) append_line(out, "", download.url.without_password().text());
    return out;
}

}  // namespace harvel::model::transfer
