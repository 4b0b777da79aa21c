/*
 * Decides which way a tool's traffic goes and writes that into its command, partly as environment
 * variables and partly as returned arguments that the caller must add. A chosen adapter comes
 * first and leads to the relay; without one the proxy choice is followed. An empty list is a valid
 * answer: it means that the environment already carries the proxy or that none is set here.
 */
#include "tools/proc/apply_network.h"

#include <array>

#include "engine/net/system_proxy.h"
#include "engine/pac/pac_find_proxy.h"
#include "engine/url.h"
#include "tools/relay/relay_slot.h"

namespace harvel::tools {
namespace {

// Both spellings are set because programs differ in which one they read.
constexpr std::array proxy_variables{"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"};

// Asked when the tool's command names no address of its own.
constexpr std::string_view placeholder_target = "https://example.com/";

// Only the relay's traffic may leave: RTMP and FTP go to ffmpeg, which
// opens nothing but these protocols, and RTSP or MMS formats are not chosen.
const std::vector<std::string>& relay_ytdlp_arguments() {
    // tcp and httpproxy stay on ffmpeg's list because its https connections pass through a proxy
    // by means of them.
    static const std::vector<std::string> arguments{
        "--downloader",
        "rtmp:ffmpeg",
        "--downloader",
        "ftp:ffmpeg",
        "--downloader-args",
        "ffmpeg_i:-protocol_whitelist file,crypto,data,http,https,tls,tcp,httpproxy",
        "--break-match-filters",
        "protocol!*=?rtsp & protocol!*=?mms",
    };
    return arguments;
}

// A proxy address that carries a password goes to the environment, never
// to "--proxy", where any user could read it.
std::vector<std::string> use_proxy(ToolCommand& command, const std::string& proxy) {
    const auto url = engine::Url::parse(proxy);
    // With a password in the address the six variables are set and no argument is returned; an
    // address with just a host and port comes back as two arguments.
    if (url && url->password()) {
        set_proxy_variables(command, proxy);
        return {};
    }
    return {"--proxy", proxy};
}

// The system may answer differently for each address, so the real target is asked about when it is
// known. No answer leaves the command unchanged.
std::vector<std::string> system_proxy(ToolCommand& command, const std::optional<engine::Url>& target) {
    std::optional<std::string> proxy;
    if (target) {
        proxy = engine::system_proxy_for_url(*target);
    } else if (const auto placeholder = engine::Url::parse(placeholder_target)) {
        proxy = engine::system_proxy_for_url(*placeholder);
    }
    if (!proxy) return {};
    return use_proxy(command, *proxy);
}

std::vector<std::string> manual_proxy(ToolCommand& command, const engine::ProxyChoice::Manual& manual,
                                      const std::optional<engine::ProxyLogin>& login,
                                      const std::optional<engine::Url>& target) {
    // An unknown target counts as https; a known one of any other scheme goes by the http switch.
    const bool https = !target || target->scheme() == "https";
    if (!(https ? manual.https : manual.http)) return {};
    if (!login) return use_proxy(command, manual.address);
    const auto address = engine::Url::parse(manual.address);
    if (!address) return {};
    // The login is joined to the address here, so it goes through the environment and not through
    // "--proxy".
    set_proxy_variables(command, address->with_login(login->user, login->password).text());
    return {};
}

std::vector<std::string> script_proxy(ToolCommand& command, const engine::ProxyChoice::Script& script,
                                      const std::optional<engine::Url>& target,
                                      const engine::PacEnvironment& environment) {
    // A script can be run only with both its text and a target; lacking either, the system's proxy
    // stands in. The look-up blocks the calling thread until the script has answered.
    if (!target || !script.text) return system_proxy(command, target);
    const engine::PacAnswer answer = engine::pac_find_proxy_blocking(script.text, *target, environment);
    // A failed or empty answer also falls back to the system's proxy.
    if (!answer || answer->empty()) return system_proxy(command, target);
    // Only the first choice of the answer is used, as the tool is given a single proxy. One
    // without a proxy address adds nothing, and the system's proxy is not asked then.
    const std::string* proxy = answer->front().proxy_address();
    if (proxy == nullptr) return {};
    return use_proxy(command, *proxy);
}

std::vector<std::string> proxy_arguments(ToolCommand& command, const engine::ProxyChoice& choice,
                                         const std::optional<engine::Url>& target,
                                         const engine::PacEnvironment& environment) {
    using Choice = engine::ProxyChoice;
    if (std::holds_alternative<Choice::System>(choice.mode)) return system_proxy(command, target);
    if (const auto* manual = std::get_if<Choice::Manual>(&choice.mode))
        return manual_proxy(command, *manual, choice.login, target);
    if (const auto* script = std::get_if<Choice::Script>(&choice.mode)) return script_proxy(command, *script, target, environment);
    return {};
}

}  // namespace

// The exclusion lists must go as well: a host named in them would be reached without the proxy.
void set_proxy_variables(ToolCommand& command, const std::string& proxy) {
    for (const char* name : proxy_variables) command.set_exactly(name, proxy);
    command.remove("NO_PROXY");
    command.remove("no_proxy");
}

std::expected<std::vector<std::string>, ProcError> apply_network(ToolCommand& command, ToolKind kind,
                                                                 std::optional<std::string_view> target,
                                                                 const ToolNetworkSettings& settings) {
    using Binding = engine::AdapterBinding;
    // Tested before anything is written, so the command is unchanged when this error is returned.
    if (const auto* missing = std::get_if<Binding::Missing>(&settings.binding.state))
        return std::unexpected(ProcError{ProcError::Route{engine::RouteError{engine::RouteError::Down{missing->name}}}});
    // With an adapter bound, the user's proxy choice is not read here. The relay is obtained
    // before the variables are set, so a failed start leaves the command as it was.
    if (settings.binding.bound_adapter() != nullptr) {
        auto relay = relay::tool_relay_slot().share(settings.relay_source);
        if (!relay)
            return std::unexpected(ProcError{ProcError::StartFailed{"the network adapter's relay", relay.error()}});
        set_proxy_variables(command, relay::relay_proxy_address(**relay));
        // gallery-dl gets the variables alone; the extra arguments are yt-dlp options.
        if (kind == ToolKind::GalleryDl) return std::vector<std::string>{};
        return relay_ytdlp_arguments();
    }
    std::optional<engine::Url> url;
    if (target) {
        // A target that does not parse is treated like none at all.
        if (auto parsed = engine::Url::parse(*target)) url = std::move(*parsed);
    }
    return proxy_arguments(command, settings.proxy, url, settings.pac);
}

}  // namespace harvel::tools
