/*
 * Reads an HLS media playlist line by line into pieces in playlist order. Tags change the reader's
 * state (sequence number, key, pending range) and an address line turns that state into a piece,
 * so the order of the lines decides what each piece gets. The first failure stops the reading and
 * is what the caller receives. Attribute lists and byte ranges are parsed by functions that can
 * also be called on their own.
 */
#include "tools/pieces/media_pieces.h"

#include "i18n/text_pieces.h"
#include "i18n/whole_number.h"

namespace harvel::tools::pieces {

namespace {

using Error = PlaylistError;

// Changes a to z only, so the result does not depend on the locale and other bytes pass unchanged.
std::string upper_ascii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::optional<std::uint64_t> whole(std::string_view text) {
    auto number = i18n::parse_whole_number(text);
    if (!number) return std::nullopt;
    return *number;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Shorter values are filled with zeros on the left, since the IV is one big 128-bit number: "0x1"
// becomes fifteen zero bytes and a last byte of 1. A bare "0x", more than 32 digits or a character
// that is not hex gives nothing.
std::optional<Iv> read_iv(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    const std::string_view digits = text.substr(2);
    if (digits.size() > 32) return std::nullopt;
    const std::string padded = std::string(32 - digits.size(), '0') + std::string(digits);
    Iv iv{};
    for (std::size_t i = 0; i < iv.size(); ++i) {
        const int high = hex_value(padded[2 * i]);
        const int low = hex_value(padded[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        iv[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return iv;
}

// The key in force for the pieces that follow. An empty `iv` means that each piece derives its own
// from its sequence number.
struct CurrentKey {
    engine::Url url;
    std::optional<Iv> iv;
};

// Holds what the tags read so far have set. `base` is kept by reference and the queries as views,
// so all three must outlive the reader.
class Reader {
public:
    Reader(const engine::Url& base, std::optional<std::string_view> segment_query,
           std::optional<std::string_view> key_query)
        : base_(base), segment_query_(segment_query), key_query_(key_query) {}

    // False once a failure was met; `error_` holds it.
    bool line(std::string_view line) {
        if (!line.starts_with('#')) return segment(line);
        if (auto rest = after(line, "#EXT-X-MEDIA-SEQUENCE:")) {
            // A number that does not read counts as 0, the value a playlist without the tag has.
            sequence_ = whole(i18n::trim_unicode_space(*rest)).value_or(0);
            return true;
        }
        if (auto rest = after(line, "#EXT-X-KEY:")) return key(*rest);
        if (auto rest = after(line, "#EXT-X-MAP:")) return map(*rest);
        if (auto rest = after(line, "#EXT-X-BYTERANGE:")) {
            // Without an offset a range starts where the last one ended: "1000@0" and then "500"
            // gives offset 1000, length 500. A range that does not read changes nothing.
            if (auto range = parse_byte_range(*rest, running_offset_)) {
                pending_range_ = range;
                running_offset_ = range->offset + range->length;
            }
            return true;
        }
        if (line.starts_with("#EXT-X-ENDLIST")) {
            // Only noted, since reading goes on to the last line; finish() asks for it.
            ended_ = true;
            return true;
        }
        // This tag belongs to a master playlist, whose addresses are further playlists and not
        // media.
        if (line.starts_with("#EXT-X-STREAM-INF")) return fail(Error::NoPieces{});
        return true;
    }

    // The failure comes first because reading stopped there, perhaps before the end tag, and the
    // playlist would otherwise be reported as live. The pieces are moved out, so this can be
    // called only once.
    std::expected<std::vector<Piece>, PlaylistError> finish() {
        if (error_) return std::unexpected(*error_);
        if (!ended_) return std::unexpected(Error{Error::Live{}});
        if (pieces_.empty()) return std::unexpected(Error{Error::NoPieces{}});
        return std::move(pieces_);
    }

    const std::optional<PlaylistError>& error() const { return error_; }

private:
    static std::optional<std::string_view> after(std::string_view line, std::string_view tag) {
        if (!line.starts_with(tag)) return std::nullopt;
        return line.substr(tag.size());
    }

    bool fail(auto kind) {
        error_ = Error{kind};
        return false;
    }

    // The fragment goes before the query is added, as a query placed after "#" would be part of
    // the fragment.
    std::optional<engine::Url> resolve(std::string_view reference, std::optional<std::string_view> query) const {
        auto url = base_.join(reference);
        if (!url) return std::nullopt;
        return engine::add_query(url->without_fragment(), query);
    }

    // Must run before the sequence number moves on, since without a given IV the number of the
    // piece itself makes the IV.
    std::optional<PieceKey> piece_key() const {
        if (!key_) return std::nullopt;
        return PieceKey{key_->url, key_->iv.value_or(sequence_iv(sequence_))};
    }

    bool segment(std::string_view reference) {
        auto url = resolve(reference, segment_query_);
        if (!url) return fail(Error::NoPieces{});
        pieces_.push_back(Piece{std::move(*url), pending_range_, piece_key()});
        // A range belongs to one segment only, while the key stays in force until the next key
        // tag.
        pending_range_.reset();
        ++sequence_;
        return true;
    }

    // Replaces the key for everything after it; pieces already read keep the copy they were given.
    // Methods other than NONE and AES-128 are refused by name, compared with case.
    bool key(std::string_view text) {
        const auto attributes = parse_attribute_list(text);
        const auto method = attributes.find("METHOD");
        if (method == attributes.end()) return fail(Error::UnsupportedMethod{"?"});
        if (method->second == "NONE") {
            key_.reset();
            return true;
        }
        if (method->second != "AES-128") return fail(Error::UnsupportedMethod{method->second});
        const auto uri = attributes.find("URI");
        if (uri == attributes.end()) return fail(Error::NoPieces{});
        auto url = resolve(uri->second, key_query_);
        if (!url) return fail(Error::NoPieces{});
        std::optional<Iv> iv;
        if (const auto given = attributes.find("IV"); given != attributes.end()) {
            iv = read_iv(given->second);
            // An IV that is given but does not read is an error, because falling back to the
            // sequence number would decrypt with the wrong one.
            if (!iv) return fail(Error::MalformedIv{});
        }
        key_ = CurrentKey{std::move(*url), iv};
        return true;
    }

    // The initialisation section becomes a piece at its place in the list, ahead of the segments
    // that need it. It does not count in the sequence and leaves a pending range for the next
    // segment.
    bool map(std::string_view text) {
        const auto attributes = parse_attribute_list(text);
        const auto uri = attributes.find("URI");
        if (uri == attributes.end()) return fail(Error::NoPieces{});
        auto url = resolve(uri->second, segment_query_);
        if (!url) return fail(Error::NoPieces{});
        std::optional<ByteRange> range;
        if (const auto given = attributes.find("BYTERANGE"); given != attributes.end())
            range = parse_byte_range(given->second, 0);
        pieces_.push_back(Piece{std::move(*url), range, piece_key()});
        return true;
    }

    const engine::Url& base_;
    std::optional<std::string_view> segment_query_;
    std::optional<std::string_view> key_query_;
    std::vector<Piece> pieces_;
    std::uint64_t sequence_ = 0;
    std::optional<CurrentKey> key_;
    std::optional<ByteRange> pending_range_;
    std::uint64_t running_offset_ = 0;
    bool ended_ = false;
    std::optional<PlaylistError> error_;
};

}  // namespace

std::expected<std::vector<Piece>, PlaylistError> parse_media_playlist(std::string_view text, const engine::Url& base,
                                                                      std::optional<std::string_view> segment_query,
                                                                      std::optional<std::string_view> key_query) {
    Reader reader(base, segment_query, key_query);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read; the empty rest then ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = i18n::trim_unicode_space(line);
        if (line.empty()) continue;
        if (!reader.line(line)) break;
    }
    return reader.finish();
}

// Takes one pair per round. In METHOD=AES-128,URI="k?a=1,b=2" the first value ends at its comma,
// while the quoted one runs to the closing quote and keeps both its comma and its second "=". Text
// with no "=" left ends the reading, and the pairs found so far are returned.
std::map<std::string, std::string, std::less<>> parse_attribute_list(std::string_view text) {
    std::map<std::string, std::string, std::less<>> attributes;
    text = i18n::trim_unicode_space(text);
    while (!text.empty()) {
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) break;
        std::string name = upper_ascii(i18n::trim_unicode_space(text.substr(0, equals)));
        text = text.substr(equals + 1);
        std::string_view value;
        if (text.starts_with('"')) {
            const std::size_t close = text.find('"', 1);
            if (close == std::string_view::npos) {
                // Without a closing quote the rest of the text is the value.
                value = text.substr(1);
                text = {};
            } else {
                value = text.substr(1, close - 1);
                text = text.substr(close + 1);
                while (text.starts_with(',')) text.remove_prefix(1);
                text = i18n::trim_unicode_space(text);
            }
        } else {
            const std::size_t comma = text.find(',');
            value = text.substr(0, comma);
            text = comma == std::string_view::npos ? std::string_view() : i18n::trim_unicode_space(text.substr(comma + 1));
        }
        attributes.insert_or_assign(std::move(name), std::string(i18n::trim_unicode_space(value)));
    }
    return attributes;
}

// "500@1000" gives offset 1000 and length 500; "500" alone starts at `default_offset`. A length of
// 0 is accepted.
std::optional<ByteRange> parse_byte_range(std::string_view text, std::uint64_t default_offset) {
    text = i18n::trim_unicode_space(text);
    const std::size_t at = text.find('@');
    const auto length = whole(i18n::trim_unicode_space(text.substr(0, at)));
    if (!length) return std::nullopt;
    if (at == std::string_view::npos) return ByteRange{default_offset, *length};
    const auto offset = whole(i18n::trim_unicode_space(text.substr(at + 1)));
    if (!offset) return std::nullopt;
    return ByteRange{*offset, *length};
}

}  // namespace harvel::tools::pieces
