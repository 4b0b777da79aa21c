#pragma once
// Reading a file name's parts and telling what kind of name it is.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace harvel::engine {

// (stem, extension without dot). None for no dot, a leading dot (".bashrc"),
// a trailing dot, or an "extension" with white space in it.
std::optional<std::pair<std::string_view, std::string_view>> name_extension(std::string_view name);

// (stem, extension with its dot, or empty). Only a leading dot is refused;
// use it to rebuild a name around a number, not to classify.
std::pair<std::string_view, std::string_view> split_extension(std::string_view name);

// A server program rather than a file: no extension, or php, asp, cgi...
bool is_script_name(std::string_view name);
// A script or a web page: the content type says better what the file is.
bool needs_type_extension(std::string_view name);
// A name a user could not recognise: a script or an opaque download token.
bool is_uninformative_name(std::string_view name);

// A page or media title made usable as a file stem; may be empty.
std::string name_from_title(std::string_view title);

}  // namespace harvel::engine
