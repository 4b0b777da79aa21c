#pragma once
// The X clipboard's STRING target is Latin-1: conversions to and from the
// UTF-8 everything else in the program holds.

#include <string>
#include <string_view>

namespace harvel::platform {

std::string latin1_to_utf8(std::string_view latin1);
// Characters beyond Latin-1 (and broken UTF-8) become "?".
std::string utf8_to_latin1(std::string_view utf8);

}  // namespace harvel::platform
