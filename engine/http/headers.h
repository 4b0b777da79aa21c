#pragma once
// HTTP headers as the engine keeps them. Names compare without case.
// Requests carry one value per name (HeaderMap); answers keep every line in
// the order received (HeaderList), since some headers repeat (Set-Cookie).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::engine {

bool header_name_equal(std::string_view a, std::string_view b);

// Readable as text: every byte a tab or printable ASCII (0x20-0x7E). Rules
// that read a header as text treat any other value as absent, so a stray
// control or high byte can never reach a parser.
bool is_header_text(std::string_view value);
// May be sent as a value: no control byte except tab, no DEL; bytes above
// 0x7F pass, as HTTP allows them.
bool is_valid_header_value(std::string_view value);

struct HeaderNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::map<std::string, std::string, HeaderNameLess>;

struct HeaderList {
    std::vector<std::pair<std::string, std::string>> lines;  // raw values

    void add(std::string name, std::string value);
    bool contains(std::string_view name) const;
    // The first value of `name`, raw.
    std::optional<std::string_view> first(std::string_view name) const;
    std::vector<std::string_view> all(std::string_view name) const;
};

}  // namespace harvel::engine
