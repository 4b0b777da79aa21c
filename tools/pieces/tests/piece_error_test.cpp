// Refused answers by status, and the Retry-After seconds a busy server asks.

#include <gtest/gtest.h>

#include "tools/pieces/piece_error.h"

namespace harvel::tools::pieces {
namespace {

TEST(PieceErrors, StatusDecidesTheKind) {
    const auto denied = status_error(404, "the key", std::nullopt);
    ASSERT_TRUE(std::holds_alternative<PieceError::Unusable>(denied.kind));
    EXPECT_EQ(denied.message(), "the key: the server answered 404");
    for (const std::uint16_t status : {401, 403, 410})
        EXPECT_TRUE(std::holds_alternative<PieceError::Unusable>(status_error(status, "the file", {}).kind));
    const auto busy = status_error(503, "the piece", 30);
    ASSERT_TRUE(std::holds_alternative<PieceError::Busy>(busy.kind));
    EXPECT_EQ(std::get<PieceError::Busy>(busy.kind).retry_after, 30u);
    EXPECT_TRUE(std::holds_alternative<PieceError::Busy>(status_error(429, "the piece", {}).kind));
    const auto failed = status_error(500, "the piece", 9);
    ASSERT_TRUE(std::holds_alternative<PieceError::Failed>(failed.kind));
    EXPECT_EQ(failed.message(), "the piece: the server answered 500");
    EXPECT_EQ(PieceError{PieceError::Cancelled{}}.message(), "");
}

TEST(PieceErrors, RetryAfterSecondsOnly) {
    struct Case {
        std::optional<const char*> value;
        std::optional<std::uint64_t> seconds;
    };
    const std::vector<Case> cases{{" 120 ", 120},
                                  {"+5", 5},
                                  {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
                                  {"-1", std::nullopt},
                                  {"", std::nullopt},
                                  {"12\x01", std::nullopt},
                                  {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        engine::HeaderList headers;
        headers.add("Content-Type", "video/mp2t");
        if (c.value) headers.add("Retry-After", *c.value);
        EXPECT_EQ(piece_retry_after(headers), c.seconds) << c.value.value_or("(none)");
    }
}

}  // namespace
}  // namespace harvel::tools::pieces
