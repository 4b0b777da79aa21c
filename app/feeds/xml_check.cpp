/*
 * Checks that a feed's text is well-formed XML and gives the first fault found as a translated
 * sentence, or nothing. The characters are judged first; then a loop takes one piece at a time,
 * markup or a run of text, and each step moves the shared offset past what it accepted. Open
 * elements lie on a stack with the number of prefixes they declared, and close tags and namespace
 * prefixes are matched against that. No tree is built, but its nodes are counted against a limit.
 * Names are held as views, so the text must stay in place during the check.
 */
#include "app/feeds/xml_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <expected>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::app::feeds {
namespace {

// `bind_names` refuses both addresses for an ordinary prefix and as the default namespace; only
// the prefix `xml` may be declared with the first.
constexpr std::string_view xml_namespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xmlns_namespace = "http://www.w3.org/2000/xmlns/";

// Leaves out the control characters below 0x20 except tab, line feed and carriage return, the
// surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
bool is_xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The colon is let in here, so that a name such as `a:b` is read whole; `check_prefix` judges the
// colon's place afterwards. The last pair only fills the array, and the test of `second` keeps it
// from matching the character 0.
bool is_name_start(char32_t c) {
    constexpr std::array<std::pair<char32_t, char32_t>, 13> ranges{{{0xC0, 0xD6},
                                                                    {0xD8, 0xF6},
                                                                    {0xF8, 0x2FF},
                                                                    {0x370, 0x37D},
                                                                    {0x37F, 0x1FFF},
                                                                    {0x200C, 0x200D},
                                                                    {0x2070, 0x218F},
                                                                    {0x2C00, 0x2FEF},
                                                                    {0x3001, 0xD7FF},
                                                                    {0xF900, 0xFDCF},
                                                                    {0xFDF0, 0xFFFD},
                                                                    {0x10000, 0xEFFFF},
                                                                    {0, 0}}};
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':') return true;
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const auto& range) { return range.second != 0 && c >= range.first && c <= range.second; });
}

// Digits, `-` and `.` may follow but not begin: `item-2` is read whole, while `2item` gives an
// empty name.
bool is_name_char(char32_t c) {
    return is_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Takes the whole UTF-8 character, so that a message does not end up with part of one. Past the
// end it is empty.
std::string shown_char(std::string_view text, std::size_t at) {
    if (at >= text.size()) return "";
    return std::string(text.substr(at, engine::utf8_char_at(text, at).size));
}

// The attribute names of one start tag seen so far. A few are compared
// one by one; past that they are hashed, so that a tag of a hundred
// thousand attributes costs no more than a hundred thousand tags.
class FeedAttributeNames {
public:
    // `count` is the number of attributes in the tag. With eight or fewer the set is never filled,
    // so no room is taken for it.
    explicit FeedAttributeNames(std::size_t count) {
        if (count > compared_one_by_one) hashed_.reserve(count);
    }

    // False when `name` came before in this tag.
    bool first_time(std::string_view name) {
        // The ninth different name finds `few_` full and moves all eight into the set. From then
        // on the set is not empty, which keeps later names on this path.
        if (!hashed_.empty() || few_.size() == compared_one_by_one) {
            if (hashed_.empty()) hashed_.insert(few_.begin(), few_.end());
            return hashed_.insert(name).second;
        }
        if (std::ranges::find(few_, name) != few_.end()) return false;
        few_.push_back(name);
        return true;
    }

private:
    static constexpr std::size_t compared_one_by_one = 8;
    std::vector<std::string_view> few_;
    std::unordered_set<std::string_view> hashed_;
};

// A finished, translated message. The steps below return it as an optional, where none means that
// the piece was accepted.
struct Fault {
    std::string text;
};

// One element's name and the prefixes it declares, while it is open.
struct Open {
    // As written in the start tag, prefix included, because the close tag must repeat it exactly.
    std::string_view name;
    std::size_t bindings = 0;  // entries of `prefixes` it added
};

// Serves one run: the stack, the node count and `root_seen_` are not reset. All offsets are in
// bytes from the start of `text_`, a byte order mark included.
class Checker {
public:
    explicit Checker(std::string_view text) : text_(text) {}

    std::optional<std::string> run() {
        // Comes before any markup is read, so the steps below meet only allowed characters. A bad
        // character near the end is thus reported ahead of a bad tag near the start.
        if (auto fault = check_characters()) return fault;
        std::size_t at = 0;
        if (text_.starts_with("\xEF\xBB\xBF")) at = 3;
        // A declaration is welcome only here, at the very start or right after the byte order
        // mark. One further on, even after a single blank, reaches `instruction` and is refused.
        if (starts_with_declaration(at)) {
            if (auto fault = declaration(at)) return fault->text;
        }
        // Every step moves `at` forward or gives a fault, so the loop comes to an end.
        for (;;) {
            if (at >= text_.size()) break;
            std::optional<Fault> fault;
            if (text_[at] == '<') {
                fault = markup(at);
            } else {
                fault = character_data(at);
            }
            if (fault) return fault->text;
        }
        // Asked first because an unclosed root leaves `root_seen_` false as well, and the document
        // would be said to have no root at all.
        if (!open_.empty()) return i18n::tr("the root node was opened but never closed");
        if (!root_seen_) return i18n::tr("the document does not have a root node");
        return std::nullopt;
    }

private:
    // The place as the interface writes numbers, kept left to right.
    std::string at_text(std::size_t offset) const { return i18n::ui_digits(text_position(text_, offset)); }
    // `sentence` looked up already, "{at}" its place and "{found}" the
    // character found there.
    Fault fault_at(std::string_view sentence, std::size_t offset, std::string_view found = {}) const {
        return {i18n::format_named(sentence, {{"at", at_text(offset)}, {"found", found}})};
    }
    Fault end_of_stream() const { return {i18n::tr("unexpected end of stream")}; }

    std::optional<std::string> check_characters() const {
        for (std::size_t at = 0; at < text_.size();) {
            const auto c = engine::utf8_char_at(text_, at);
            // An invalid sequence reads as U+FFFD: the bytes themselves
            // are what XML does not allow.
            const bool invalid = c.value == 0xFFFD && text_.substr(at, 3) != "\xEF\xBF\xBD";
            // `invalid` is needed beside the range test because U+FFFD is itself an allowed
            // character: a stray byte 0xFF is refused, while a real U+FFFD, the bytes EF BF BD,
            // passes.
            if (invalid || !is_xml_char(c.value)) {
                return i18n::format_named(i18n::tr("a non-XML character '{character}' found at {at}"),
                                          {{"character", fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c.value))},
                                           {"at", at_text(at)}});
            }
            at += c.size;
        }
        return std::nullopt;
    }

    // Called for elements, attributes, CDATA sections and runs of text that are not blank;
    // comments and processing instructions are free. True means too many: a document with exactly
    // the limit still passes.
    bool count_node(std::size_t) {
        ++nodes_;
        return nodes_ > feed_node_limit;
    }

    std::size_t skip_space(std::size_t at) const {
        while (at < text_.size() && is_space(text_[at])) ++at;
        return at;
    }

    // The name at `at`, empty when none starts there.
    std::string_view name_at(std::size_t at) const {
        std::size_t end = at;
        bool first = true;
        while (end < text_.size()) {
            const auto c = engine::utf8_char_at(text_, end);
            // The first character is held to the narrower set. A character that does not fit just
            // ends the name, and the caller decides whether that is a fault.
            if (!(first ? is_name_start(c.value) : is_name_char(c.value))) break;
            first = false;
            end += c.size;
        }
        // `at` may equal the length of the text but not exceed it, as `substr` throws beyond that.
        return text_.substr(at, end - at);
    }

    bool starts_with_declaration(std::size_t at) const {
        if (text_.substr(at, 5) != "<?xml") return false;
        // `<?xml-stylesheet` begins with the same five characters but is an ordinary instruction,
        // so what follows them decides.
        return at + 5 < text_.size() && (is_space(text_[at + 5]) || text_[at + 5] == '?');
    }

    // version, then encoding and standalone when given, in that order.
    std::optional<Fault> declaration(std::size_t& at) {
        const std::size_t end = text_.find("?>", at);
        if (end == std::string_view::npos) return end_of_stream();
        std::size_t pos = at + 5;
        constexpr std::array<std::string_view, 3> keys{"version", "encoding", "standalone"};
        // The place in `keys` from which the next name may come; it keeps the order and bars
        // repeats. After `version` it is 1 and after `standalone` 3, so an `encoding` that comes
        // last is no longer found.
        std::size_t next_key = 0;
        while (true) {
            const std::size_t before = pos;
            pos = skip_space(pos);
            // Neither blanks nor names can hold a `?`, so `pos` meets `end` exactly and cannot
            // step over it.
            if (pos == end) break;
            // No blank was skipped, so this part touches the one before, as in
            // `version="1.0"encoding="utf-8"`.
            if (pos == before) return fault_at(i18n::tr("unknown token at {at}"), pos);
            const std::string_view name = name_at(pos);
            const auto known = std::find(keys.begin() + static_cast<std::ptrdiff_t>(next_key), keys.end(), name);
            // The last test is for a declaration that opens with `encoding`: the name is in
            // `keys`, but `version` has to come first.
            if (name.empty() || known == keys.end() || (next_key == 0 && name != "version")) {
                return fault_at(next_key == 0 ? i18n::tr("expected 'version' at {at}") : i18n::tr("unknown token at {at}"), pos);
            }
            next_key = static_cast<std::size_t>(known - keys.begin()) + 1;
            pos = skip_space(pos + name.size());
            if (pos >= end || text_[pos] != '=') return fault_at(i18n::tr("expected '=' not '{found}' at {at}"), pos, shown_char(text_, pos));
            pos = skip_space(pos + 1);
            if (pos >= end || (text_[pos] != '"' && text_[pos] != '\'')) {
                return fault_at(i18n::tr("expected a quote not '{found}' at {at}"), pos, shown_char(text_, pos));
            }
            const std::size_t close = text_.find(text_[pos], pos + 1);
            // A closing quote beyond `end` lies outside the declaration: the value was left open
            // or holds a `?>` itself.
            if (close == std::string_view::npos || close > end) return fault_at(i18n::tr("unknown token at {at}"), pos);
            const std::string_view value = text_.substr(pos + 1, close - pos - 1);
            if (!declaration_value_ok(name, value)) return fault_at(i18n::tr("unknown token at {at}"), pos + 1);
            pos = close + 1;
        }
        // Reached by `<?xml ?>`, where the loop ends before it has read a name.
        if (next_key == 0) return fault_at(i18n::tr("expected 'version' at {at}"), pos);
        at = end + 2;
        return std::nullopt;
    }

    // A version is `1.` and at least one digit: `1.0` and `1.1` pass, `1.` and `2.0` do not. An
    // encoding is judged by its shape alone, a letter and then letters, digits, `.`, `_` or `-`.
    static bool declaration_value_ok(std::string_view name, std::string_view value) {
        if (name == "standalone") return value == "yes" || value == "no";
        if (value.empty()) return false;
        if (name == "version") {
            return value.size() > 2 && value.starts_with("1.") &&
                   std::all_of(value.begin() + 2, value.end(), [](char c) { return c >= '0' && c <= '9'; });
        }
        const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        return letter(value.front()) && std::all_of(value.begin(), value.end(), [&](char c) {
                   return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
               });
    }

    // The special openings are tried before the plain `<`. What matches none of them goes to
    // `start_tag`, which refuses it when no name follows, as with `<!ELEMENT`.
    std::optional<Fault> markup(std::size_t& at) {
        const std::string_view rest = text_.substr(at);
        if (rest.starts_with("<!--")) return comment(at);
        if (rest.starts_with("<![CDATA[")) return cdata(at);
        // Refusing every DTD also means that a document cannot define entities of its own, so
        // `reference` can do with a fixed list.
        if (rest.starts_with("<!DOCTYPE")) return Fault{i18n::tr("XML with DTD detected")};
        if (rest.starts_with("<?")) return instruction(at);
        if (rest.starts_with("</")) return end_tag(at);
        if (rest.size() == 1) return end_of_stream();
        return start_tag(at);
    }

    std::optional<Fault> comment(std::size_t& at) {
        // The search starts after the four opening characters, so the dashes of `<!-->` do not
        // close the comment they open.
        const std::size_t end = text_.find("-->", at + 4);
        if (end == std::string_view::npos) return end_of_stream();
        // The first `--` must be the one that closes. `<!-- a -- b -->` fails, and so does an
        // ending of `--->`, where the first `--` stands one character before the `-->`.
        if (text_.find("--", at + 4) != end) return Fault{i18n::format_named(i18n::tr("comment at {at} contains '--'"), {{"at", at_text(at)}})};
        at = end + 3;
        return std::nullopt;
    }

    std::optional<Fault> cdata(std::size_t& at) {
        // Text in CDATA is content, which may not stand outside the root, even when the section is
        // empty.
        if (open_.empty()) return fault_at(i18n::tr("unknown token at {at}"), at);
        const std::size_t end = text_.find("]]>", at + 9);
        if (end == std::string_view::npos) return end_of_stream();
        if (count_node(at)) return Fault{i18n::tr("nodes limit reached")};
        at = end + 3;
        return std::nullopt;
    }

    std::optional<Fault> instruction(std::size_t& at) {
        const std::size_t end = text_.find("?>", at + 2);
        if (end == std::string_view::npos) return end_of_stream();
        const std::string_view target = name_at(at + 2);
        if (target.empty()) return fault_at(i18n::tr("invalid name token at {at}"), at + 2);
        // `| 0x20` turns an ASCII capital into its small letter, so `XML` and `Xml` are refused
        // too. Longer targets such as `xml-stylesheet` are let through by the size test.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l') {
            return fault_at(i18n::tr("unexpected XML declaration at {at}"), at);
        }
        const std::size_t after = at + 2 + target.size();
        // `after == end` is a target without content, as in `<?go?>`, which needs no blank.
        if (after != end && !is_space(text_[after])) {
            return fault_at(i18n::tr("expected a whitespace not '{found}' at {at}"), after, shown_char(text_, after));
        }
        at = end + 2;
        return std::nullopt;
    }

    std::optional<Fault> end_tag(std::size_t& at) {
        const std::size_t start = at;
        const std::string_view name = name_at(at + 2);
        if (name.empty()) return at + 2 >= text_.size() ? end_of_stream() : fault_at(i18n::tr("invalid name token at {at}"), at + 2);
        // Blanks may follow the name but not precede it: `</a >` is accepted and `</ a>` is not.
        std::size_t pos = skip_space(at + 2 + name.size());
        if (pos >= text_.size()) return end_of_stream();
        if (text_[pos] != '>') return fault_at(i18n::tr("expected '>' not '{found}' at {at}"), pos, shown_char(text_, pos));
        if (open_.empty()) return fault_at(i18n::tr("unexpected close tag at {at}"), start);
        // The names are compared as written, so `<a:x>` is not closed by `</b:x>` even when both
        // prefixes stand for one namespace.
        if (open_.back().name != name) {
            return Fault{i18n::format_named(i18n::tr("expected '{open}' tag, not '{name}' at {at}"),
                                            {{"open", open_.back().name}, {"name", name}, {"at", at_text(start)}})};
        }
        close_element();
        at = pos + 1;
        return std::nullopt;
    }

    // `value` is the source between the quotes, with its references as written. `at` is where the
    // name begins, for messages.
    struct Attribute {
        std::string_view name;
        std::string_view value;
        std::size_t at = 0;
    };

    std::optional<Fault> start_tag(std::size_t& at) {
        const std::size_t start = at;
        // `root_seen_` turns true when the root closes, so this stops a second root and not the
        // first one's children.
        if (open_.empty() && root_seen_) return fault_at(i18n::tr("unknown token at {at}"), start);
        const std::string_view name = name_at(at + 1);
        if (name.empty()) return fault_at(i18n::tr("unknown token at {at}"), start);
        if (count_node(start)) return Fault{i18n::tr("nodes limit reached")};
        std::vector<Attribute> attributes;
        std::size_t pos = at + 1 + name.size();
        bool closed_here = false;
        for (;;) {
            // Kept to see whether any blank was skipped. `<a b="1"c="2">` is refused at `c`, while
            // the tests for `>` and `/` come earlier because those need no blank before them.
            const std::size_t before = pos;
            pos = skip_space(pos);
            if (pos >= text_.size()) return end_of_stream();
            if (text_[pos] == '>') {
                ++pos;
                break;
            }
            if (text_[pos] == '/') {
                if (pos + 1 >= text_.size()) return end_of_stream();
                if (text_[pos + 1] != '>') {
                    return fault_at(i18n::tr("expected '>' not '{found}' at {at}"), pos + 1, shown_char(text_, pos + 1));
                }
                pos += 2;
                closed_here = true;
                break;
            }
            if (pos == before) return fault_at(i18n::tr("expected a whitespace not '{found}' at {at}"), pos, shown_char(text_, pos));
            auto attribute = attribute_at(pos);
            if (!attribute) return std::move(attribute.error());
            // An attribute costs the tree a node of its own.
            if (count_node(attribute->at)) return Fault{i18n::tr("nodes limit reached")};
            attributes.push_back(*attribute);
        }
        if (auto fault = bind_names(name, attributes, start)) return fault;
        // `bind_names` has just opened the element, so an empty tag is closed at once. That drops
        // its prefixes again and, when `<a/>` is the whole document, marks the root as seen.
        if (closed_here) {
            close_element();
        }
        at = pos;
        return std::nullopt;
    }

    // On success `pos` is left just past the closing quote, where `start_tag` expects a blank, `/`
    // or `>`.
    std::expected<Attribute, Fault> attribute_at(std::size_t& pos) {
        Attribute attribute;
        attribute.at = pos;
        attribute.name = name_at(pos);
        if (attribute.name.empty()) return std::unexpected(fault_at(i18n::tr("invalid name token at {at}"), pos));
        pos = skip_space(pos + attribute.name.size());
        if (pos >= text_.size()) return std::unexpected(end_of_stream());
        if (text_[pos] != '=') {
            return std::unexpected(fault_at(i18n::tr("expected '=' not '{found}' at {at}"), pos, shown_char(text_, pos)));
        }
        pos = skip_space(pos + 1);
        if (pos >= text_.size()) return std::unexpected(end_of_stream());
        const char quote = text_[pos];
        if (quote != '"' && quote != '\'') {
            return std::unexpected(fault_at(i18n::tr("expected a quote not '{found}' at {at}"), pos, shown_char(text_, pos)));
        }
        const std::size_t value_start = ++pos;
        // Only the quote that opened the value ends it; the other kind may stand inside.
        while (pos < text_.size() && text_[pos] != quote) {
            if (text_[pos] == '<') return std::unexpected(fault_at(i18n::tr("unescaped '<' found at {at}"), pos));
            if (text_[pos] == '&') {
                // `reference` has moved `pos` past the `;` already, so the loop goes on without a
                // step of its own.
                if (auto fault = reference(pos)) return std::unexpected(std::move(*fault));
                continue;
            }
            ++pos;
        }
        if (pos >= text_.size()) return std::unexpected(end_of_stream());
        attribute.value = text_.substr(value_start, pos - value_start);
        ++pos;
        return attribute;
    }

    // The element's and its attributes' prefixes against the declarations
    // in scope, its own first; the element is then open.
    std::optional<Fault> bind_names(std::string_view name, const std::vector<Attribute>& attributes,
                                    std::size_t start) {
        Open element{name, 0};
        FeedAttributeNames names(attributes.size());
        // The first pass handles declarations and repeated names only. Ordinary attributes are
        // passed over here and have their prefixes checked once the pass is complete.
        for (const Attribute& attribute : attributes) {
            if (!names.first_time(attribute.name)) {
                const bool declaration = attribute.name.starts_with("xmlns:");
                const std::string at = at_text(attribute.at);
                return Fault{declaration ? i18n::format_named(i18n::tr("namespace '{name}' at {at} is already defined"),
                                                              {{"name", attribute.name.substr(6)}, {"at", at}})
                                         : i18n::format_named(i18n::tr("attribute '{name}' at {at} is already defined"),
                                                              {{"name", attribute.name}, {"at", at}})};
            }
            if (attribute.name == "xmlns") {
                if (attribute.value == xml_namespace) return fault_at(i18n::tr("the 'xml' namespace URI is used for not 'xml' prefix at {at}"), attribute.at);
                if (attribute.value == xmlns_namespace) return xmlns_declared(attribute.at);
                // A default namespace has no prefix that a name could ask for, so nothing is
                // recorded.
                continue;
            }
            if (!attribute.name.starts_with("xmlns:")) continue;
            const std::string_view prefix = attribute.name.substr(6);
            if (prefix.empty() || prefix.find(':') != std::string_view::npos) return fault_at(i18n::tr("invalid name token at {at}"), attribute.at);
            if (prefix == "xmlns" || attribute.value == xmlns_namespace) return xmlns_declared(attribute.at);
            if (prefix == "xml") {
                if (attribute.value != xml_namespace) return fault_at(i18n::tr("'xml' namespace prefix mapped to wrong URI at {at}"), attribute.at);
                // `xml` is in scope without a declaration, so repeating it with its own address is
                // allowed and adds no entry.
                continue;
            }
            if (attribute.value == xml_namespace) {
                return fault_at(i18n::tr("the 'xml' namespace URI is used for not 'xml' prefix at {at}"), attribute.at);
            }
            bind_prefix(prefix);
            ++element.bindings;
        }
        open_.push_back(element);
        // All of the tag's own declarations are bound by now, so a prefix may be used ahead of the
        // attribute that declares it, as in `<a:b xmlns:a="u">`. The name's place is one past the
        // `<`.
        if (auto fault = check_prefix(name, start + 1, true)) return fault;
        for (const Attribute& attribute : attributes) {
            if (attribute.name == "xmlns" || attribute.name.starts_with("xmlns:")) continue;
            if (auto fault = check_prefix(attribute.name, attribute.at, false)) return fault;
        }
        return std::nullopt;
    }

    // Both records have to change together: the list gives the order for taking prefixes back, the
    // count a quick answer to whether one is in scope.
    void bind_prefix(std::string_view prefix) {
        prefixes_.push_back(prefix);
        ++bound_[prefix];
    }

    // The innermost element ends, and the prefixes it declared with it.
    void close_element() {
        // Inner elements have closed already, so this element's prefixes are the last in the list.
        // If an outer and an inner element both declare `a`, closing the inner one takes its count
        // from 2 to 1, and `a` stays in scope.
        for (std::size_t i = 0; i < open_.back().bindings; ++i) {
            const auto found = bound_.find(prefixes_.back());
            if (--found->second == 0) bound_.erase(found);
            prefixes_.pop_back();
        }
        open_.pop_back();
        if (open_.empty()) root_seen_ = true;
    }

    Fault xmlns_declared(std::size_t at) const {
        return {i18n::format_named(i18n::tr("the 'xmlns' URI is used at {at}, but it must not be declared"),
                                   {{"at", at_text(at)}})};
    }

    std::optional<Fault> check_prefix(std::string_view name, std::size_t at, bool element) const {
        const std::size_t colon = name.find(':');
        // A name without a prefix needs no declaration.
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view prefix = name.substr(0, colon);
        const std::string_view local = name.substr(colon + 1);
        // One colon at most, with something on each side: `a:`, `:b` and `a:b:c` all fail. So does
        // `a:1b`, which `name_at` reads whole although the part after the colon may not begin with
        // a digit.
        if (prefix.empty() || local.empty() || local.find(':') != std::string_view::npos ||
            !is_name_start(engine::utf8_char_at(local, 0).value)) {
            return fault_at(i18n::tr("invalid name token at {at}"), at);
        }
        if (prefix == "xmlns" && element) {
            return Fault{i18n::format_named(i18n::tr("the 'xmlns' prefix is used at {at}, but it must not be"),
                                            {{"at", at_text(at)}})};
        }
        if (prefix == "xml") return std::nullopt;
        if (bound_.contains(prefix)) return std::nullopt;
        return Fault{i18n::format_named(i18n::tr("an unknown namespace prefix '{prefix}' at {at}"),
                                        {{"prefix", prefix}, {"at", at_text(at)}})};
    }

    // A run of text up to the next "<": only inside the root, and never
    // holding "]]>" or a reference XML does not define.
    std::optional<Fault> character_data(std::size_t& at) {
        // Without another `<` the run goes on to the end of the text.
        const std::size_t end = std::min(text_.find('<', at), text_.size());
        bool blank = true;
        for (std::size_t pos = at; pos < end;) {
            const char c = text_[pos];
            if (!is_space(c)) {
                // Outside the root only blanks may stand, such as the line end after its close
                // tag.
                if (open_.empty()) return fault_at(i18n::tr("unknown token at {at}"), pos);
                blank = false;
            }
            if (c == '&') {
                if (auto fault = reference(pos)) return fault;
                continue;
            }
            if (c == ']' && text_.substr(pos, 3) == "]]>") {
                return Fault{i18n::format_named(i18n::tr("']]>' at {at} is not allowed inside a character data"),
                                                {{"at", at_text(pos)}})};
            }
            ++pos;
        }
        // Blank runs, for instance the indentation between tags, do not count towards the limit.
        if (!blank && count_node(at)) return Fault{i18n::tr("nodes limit reached")};
        at = end;
        return std::nullopt;
    }

    // The reference at `pos` ("&"), moving past it when it is one of the
    // five XML defines or a character reference to a character XML allows.
    std::optional<Fault> reference(std::size_t& pos) {
        const std::size_t start = pos;
        if (start + 1 < text_.size() && text_[start + 1] == '#') {
            // Only a small `x` opens a hexadecimal number. `&#X41;` stops at the `X` with no digit
            // counted and is malformed.
            const bool hex = start + 2 < text_.size() && text_[start + 2] == 'x';
            std::size_t digit = start + (hex ? 3 : 2);
            std::uint32_t value = 0;
            std::size_t count = 0;
            for (; digit < text_.size(); ++digit, ++count) {
                const char c = text_[digit];
                int v = -1;
                if (c >= '0' && c <= '9') v = c - '0';
                if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
                if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
                if (v < 0) break;
                // For `&#x41;` the value is 4, then 4 * 16 + 1 = 65. The cap is one past the last
                // character there is, so a long row of digits cannot overflow into an allowed
                // value, and `is_xml_char` refuses the cap itself.
                value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v), 0x110000);
            }
            if (count == 0 || digit >= text_.size() || text_[digit] != ';' || !is_xml_char(value)) {
                return fault_at(i18n::tr("malformed entity reference at {at}"), start);
            }
            pos = digit + 1;
            return std::nullopt;
        }
        const std::string_view name = name_at(start + 1);
        const std::size_t semicolon = start + 1 + name.size();
        if (name.empty() || semicolon >= text_.size() || text_[semicolon] != ';') {
            return fault_at(i18n::tr("malformed entity reference at {at}"), start);
        }
        constexpr std::array<std::string_view, 5> predefined{"lt", "gt", "amp", "quot", "apos"};
        // Names known from HTML, such as `&nbsp;`, end here as well.
        if (std::find(predefined.begin(), predefined.end(), name) == predefined.end()) {
            return Fault{i18n::format_named(i18n::tr("unknown entity reference '{name}' at {at}"),
                                            {{"name", name}, {"at", at_text(start)}})};
        }
        pos = semicolon + 1;
        return std::nullopt;
    }

    // Belongs to the caller; the names and prefixes kept below are views into it.
    std::string_view text_;
    std::vector<Open> open_;
    std::vector<std::string_view> prefixes_;  // declared prefixes in scope, innermost last
    std::unordered_map<std::string_view, std::size_t> bound_;  // each prefix in scope: how often declared
    std::size_t nodes_ = 0;
    bool root_seen_ = false;
};

}  // namespace

// Lines and columns start at 1, and a column is a character and not a byte. Each call counts from
// the beginning, so its cost grows with the offset; the checker calls it only for a fault it is
// about to report.
std::string text_position(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t at = 0; at < offset;) {
        const auto c = engine::utf8_char_at(text, at);
        // A line ends at LF, CR LF or a CR alone, as XML reads them.
        const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        // For a CR LF pair the CR changes nothing and the LF starts the new line: in `a`, CR, LF,
        // `b` the `b` is at 2:1.
        if (text[at] == '\n' || (text[at] == '\r' && !crlf)) {
            ++line;
            column = 1;
        } else if (!crlf) {
            ++column;
        }
        at += c.size;
    }
    return fmt::format("{}:{}", line, column);
}

// The message is a string of its own, so it may be kept after `text` is gone.
std::optional<std::string> check_feed_xml(std::string_view text) { return Checker(text).run(); }

}  // namespace harvel::app::feeds
