// The Chromium and Firefox profiles, client hints taken from the agent's
// Chrome version, and a request's headers laid out in the profile's order.

#include "engine/http/browser_profile.h"

#include <algorithm>
#include <cctype>

#include "engine/http/content_coding.h"

namespace harvel::engine {

namespace {

constexpr std::string_view accept_encoding = "Accept-Encoding";
constexpr std::string_view user_agent_header = "User-Agent";

// What both families accept: the encodings our curl decodes.
constexpr std::string_view browser_encodings = "gzip, deflate, br, zstd";

ProfileHeader fixed(std::string name, std::string value) {
    return {.name = std::move(name), .value = std::move(value)};
}

ProfileHeader slot(std::string name) { return {.name = std::move(name), .slot = true}; }

// The major version after "Chrome/", when the agent names one.
std::string chrome_major(std::string_view agent) {
    constexpr std::string_view marker = "Chrome/";
    const auto at = agent.find(marker);
    if (at == std::string_view::npos) return {};
    std::string digits;
    for (const char c : agent.substr(at + marker.size())) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        digits += c;
    }
    return digits;
}

std::string platform_of(std::string_view agent) {
    if (agent.find("Macintosh") != std::string_view::npos) return "\"macOS\"";
    if (agent.find("Windows") == std::string_view::npos &&
        (agent.find("Linux") != std::string_view::npos ||
         agent.find("X11") != std::string_view::npos))
        return "\"Linux\"";
    return "\"Windows\"";
}

BrowserProfile chromium(std::string_view agent) {
    BrowserProfile profile{
        .tls12_ciphers =
            "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
            "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
            "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
            "ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-SHA:AES128-GCM-SHA256:AES256-GCM-SHA384:"
            "AES128-SHA:AES256-SHA",
        .tls13_ciphers =
            "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256",
        // The browser offers a post-quantum hybrid first; OpenSSL 3.0 has none.
        .groups = "X25519:P-256:P-384",
        .stream_weight = 256,
    };
    auto& h = profile.headers;
    h.push_back(fixed("Connection", "keep-alive"));
    if (const std::string major = chrome_major(agent); !major.empty()) {
        const bool edge = agent.find("Edg/") != std::string_view::npos;
        const std::string brand = edge ? "Microsoft Edge" : "Google Chrome";
        h.push_back(fixed("sec-ch-ua", "\"Chromium\";v=\"" + major +
                                           "\", \"Not=A?Brand\";v=\"24\", \"" + brand + "\";v=\"" +
                                           major + "\""));
        h.push_back(fixed("sec-ch-ua-mobile", "?0"));
        h.push_back(fixed("sec-ch-ua-platform", platform_of(agent)));
    }
    h.push_back(fixed("Upgrade-Insecure-Requests", "1"));
    h.push_back(slot(std::string(user_agent_header)));
    h.push_back(fixed("Accept",
                      "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,"
                      "image/webp,image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.7"));
    h.push_back(fixed("Sec-Fetch-Site", "none"));
    h.push_back(fixed("Sec-Fetch-Mode", "navigate"));
    h.push_back(fixed("Sec-Fetch-User", "?1"));
    h.push_back(fixed("Sec-Fetch-Dest", "document"));
    h.push_back(slot("Referer"));
    h.push_back(fixed(std::string(accept_encoding), std::string(browser_encodings)));
    h.push_back(fixed("Accept-Language", "en-US,en;q=0.9"));
    h.push_back(slot("Cookie"));
    h.push_back(slot("Range"));
    h.push_back(slot("If-Range"));
    return profile;
}

BrowserProfile firefox() {
    BrowserProfile profile{
        .tls12_ciphers =
            "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
            "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
            "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
            "ECDHE-ECDSA-AES256-SHA:ECDHE-ECDSA-AES128-SHA:ECDHE-RSA-AES128-SHA:"
            "ECDHE-RSA-AES256-SHA:AES128-GCM-SHA256:AES256-GCM-SHA384:AES128-SHA:AES256-SHA",
        .tls13_ciphers =
            "TLS_AES_128_GCM_SHA256:TLS_CHACHA20_POLY1305_SHA256:TLS_AES_256_GCM_SHA384",
        .groups = "X25519:P-256:P-384:P-521:ffdhe2048:ffdhe3072",
        .stream_weight = 42,
    };
    auto& h = profile.headers;
    h.push_back(slot(std::string(user_agent_header)));
    h.push_back(fixed("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    h.push_back(fixed("Accept-Language", "en-US,en;q=0.5"));
    h.push_back(fixed(std::string(accept_encoding), std::string(browser_encodings)));
    h.push_back(slot("Referer"));
    h.push_back(fixed("Connection", "keep-alive"));
    h.push_back(slot("Cookie"));
    h.push_back(fixed("Upgrade-Insecure-Requests", "1"));
    h.push_back(fixed("Sec-Fetch-Dest", "document"));
    h.push_back(fixed("Sec-Fetch-Mode", "navigate"));
    h.push_back(fixed("Sec-Fetch-Site", "none"));
    h.push_back(fixed("Sec-Fetch-User", "?1"));
    h.push_back(slot("Range"));
    h.push_back(slot("If-Range"));
    h.push_back(fixed("Priority", "u=0, i"));
    return profile;
}

}  // namespace

BrowserProfile browser_profile_for(std::string_view user_agent) {
    if (user_agent.find("Firefox/") != std::string_view::npos) return firefox();
    return chromium(user_agent);
}

std::vector<std::pair<std::string, std::string>> browser_header_lines(const BrowserProfile& profile,
                                                                      const HeaderMap& request,
                                                                      std::string_view user_agent,
                                                                      bool decoding) {
    std::vector<std::pair<std::string, std::string>> lines;
    auto named = [&](std::string_view name) {
        return std::any_of(profile.headers.begin(), profile.headers.end(),
                           [&](const ProfileHeader& h) { return header_name_equal(h.name, name); });
    };
    for (const ProfileHeader& header : profile.headers) {
        const auto given = request.find(header.name);
        if (header_name_equal(header.name, accept_encoding) && !decoding && given == request.end()) {
            // Bytes that are not decoded must come as stored.
            lines.emplace_back(header.name, std::string(identity_coding));
        } else if (given != request.end()) {
            lines.emplace_back(header.name, given->second);
        } else if (header_name_equal(header.name, user_agent_header)) {
            if (!user_agent.empty()) lines.emplace_back(header.name, std::string(user_agent));
        } else if (!header.slot) {
            lines.emplace_back(header.name, header.value);
        }
    }
    for (const auto& [name, value] : request) {
        if (!named(name)) lines.emplace_back(name, value);
    }
    return lines;
}

}  // namespace harvel::engine
