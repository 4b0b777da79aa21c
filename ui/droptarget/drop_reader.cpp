/*
 * Decides from a drag's offer which type to read next, or which links or paths to accept.
 * read_drop keeps no state: the caller puts the bytes it asked for into the offer, or marks the
 * type unreadable, and calls again. Each call starts from the top and passes through the types
 * already settled, so the order of the tests is the order of preference. The helpers below turn
 * each format's bytes into UTF-8 words or local paths.
 */
#include "ui/droptarget/drop_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/naming/unicode_text.h"
#include "model/transfer/link_keys.h"
#include "platform/x11/xdnd_atoms.h"

namespace harvel::ui::droptarget {
namespace {

namespace xdnd = platform::xdnd;

bool offered(const Offer& offer, std::string_view type) {
    return std::ranges::find(offer.types, type) != offer.types.end();
}

// The bytes of the type, or the step that reads it first; none when the
// type is not offered or could not be read.
struct Reading {
    std::optional<Step> read_first;
    const std::string* bytes = nullptr;
};

// Gives one of three results: a step asking for the type, a pointer to its bytes, or neither,
// which tells read_drop to pass on to another format. The pointer leads into offer.bytes and is
// good only while that entry stands.
Reading reading(const Offer& offer, std::string_view type) {
    if (!offered(offer, type) || std::ranges::find(offer.unreadable, type) != offer.unreadable.end()) return {};
    const auto found = offer.bytes.find(std::string(type));
    if (found == offer.bytes.end()) return {.read_first = Step{.read = std::string(type), .accept = false, .texts = {}}};
    return {.read_first = std::nullopt, .bytes = &found->second};
}

Step accepted(std::vector<std::string> texts) {
    return {.read = std::nullopt, .accept = true, .texts = std::move(texts)};
}

std::vector<std::string> moz_url_links(std::string_view bytes) {
    // Address and title lines take turns; only the addresses count.
    const std::string text = utf16_text(bytes);
    std::vector<std::string> links;
    std::size_t line = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (line % 2 == 0) {
            for (auto& word : link_words(std::string_view(text).substr(start, end - start))) links.push_back(std::move(word));
        }
        ++line;
        start = end + 1;
    }
    return links;
}

int hex(char c) { return engine::hex_digit_value(c); }

// "file:///p", "file://localhost/p" and "file:/p" name local paths.
std::optional<std::string> local_path(std::string_view uri) {
    if (uri.size() < 5 || !engine::equals_ascii_nocase(uri.substr(0, 5), "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !engine::equals_ascii_nocase(host, "localhost")) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // An escape needs two hex digits after the sign: "%41" becomes 4 * 16 + 1 = 65, "A". A cut
        // or malformed one, such as "%4" at the end, is kept as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2])));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    return path;
}

}  // namespace

std::string utf16_text(std::string_view bytes) {
    bool big_endian = false;
    std::size_t at = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFE && b1 == 0xFF) {
            big_endian = true;
            at = 2;
        } else if (b0 == 0xFF && b1 == 0xFE) {
            at = 2;
        }
    }
    auto unit = [&](std::size_t i) -> char32_t {
        const auto lo = static_cast<unsigned char>(bytes[big_endian ? i + 1 : i]);
        const auto hi = static_cast<unsigned char>(bytes[big_endian ? i : i + 1]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    std::string text;
    // Only whole units are read; an odd last byte is dropped.
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t u = unit(at);
        if (u == 0) break;
        // A pair needs four bytes left. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600;
        // the extra step of 2 here and the loop's own pass over both units.
        if (u >= 0xD800 && u <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t next = unit(at + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                engine::append_utf8(text, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                at += 2;
                continue;
            }
        }
        engine::append_utf8(text, u >= 0xD800 && u <= 0xDFFF ? U'\uFFFD' : u);
    }
    return text;
}

std::vector<std::string> link_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    std::size_t at = 0;
    auto take = [&](std::size_t end) {
        const std::string_view word = text.substr(start, end - start);
        if (!word.empty() && model::transfer::looks_like_link(word)) words.emplace_back(word);
    };
    while (at < text.size()) {
        const engine::Utf8Char c = engine::utf8_char_at(text, at);
        if (engine::is_white_space(c.value)) {
            take(at);
            start = at + c.size;
        }
        at += c.size;
    }
    // The last word has no white space after it to end it.
    take(text.size());
    return words;
}

UriList read_uri_list(std::string_view bytes) {
    UriList list;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        if (auto path = local_path(line)) {
            list.paths.push_back(std::move(*path));
        } else {
            list.others.emplace_back(line);
        }
    }
    return list;
}

Step read_drop(const Offer& offer) {
    const Reading moz = reading(offer, xdnd::type_moz_url);
    if (moz.read_first) return *moz.read_first;
    if (moz.bytes) {
        // An address list without a usable link does not refuse the drag; the text types get their
        // turn.
        if (auto links = moz_url_links(*moz.bytes); !links.empty()) return accepted(std::move(links));
    }
    constexpr std::array text_types{xdnd::type_utf8_string, xdnd::type_plain_utf8, xdnd::type_plain};
    for (const std::string_view type : text_types) {
        if (!offered(offer, type)) continue;
        const Reading text = reading(offer, type);
        if (text.read_first) return *text.read_first;
        if (!text.bytes) continue;
        if (auto links = link_words(*text.bytes); !links.empty()) return accepted(std::move(links));
        // The first text type that could be read decides for text: when it holds no links, the
        // other two are not asked for and the file list comes next. An unreadable one lets the
        // next be tried.
        break;
    }
    const Reading uris = reading(offer, xdnd::type_uri_list);
    if (uris.read_first) return *uris.read_first;
    if (uris.bytes) {
        UriList list = read_uri_list(*uris.bytes);
        std::vector<std::string> links;
        for (const auto& other : list.others) {
            for (auto& word : link_words(other)) links.push_back(std::move(word));
        }
        // Links win over files: a list holding both yields the links alone.
        if (!links.empty()) return accepted(std::move(links));
        if (!list.paths.empty()) return accepted(std::move(list.paths));
    }
    return {};
}

}  // namespace harvel::ui::droptarget
