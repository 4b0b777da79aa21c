#include "cnl/post_handling.h"

#include <map>
#include <optional>
#include <utility>

#include "cnl/links.h"
#include "cnl/crypted.h"
#include "engine/naming/unicode_text.h"
#include "logging/logger.h"

namespace harvel::cnl {
namespace {

constexpr std::size_t max_links = 500;
constexpr std::size_t max_chars = 200;
constexpr std::size_t max_passwords = 10;

// The last value of each field.
using Fields = std::map<std::string, std::string, std::less<>>;

Fields fields_of(const engine::FormPairs& form) {
    Fields fields;
    for (const auto& [name, value] : form) fields[name] = value;
    return fields;
}

std::optional<std::string_view> field(const Fields& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end()) return std::nullopt;
    return found->second;
}

// Trimmed of white space, then its first characters.
std::string cut(std::string_view text) {
    text = engine::trim_white_space(text);
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size() && chars < max_chars; ++chars)
        at += engine::utf8_char_at(text, at).size;
    return std::string(text.substr(0, at));
}

std::vector<std::string> passwords_of(std::string_view text) {
    std::vector<std::string> passwords;
    while (!text.empty() && passwords.size() < max_passwords) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        std::string password = cut(line);
        if (!password.empty()) passwords.push_back(std::move(password));
    }
    return passwords;
}

Answer text(std::string words) { return {200, std::move(words)}; }

}  // namespace

Answer handle_post(PostKind kind, const engine::FormPairs& form, const SiteHeaders& headers, PostLimiter& limiter,
                   const PostCallback& callback, const HostAddresses& addresses) {
    const Fields fields = fields_of(form);
    std::string links_text;
    if (kind == PostKind::add) {
        links_text = field(fields, "urls").value_or("");
    } else {
        const auto crypted = field(fields, "crypted");
        const auto jk = field(fields, "jk");
        if (!crypted || !jk) return text("failed: crypted and jk are needed");
        auto plain = decrypt_crypted(*crypted, *jk);
        if (!plain) return text("failed: the links can't be read");
        links_text = std::move(*plain);
    }
    LinkList list = links_from_text(links_text);
    const auto log = logging::logger("qrv_cnl");
    if (list.links.size() > max_links) return text("failed: too many links");
    // Looked up only within the limit: a post's hosts cost the listener a
    // look-up each.
    if (!list.links.empty()) leave_out_local_addresses(list, addresses);
    if (list.left_out > 0) log->info("Click'n'Load: {} link(s) to this computer or its network left out", list.left_out);
    if (list.links.empty()) return text("failed: no links");

    Post post;
    post.package = cut(field(fields, "package").value_or(""));
    post.passwords = passwords_of(field(fields, "passwords").value_or(""));
    post.links = std::move(list.links);
    post.site = site_of(headers);
    if (!limiter.admit(post.site)) {
        log->info("Click'n'Load: a post refused, too many this minute");
        return {429, "failed: too many, try again in a minute"};
    }
    bool taken = false;
    try {
        taken = callback && callback(std::move(post));
    } catch (...) {
        // The application's fault ends this post only; the listener serves on.
        taken = false;
    }
    return text(taken ? "success" : "failed: not taken");
}

}  // namespace harvel::cnl
