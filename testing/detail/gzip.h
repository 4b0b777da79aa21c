#pragma once
// Bytes compressed into one gzip member, for the fault server's answers
// that say Content-Encoding: gzip.

#include <string>
#include <string_view>

namespace harvel::testing::detail {

std::string gzip(std::string_view bytes);

}  // namespace harvel::testing::detail
