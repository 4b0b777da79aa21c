#pragma once
// One request as a server's routes see it and the answer they give,
// apart from the connection either travels on.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::engine::serving {

// Header fields in their order; names match in any case.
class Fields {
public:
    // The first field of the name.
    const std::string* find(std::string_view name) const;
    // Empty without one.
    std::string_view value(std::string_view name) const;
    // Replaces every field of the name.
    void set(std::string_view name, std::string_view value);
    void add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& all() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

enum class BodyFault {
    too_long,    // past the route's limit, by its declared length or by what came
    unreadable,  // cut short or out of shape
};

// Reads the whole body, at most `limit` bytes of it; a request without a
// body gives an empty one. Called at most once.
using BodySource = std::function<std::expected<std::string, BodyFault>(std::size_t limit)>;

struct Request {
    std::string method;
    std::string path;   // percent escapes decoded
    std::string query;  // what follows the first '?', as sent
    Fields headers;
    std::string remote_address;
    BodySource body;
};

struct Answer {
    int status = 200;
    Fields headers;
    std::string body;
    std::string content_type;  // for a body only
};

}  // namespace harvel::engine::serving
