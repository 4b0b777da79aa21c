/*
 * Decides whether two proxy choices are equal by comparing the kind of mode first and then the
 * fields that matter for it, so a login counts for a manual proxy and for no other mode.
 */
#include "model/network/network_equality.h"

#include <variant>

namespace harvel::model {

namespace {

using engine::ProxyChoice;

bool same_login(const std::optional<engine::ProxyLogin>& a, const std::optional<engine::ProxyLogin>& b) {
    if (!a || !b) return !a && !b;
    return a->user == b->user && a->password == b->password;
}

bool same_script(const ProxyChoice::Script& a, const ProxyChoice::Script& b) {
    // Equal pointers settle it without reading the text and also cover two null ones; after this
    // one side may still be null.
    if (a.text == b.text) return true;
    return a.text && b.text && *a.text == *b.text;
}

}  // namespace

bool same_proxy(const ProxyChoice& a, const ProxyChoice& b) {
    if (a.mode.index() != b.mode.index()) return false;
    if (const auto* manual = std::get_if<ProxyChoice::Manual>(&a.mode)) {
        const auto& other = std::get<ProxyChoice::Manual>(b.mode);
        return manual->address == other.address && manual->http == other.http && manual->https == other.https &&
               same_login(a.login, b.login);
    }
    if (const auto* script = std::get_if<ProxyChoice::Script>(&a.mode)) {
        return same_script(*script, std::get<ProxyChoice::Script>(b.mode));
    }
    return true;
}

}  // namespace harvel::model
