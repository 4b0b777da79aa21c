#pragma once
// The input schema of each argument record, JSON Schema draft 2020-12,
// kept as a static text per record and parsed once when the router is
// built; tools that share a record share its schema.

#include <string_view>

namespace harvel::mcp::schema_text {

extern const std::string_view list_args;
extern const std::string_view add_args;
extern const std::string_view ids_args;
extern const std::string_view remove_args;
extern const std::string_view extract_args;
extern const std::string_view no_args;

}  // namespace harvel::mcp::schema_text
