// Each header's items decoded from strict Base64 at the algorithm's length;
// the strongest algorithm wins, and of one algorithm the last one offered.

#include "engine/verify/server_checksum.h"

#include <algorithm>
#include <string_view>

#include "engine/naming/unicode_text.h"
#include "engine/verify/hash_text.h"
#include "i18n/base64.h"

namespace harvel::engine {
namespace {

// Header values are ASCII; anything else was mangled on the way.
bool is_visible_ascii(std::string_view value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte >= 0x7F) return false;
    }
    return true;
}

// Structured fields (RFC 8941) wrap byte sequences in colons.
std::string_view strip_colons(std::string_view text) {
    while (!text.empty() && text.front() == ':') text.remove_prefix(1);
    while (!text.empty() && text.back() == ':') text.remove_suffix(1);
    return text;
}

std::optional<Hash> decode_digest(HashAlgo algo, std::string_view encoded) {
    auto value = i18n::decode_base64_strict(strip_colons(trim_white_space(encoded)));
    if (!value || value->size() != digest_length(algo)) return std::nullopt;
    return Hash{algo, std::move(*value)};
}

std::optional<HashAlgo> digest_algo(std::string_view key) {
    const std::string name = ascii_lower(trim_white_space(key));
    if (name == "sha-512") return HashAlgo::Sha512;
    if (name == "sha-256") return HashAlgo::Sha256;
    if (name == "sha-1" || name == "sha") return HashAlgo::Sha1;
    if (name == "md5") return HashAlgo::Md5;
    return std::nullopt;
}

// Visits each comma-separated item of a value, trimmed.
template <typename Visit>
void for_each_item(std::string_view value, Visit visit) {
    for (std::size_t pos = 0; pos <= value.size();) {
        const std::size_t comma = std::min(value.find(',', pos), value.size());
        visit(trim_white_space(value.substr(pos, comma - pos)));
        pos = comma + 1;
    }
}

// Candidates come in the order of trust among equals; the strongest
// algorithm wins, and of one algorithm the last one offered.
class Candidates {
public:
    void offer(std::optional<Hash> candidate) {
        if (candidate && (!best_ || candidate->algo >= best_->algo)) best_ = std::move(candidate);
    }
    std::optional<Hash> best() && { return std::move(best_); }

private:
    std::optional<Hash> best_;
};

template <typename Visit>
void for_each_value(HeaderLines headers, std::string_view name, Visit visit) {
    for (const auto& [header, value] : headers) {
        if (equals_ascii_nocase(header, name) && is_visible_ascii(value)) visit(value);
    }
}

void collect_digest_header(HeaderLines headers, std::string_view name, Candidates& candidates) {
    for_each_value(headers, name, [&](std::string_view value) {
        for_each_item(value, [&](std::string_view item) {
            const std::size_t equals = item.find('=');
            if (equals == std::string_view::npos) return;
            const auto algo = digest_algo(item.substr(0, equals));
            if (algo) candidates.offer(decode_digest(*algo, item.substr(equals + 1)));
        });
    });
}

void collect_content_md5(HeaderLines headers, Candidates& candidates) {
    for (const auto& [header, value] : headers) {
        if (!equals_ascii_nocase(header, "content-md5")) continue;
        if (is_visible_ascii(value)) candidates.offer(decode_digest(HashAlgo::Md5, value));
        return;  // only the first value counts
    }
}

void collect_goog_hash(HeaderLines headers, Candidates& candidates) {
    constexpr std::string_view md5_key = "md5=";
    for_each_value(headers, "x-goog-hash", [&](std::string_view value) {
        for_each_item(value, [&](std::string_view item) {
            if (item.starts_with(md5_key)) {
                candidates.offer(decode_digest(HashAlgo::Md5, item.substr(md5_key.size())));
            }
        });
    });
}

}  // namespace

std::optional<Hash> server_checksum(HeaderLines headers) {
    Candidates candidates;
    collect_digest_header(headers, "repr-digest", candidates);
    collect_digest_header(headers, "digest", candidates);
    collect_content_md5(headers, candidates);
    collect_goog_hash(headers, candidates);
    return std::move(candidates).best();
}

}  // namespace harvel::engine
