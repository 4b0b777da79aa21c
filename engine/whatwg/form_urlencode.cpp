// The form encoding of the URL Standard, byte by byte: a text that is not
// UTF-8 is encoded as the bytes it holds, and decoding gives bytes back;
// the pair lists of form bodies and queries are built from it.

#include "engine/whatwg/form_urlencode.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

bool stays(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

}  // namespace

std::string form_urlencode(std::string_view bytes) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (stays(byte)) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

std::string form_urldecode_part(std::string_view text) {
    std::string spaced(text);
    for (char& c : spaced)
        if (c == '+') c = ' ';
    return percent_decode(spaced);
}

FormPairs form_urldecode(std::string_view text) {
    std::vector<FormPair> pairs;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            pairs.emplace_back(form_urldecode_part(pair), std::string());
        } else {
            pairs.emplace_back(form_urldecode_part(pair.substr(0, equals)), form_urldecode_part(pair.substr(equals + 1)));
        }
    }
    return pairs;
}

FormPairs form_urlencoded_pairs(std::string_view text) {
    FormPairs pairs = form_urldecode(text);
    for (auto& [name, value] : pairs) {
        if (!is_valid_utf8(name)) name = utf8_lossy(name);
        if (!is_valid_utf8(value)) value = utf8_lossy(value);
    }
    return pairs;
}

std::string form_pairs_text(const FormPairs& pairs) {
    std::string text;
    for (const auto& [key, value] : pairs) {
        if (!text.empty()) text += '&';  // every pair writes at least "="
        text += form_urlencode(key);
        text += '=';
        text += form_urlencode(value);
    }
    return text;
}

Url with_query_pairs(const Url& url, const FormPairs& pairs) {
    if (pairs.empty()) return url;
    std::string text = url.text();
    const std::size_t fragment = std::min(text.find('#'), text.size());
    const std::string added = (url.query() ? "&" : "?") + form_pairs_text(pairs);
    text.insert(fragment, added);
    // The encoded pairs hold only characters an address keeps as they are,
    // so the longer text parses to the same address with this query.
    auto joined = Url::parse(text);
    return joined ? *std::move(joined) : url;
}

}  // namespace harvel::engine
