#include "app/core/download_options.h"

#include "app/core/app.h"
#include "app/core/origin_mark.h"
#include "engine/ftp/ftp_target.h"
#include "engine/http/headers.h"
#include "engine/http/retry_rules.h"
#include "i18n/base64.h"
#include "i18n/percent_escapes.h"
#include "model/network/agent_choice.h"
#include "model/network/download_network.h"
#include "model/network/site_choices.h"
#include "model/settings/user_agent.h"

namespace harvel::app {
namespace {

// None when an escape is broken or the result holds control bytes.
std::optional<std::string> percent_decoded(std::string_view text) {
    auto out = i18n::percent_decode_strict(text);
    if (!out) return std::nullopt;
    // Control bytes make no user name or password.
    for (unsigned char c : *out) {
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    }
    return out;
}

std::string host_part(const engine::Url& url) {
    std::string host = url.host().find(':') != std::string::npos ? "[" + url.host() + "]" : url.host();
    if (url.port()) host += ":" + std::to_string(*url.port());
    return host;
}

bool same_origin(const engine::Url& a, const engine::Url& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port_or_default() == b.port_or_default();
}

}  // namespace

std::optional<engine::Login> login_for(const model::Settings& settings, const engine::Url& address,
                                       const std::optional<engine::Login>& own) {
    if (own) return own;
    if (auto site = model::site_login_for(settings, address.text())) return site;
    if (!engine::is_ftp_url(address)) return std::nullopt;
    return address_login(address);
}

std::optional<engine::Login> address_login(const engine::Url& address) {
    if (!address.user() || !address.password()) return std::nullopt;
    auto user = percent_decoded(*address.user());
    auto password = percent_decoded(*address.password());
    if (!user || !password) return std::nullopt;
    return engine::Login{std::move(*user), std::move(*password)};
}

std::string basic_authorization(const engine::Login& login) {
    return "Basic " + i18n::encode_base64(login.user + ":" + login.password);
}

std::optional<std::string> referer_header(std::string_view referer, const engine::Url& address) {
    auto from = engine::Url::parse(referer);
    if (!from) return std::nullopt;
    if (from->scheme() != "http" && from->scheme() != "https") return std::nullopt;
    if (from->scheme() == "https" && address.scheme() == "http") return std::nullopt;
    const std::string origin = from->scheme() + "://" + host_part(*from);
    if (!same_origin(*from, address)) return origin + "/";
    std::string whole = origin + from->path();
    if (from->query()) whole += "?" + *from->query();
    return whole;
}

std::optional<std::string> fallback_agent(bool request_gave_agent, const std::optional<std::string>& setting_agent) {
    if (setting_agent) {
        if (request_gave_agent) return setting_agent;
        return std::nullopt;
    }
    return std::string(model::legacy_user_agent);
}

std::optional<engine::Url> final_address(const std::optional<std::string>& final_url, const engine::Url& address) {
    if (!final_url) return std::nullopt;
    auto parsed = engine::Url::parse(*final_url);
    if (!parsed || parsed->text() == address.text() || !engine::is_supported_url(*parsed)) return std::nullopt;
    return std::move(*parsed);
}

std::pair<engine::DownloadOptions, engine::HeaderMap> App::download_options(const engine::Url& address,
                                                                            const std::optional<engine::Login>& login,
                                                                            const ipc::IpcRequest& request,
                                                                            bool direct) const {
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.reported_size = request.size;
    options.reported_type = request.mime;
    options.name_hint = request.video_title;
    model::apply_network_choices(options, settings, request, address.text());
    const bool request_agent = request.user_agent && !request.user_agent->empty();
    options.fallback_agent = fallback_agent(request_agent, model::custom_user_agent(settings));
    options.browser_final_url = final_address(request.final_url, address);
    options.global_limiter = limiter;
    options.host_table = download_shared;
    if (request.post) options.body = std::vector<std::uint8_t>(request.post->begin(), request.post->end());
    options.part_file_hook = origin_mark_hook(address, request.referer);
    options.ignore_modified = settings.ignore_mtime;
    options.server_time = settings.set_creation_date;
    options.passive_ftp = settings.ftp_passive;
    options.link_resolver = accounts::debrid_account_for_link(premium_view(), address, direct);
    // A premium-link service covers the link: the address it hands back is
    // the service's, held to the rule for addresses named elsewhere.
    options.public_peers_only = options.link_resolver != nullptr;

    engine::HeaderMap headers;
    const auto add = [&headers](const char* name, const std::optional<std::string>& value) {
        if (value && engine::is_valid_header_value(*value)) headers.emplace(name, *value);
    };
    if (auto applied = login_for(settings, address, login)) add("Authorization", basic_authorization(*applied));
    if (request.referer) add("Referer", referer_header(*request.referer, address));
    add("Origin", request.origin);
    add("Cookie", request.cookies);
    if (request.post) add("Content-Type", request.post_type);
    return {std::move(options), std::move(headers)};
}

// What a video or gallery job's own transfers start from: the row's options
// as a web row's are built (its proxy, adapter, DNS and other network
// choices, the public-peers rule of an address named elsewhere), the global
// limiter, and the row's own limit. A tool's row is never unlocked by a
// premium-link account: the page is the tool's to read, and the addresses
// its streams come from are the page's, not a file host's link. The page's
// headers stay with the tool; its streams bring their own.
engine::DownloadOptions App::tool_job_options(const model::Item& item) const {
    engine::DownloadOptions options = download_options(item.url, std::nullopt, *item.origin, true).first;
    options.public_peers_only |= item.public_peers_only;
    options.speed_limit = speed_limits(item.id).per_download;
    return options;
}

}  // namespace harvel::app
