#pragma once
// What the client does at a redirect, and how a request changes when it
// follows one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/client_error.h"
#include "engine/http/request.h"
#include "engine/url.h"

namespace harvel::engine {

// Redirects followed at most; one more fails with "too many redirects".
inline constexpr std::size_t max_redirects = 20;

struct RedirectStep {
    std::uint16_t status = 0;
    const Url& next;
    std::span<const Url> visited;  // the first address first, the one that redirected last
};

struct RedirectAction {
    enum class Kind : std::uint8_t {
        Follow,
        Stop,  // the 3xx answer goes back to the caller
        Fail,
    };
    Kind kind = Kind::Follow;
    ClientError error{};  // Fail only

    static RedirectAction follow() { return {}; }
    static RedirectAction stop() { return {Kind::Stop, {}}; }
    static RedirectAction fail(ClientError error) { return {Kind::Fail, std::move(error)}; }
};

// Called once per redirect, before the limit is applied. May run on any
// runtime thread, concurrently for requests of one client.
using RedirectPolicy = std::function<RedirectAction(const RedirectStep&)>;

// A policy that never follows: every 3xx answer reaches the caller.
RedirectPolicy no_redirects();

// Credentials (Cookie, Authorization, Proxy-Authorization) stay with a hop
// that leaves the host only when this answers true for it.
using CredentialException = std::function<bool(const Url& from, const Url& to)>;

// The host or the port changes, or "https" is left for another scheme.
bool leaves_host(const Url& from, const Url& to);

// The Location of a redirect status (301, 302, 303, 307, 308) resolved
// against `base`; nothing for other statuses, a missing or unusable
// Location, or a target that is not http or https.
std::optional<Url> redirect_target(std::uint16_t status, std::optional<std::string_view> location,
                                   const Url& base);

// Why the Location of a redirect status cannot be followed, in the user's
// words ("it names no address"); none when it can, or for another status.
std::optional<std::string> refused_redirect(std::uint16_t status,
                                            std::optional<std::string_view> location,
                                            const Url& base);

// The request to send to `next`: credentials dropped when the hop leaves
// the host (unless `keep` allows it), and a 301, 302 or 303 turning any
// method but GET and HEAD into a GET without body or body headers.
Request redirected_request(Request request, std::uint16_t status, const Url& next,
                           const CredentialException& keep);

// The Redirect failure after the limit; the address is shown without password.
ClientError too_many_redirects(const Url& url);

}  // namespace harvel::engine
