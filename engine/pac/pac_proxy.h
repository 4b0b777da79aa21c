#pragma once
// A proxy script's answer: "PROXY a:3128; SOCKS b:1080; DIRECT" read into
// the ordered list of ways to connect that it names.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace harvel::engine {

struct PacProxy {
    struct Direct {
        bool operator==(const Direct&) const = default;
    };
    struct Proxy {
        // A scheme prefix ("http://", "https://", "socks4://", "socks5://")
        // and the address exactly as the script wrote it; the caller checks it.
        std::string address;
        bool operator==(const Proxy&) const = default;
    };

    std::variant<Direct, Proxy> way;

    static PacProxy direct() { return {Direct{}}; }
    static PacProxy proxy(std::string address) { return {Proxy{std::move(address)}}; }
    // Null for Direct.
    const std::string* proxy_address() const;

    bool operator==(const PacProxy&) const = default;
};

// One piece of an answer (the text between two ";"): its first word is the
// kind, in any case, its second the address; further words are ignored.
// Nothing for an empty piece, an unknown kind, or a kind that needs an
// address and has none.
std::optional<PacProxy> parse_pac_entry(std::string_view piece);

// Every usable piece in order; a single Direct when none is usable, so the
// list is never empty.
std::vector<PacProxy> parse_pac_result(std::string_view answer);

}  // namespace harvel::engine
