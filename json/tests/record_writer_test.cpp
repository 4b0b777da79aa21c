// The writer's strings: a text that needs escaping anywhere in it, at any
// place of the eight-byte steps the plain-text check takes, comes out as
// the JSON library escapes it; a plain one comes out as it stands.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "json/record_writer.h"

namespace harvel::json {
namespace {

TEST(WriterStrings, EveryByteThatNeedsEscapingIsFoundWhereverItStands) {
    const std::string specials[] = {"\"", "\\", "\n", std::string(1, '\0'), "\x1f", "\x7f", "\xc3\xa9"};
    for (const std::string& special : specials) {
        for (std::size_t at = 0; at <= 17; ++at) {
            std::string text = std::string(at, 'a') + special + std::string(17 - at, 'b');
            std::string out;
            CompactWriter writer(out);
            writer.string(text);
            EXPECT_EQ(out, nlohmann::json(text).dump()) << "byte " << static_cast<int>(special[0]) << " at " << at;
        }
    }
    for (const std::string& text : {std::string(), std::string(" "), std::string("~"), std::string(23, 'x') + " !#[]{}~"}) {
        std::string out;
        CompactWriter writer(out);
        writer.string(text);
        EXPECT_EQ(out, "\"" + text + "\"");
    }
}

}  // namespace
}  // namespace harvel::json
