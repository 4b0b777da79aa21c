#pragma once
// Shared by the engine tests.

#include <gtest/gtest.h>

#include <asio/ip/address.hpp>
#include <string>
#include <string_view>

#include "engine/url.h"
#include "testing/temp_folder.h"

namespace harvel::engine::test {

using harvel::testing::TempFolder;

// An IP address from its text.
inline asio::ip::address ip(const char* text) {
    return asio::ip::make_address(text);
}

// An address from its text, for tables of cases. A text that does not
// parse fails the test and gives an address no test serves.
inline Url url_of(std::string_view text) {
    auto parsed = Url::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(*Url::parse("http://invalid.test/"));
}

inline std::string repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace harvel::engine::test
