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
