// The page parsed with Gumbo and walked without recursion: a GET form with a
// confirm field gives the target, Drive's error captions give the message.

#include "engine/web/gdrive_page.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "engine/web/gdrive_hosts.h"
#include "engine/web/html_tree.h"

namespace harvel::engine {

namespace {

using html::attribute;
using html::element_of;
using html::is_html_space;
using html::ParsedPage;
using html::trim;
using html::walk;

bool has_class(const GumboElement& element, std::string_view wanted) {
    auto classes = attribute(element, "class").value_or("");
    while (!classes.empty()) {
        const auto start = std::ranges::find_if_not(classes, is_html_space);
        classes.remove_prefix(static_cast<std::size_t>(start - classes.begin()));
        const auto end = std::ranges::find_if(classes, is_html_space);
        const auto length = static_cast<std::size_t>(end - classes.begin());
        if (length != 0 && classes.substr(0, length) == wanted) return true;
        classes.remove_prefix(length);
    }
    return false;
}

// The text a reader sees in the element, runs of white space as one space.
std::string visible_text(const GumboNode& element) {
    std::string text;
    walk(&element, [&](const GumboNode& node) {
        if (element_of(node, GUMBO_TAG_SCRIPT) || element_of(node, GUMBO_TAG_STYLE)) return false;
        if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE ||
            node.type == GUMBO_NODE_CDATA) {
            for (const char c : std::string_view(node.v.text.text)) {
                if (!is_html_space(c))
                    text += c;
                else if (!text.empty() && text.back() != ' ')
                    text += ' ';
            }
        }
        return true;
    });
    return std::string(trim(text));
}

// application/x-www-form-urlencoded, as a browser submits a GET form.
void append_form_encoded(std::string& out, std::string_view text) {
    constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
}

using FormFields = std::vector<std::pair<std::string, std::string>>;

FormFields hidden_inputs(const GumboNode& form) {
    FormFields fields;
    walk(&form, [&](const GumboNode& node) {
        const GumboElement* input = element_of(node, GUMBO_TAG_INPUT);
        if (!input) return true;
        const auto type = attribute(*input, "type");
        const auto name = attribute(*input, "name");
        if (type && equals_ascii_nocase(trim(*type), "hidden") && name && !name->empty())
            fields.emplace_back(*name, attribute(*input, "value").value_or(""));
        return true;
    });
    return fields;
}

std::optional<Url> confirmation_target(const GumboNode& node, const Url& page) {
    const GumboElement& form = node.v.element;
    const auto method = attribute(form, "method");
    if (method && !equals_ascii_nocase(trim(*method), "get")) return std::nullopt;
    const auto base = page.join(trim(attribute(form, "action").value_or("")));
    if (!base || !is_gdrive_url(*base)) return std::nullopt;

    const FormFields fields = hidden_inputs(node);
    if (std::ranges::none_of(fields, [](const auto& field) { return field.first == "confirm"; }))
        return std::nullopt;
    // A GET form replaces the action's query (and drops its fragment).
    const std::string& text = base->text();
    std::string target = text.substr(0, text.find_first_of("?#"));
    char separator = '?';
    for (const auto& [name, value] : fields) {
        target += separator;
        separator = '&';
        append_form_encoded(target, name);
        target += '=';
        append_form_encoded(target, value);
    }
    auto url = Url::parse(target);
    if (!url) return std::nullopt;
    return *url;
}

}  // namespace

GdrivePage parse_gdrive_page(const Url& final_url, std::string_view page) {
    if (!is_gdrive_url(final_url)) return NotGdrivePage{};
    page = page.substr(0, gdrive_page_limit);
    const ParsedPage parsed = html::parse(page);
    if (!parsed) return NotGdrivePage{};

    std::optional<Url> target;
    std::string message;
    walk(parsed->root, [&](const GumboNode& node) {
        if (target || node.type != GUMBO_NODE_ELEMENT) return false;
        if (element_of(node, GUMBO_TAG_FORM)) target = confirmation_target(node, final_url);
        const GumboElement& element = node.v.element;
        if (has_class(element, "uc-error-caption") || has_class(element, "uc-error-subcaption")) {
            const std::string text = visible_text(node);
            if (!text.empty()) message += (message.empty() ? "" : " ") + text;
            return false;
        }
        return true;
    });
    if (target) return GdriveConfirmation{std::move(*target)};
    if (!message.empty()) return SiteError{SiteError::Drive{std::move(message)}};
    return NotGdrivePage{};
}

}  // namespace harvel::engine
