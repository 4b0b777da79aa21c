#pragma once
// What a log line may show of a text that can hold addresses: every
// "scheme://user:password@host" in it keeps its user and loses the
// password ("https://ann@example.test/x"). The off-screen log of a copy
// and of an address opened in the browser both write through it.

#include <string>
#include <string_view>

namespace harvel::platform {

std::string without_password(std::string_view text);

}  // namespace harvel::platform
