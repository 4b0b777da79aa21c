#include "engine/serving/multipart_form.h"

#include <optional>
#include <string>

#include "engine/http/header_text.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine::serving {

namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::size_t longest_boundary = 70;

// A header value's leading type and its parameters, read one at a time.
class Parameters {
public:
    explicit Parameters(std::string_view value) : rest_(value) {}

    // The text before the first ';', trimmed.
    std::string_view type() {
        const std::size_t end = rest_.find(';');
        const std::string_view type = trim_blanks(rest_.substr(0, end));
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        return type;
    }

    // The next name and its value, quotes and escapes removed; none at the
    // end, and `broken` set for a parameter out of shape.
    std::optional<std::pair<std::string, std::string>> next() {
        rest_ = trim_blanks(rest_);
        if (rest_.empty()) return std::nullopt;
        const std::size_t equals = rest_.find('=');
        if (equals == std::string_view::npos) return fail();
        std::string name(trim_blanks(rest_.substr(0, equals)));
        rest_ = trim_blanks(rest_.substr(equals + 1));
        std::string value;
        if (rest_.starts_with('"')) {
            std::size_t at = 1;
            for (; at < rest_.size() && rest_[at] != '"'; ++at) {
                if (rest_[at] == '\\' && at + 1 < rest_.size()) ++at;
                value += rest_[at];
            }
            if (at == rest_.size()) return fail();
            rest_ = trim_blanks(rest_.substr(at + 1));
        } else {
            const std::size_t end = rest_.find(';');
            value = std::string(trim_blanks(rest_.substr(0, end)));
            rest_ = rest_.substr(end == std::string_view::npos ? rest_.size() : end);
        }
        if (!rest_.empty() && !rest_.starts_with(';')) return fail();
        if (!rest_.empty()) rest_.remove_prefix(1);
        if (name.empty()) return fail();
        return std::pair{std::move(name), std::move(value)};
    }

    bool broken() const { return broken_; }

private:
    std::nullopt_t fail() {
        broken_ = true;
        rest_ = {};
        return std::nullopt;
    }

    std::string_view rest_;
    bool broken_ = false;
};

// The parameter of the name, in any case; none when absent or when the
// parameters are out of shape.
std::optional<std::string> parameter(Parameters& parameters, std::string_view wanted) {
    std::optional<std::string> found;
    while (auto one = parameters.next()) {
        if (!found && equals_ascii_nocase(one->first, wanted)) found = std::move(one->second);
    }
    if (parameters.broken()) return std::nullopt;
    return found;
}

std::optional<std::string> boundary_of(std::string_view content_type) {
    Parameters parameters(content_type);
    if (!equals_ascii_nocase(parameters.type(), "multipart/form-data")) return std::nullopt;
    auto boundary = parameter(parameters, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > longest_boundary || boundary->ends_with(' '))
        return std::nullopt;
    return boundary;
}

// The name of a part from its headers (the block before the blank line).
std::optional<std::string> part_name(std::string_view headers) {
    std::optional<std::string> name;
    while (!headers.empty()) {
        const std::size_t end = headers.find(line_end);
        const std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + line_end.size());
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        if (!equals_ascii_nocase(trim_blanks(line.substr(0, colon)), "content-disposition")) continue;
        if (name) return std::nullopt;
        Parameters parameters(line.substr(colon + 1));
        if (!equals_ascii_nocase(parameters.type(), "form-data")) return std::nullopt;
        name = parameter(parameters, "name");
        if (!name) return std::nullopt;
    }
    return name;
}

// Past a delimiter's boundary: "--" closes the form; otherwise blanks and
// a line end come before the next part. False when neither follows.
bool after_delimiter(std::string_view& rest, bool& closed) {
    if (rest.starts_with("--")) {
        closed = true;
        return true;
    }
    while (rest.starts_with(' ') || rest.starts_with('\t')) rest.remove_prefix(1);
    if (!rest.starts_with(line_end)) return false;
    rest.remove_prefix(line_end.size());
    return true;
}

}  // namespace

bool is_multipart_form(std::string_view content_type) {
    Parameters parameters(content_type);
    return equals_ascii_nocase(parameters.type(), "multipart/form-data");
}

std::expected<FormPairs, FormFault> read_multipart_form(std::string_view content_type, std::string_view body) {
    const auto boundary = boundary_of(content_type);
    if (!boundary) return std::unexpected(FormFault::no_boundary);
    const std::string first = "--" + *boundary;
    const std::string delimiter = std::string(line_end) + first;
    const auto out_of_shape = std::unexpected(FormFault::out_of_shape);

    // A preamble, if any, ends with a line end before the first delimiter.
    std::size_t start = 0;
    if (!body.starts_with(first)) {
        start = body.find(delimiter);
        if (start == std::string_view::npos) return out_of_shape;
        start += line_end.size();
    }
    std::string_view rest = body.substr(start + first.size());
    FormPairs form;
    bool closed = false;
    if (!after_delimiter(rest, closed)) return out_of_shape;
    while (!closed) {
        // Headers end with a blank line; a part may have none at all.
        std::size_t headers_end = 0;
        if (!rest.starts_with(line_end)) {
            headers_end = rest.find("\r\n\r\n");
            if (headers_end == std::string_view::npos) return out_of_shape;
            headers_end += line_end.size();
        }
        auto name = part_name(rest.substr(0, headers_end));
        if (!name) return out_of_shape;
        rest.remove_prefix(headers_end + line_end.size());
        const std::size_t content_end = rest.find(delimiter);
        if (content_end == std::string_view::npos) return out_of_shape;
        form.emplace_back(std::move(*name), std::string(rest.substr(0, content_end)));
        rest.remove_prefix(content_end + delimiter.size());
        if (!after_delimiter(rest, closed)) return out_of_shape;
    }
    return form;
}

}  // namespace harvel::engine::serving
