#pragma once
// The filter the cookie browsers' list goes through: yt-dlp cannot read
// Safari's cookies on this system, so that name is never offered.

#include <string>
#include <vector>

namespace harvel::model {

// The names less every "safari" (case counts), in their order.
std::vector<std::string> without_safari(std::vector<std::string> browsers);

}  // namespace harvel::model
