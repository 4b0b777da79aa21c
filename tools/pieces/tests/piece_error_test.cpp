// Refused answers by status, and the Retry-After seconds a busy server asks.

#include "tools/pieces/piece_error.h"

#include <gtest/gtest.h>

#include "i18n/ui_locale.h"

namespace harvel::tools::pieces {
namespace {

// The status alone picks the kind: 401, 403, 404 and 410 are unusable, 429 and 503 are busy, and
// 500 is a plain failure. The cause only says which request was refused.
TEST(PieceErrors, StatusDecidesTheKind) {
    using Cause = PieceFault::Cause;
    // A refused key is judged like a refused piece, so a 404 for the key is unusable as well.
    const auto denied = status_error(404, Cause::key_status, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<PieceError::Unusable>(denied.kind));
    for (const std::uint16_t status : {401, 403, 410})
        EXPECT_TRUE(std::holds_alternative<PieceError::Unusable>(
            status_error(status, Cause::status, {}).kind));
    const auto busy = status_error(503, Cause::status, 30);
    ASSERT_TRUE(std::holds_alternative<PieceError::Busy>(busy.kind));
    // The wait is carried only by the busy kind. The 500 below is given 9 seconds and still comes
    // out as a plain failure.
    EXPECT_EQ(std::get<PieceError::Busy>(busy.kind).retry_after, 30u);
    EXPECT_TRUE(
        std::holds_alternative<PieceError::Busy>(status_error(429, Cause::status, {}).kind));
    EXPECT_TRUE(
        std::holds_alternative<PieceError::Failed>(status_error(500, Cause::status, 9).kind));
    EXPECT_EQ(PieceError{PieceError::Cancelled{}}.text(), "");
}

// Each fault is one sentence with its piece's number from 1, a piece's or
// a gallery file's, and reads in Persian from the catalogue with nothing of
// the English left and its figures in Persian digits.
TEST(PieceErrors, EachFaultIsOneSentenceInEnglishAndInPersian) {
    using Cause = PieceFault::Cause;
    // With file set, the sentence speaks of a gallery file instead of a piece; the fault itself is
    // the same.
    struct Case {
        PieceFault fault;
        bool file;
        std::string english;
    };
    // The number in a fault means what its cause makes of it: the HTTP status for status and
    // key_status, the seconds waited for key_no_answer, and the bytes received for key_length.
    // Causes that need no number are given 0 here, and it doesn't show in their text.
    const Case cases[] = {
        {{Cause::status, 404, {}}, false, "piece 3: the server answered 404"},
        {{Cause::status, 404, {}}, true, "file 3: the server answered 404"},
        {{Cause::client, 0, "the connection was reset"},
         false,
         "piece 3: the connection was reset"},
        {{Cause::client, 0, "the connection was reset"}, true, "file 3: the connection was reset"},
        {{Cause::whole_file, 0, "127.0.0.1"},
         false,
         "piece 3: 127.0.0.1 sent the whole file, not the part asked for"},
        {{Cause::whole_file, 0, "127.0.0.1"},
         true,
         "file 3: 127.0.0.1 sent the whole file, not the part asked for"},
        {{Cause::cannot_save, 0, {}}, false, "piece 3 can't be saved"},
        {{Cause::cannot_save, 0, {}}, true, "file 3 can't be saved"},
        {{Cause::came_short, 0, {}}, false, "piece 3 came short"},
        {{Cause::came_short, 0, {}}, true, "file 3 came short"},
        {{Cause::came_long, 0, {}}, false, "piece 3 came longer than its stated length"},
        {{Cause::came_long, 0, {}}, true, "file 3 came longer than its stated length"},
        {{Cause::cannot_decrypt, 0, {}}, false, "piece 3 can't be decrypted"},
        {{Cause::key_no_answer, 15, {}}, false, "the key of piece 3: no answer within 15 s"},
        {{Cause::key_client, 0, "timed out"}, false, "the key of piece 3: timed out"},
        {{Cause::key_status, 403, {}}, false, "the key of piece 3: the server answered 403"},
        {{Cause::key_length, 32, {}}, false, "the key of piece 3 has 32 bytes, not 16"},
    };
    // The language is set outside any object of this test, so it would carry over into later
    // tests. The destructor puts English back however the test body is left.
    struct English {
        ~English() { i18n::set_ui_language("en"); }
    } restore;
    for (const Case& c : cases) {
        // The index counts from 0 and the text from 1, so 2 reads as "piece 3".
        PieceError error{PieceError::Failed{c.fault}, 2, c.file};
        i18n::set_ui_language("en");
        EXPECT_EQ(error.text(), c.english);
        i18n::set_ui_language("fa");
        const std::string persian = error.text();
        // A sentence missing from the catalogue would come back in English and fail here.
        EXPECT_NE(persian, c.english);
        // The search runs over the whole sentence, including the detail, which isn't translated. A
        // new case must therefore not use any of these words in its detail.
        for (const std::string_view english_word :
             {"piece", "file", "key", "server", "saved", "short"})
            EXPECT_EQ(persian.find(english_word), std::string::npos)
                << c.english << " reads " << persian;
        // The detail, such as a host or a client's message, must come through unchanged. For a
        // fault without one this finds the empty text and passes.
        EXPECT_NE(persian.find(c.fault.detail), std::string::npos) << persian;
        // The piece's number and every figure in Persian digits.
        EXPECT_NE(persian.find("\u06F3"), std::string::npos) << persian;
        std::string figures = persian;
        if (!c.fault.detail.empty()) figures.erase(figures.find(c.fault.detail), c.fault.detail.size());
        EXPECT_EQ(figures.find_first_of("0123456789"), std::string::npos) << persian;
    }
}

// Retry-After may also be an HTTP date, which is read here as no stated wait. Spaces around the
// number and a plus sign are accepted.
TEST(PieceErrors, RetryAfterSecondsOnly) {
    struct Case {
        // An empty value means that the header is not sent at all, as opposed to one that is sent
        // but can't be read.
        std::optional<const char*> value;
        std::optional<std::uint64_t> seconds;
    };
    // The control character after 12 isn't trimmed like a space, so it spoils the whole value
    // instead of leaving 12.
    const std::vector<Case> cases{{" 120 ", 120},
                                  {"+5", 5},
                                  {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
                                  {"-1", std::nullopt},
                                  {"", std::nullopt},
                                  {"12\x01", std::nullopt},
                                  {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        engine::HeaderList headers;
        // An unrelated header keeps the list from being empty, so the lookup must go by name even
        // when Retry-After is absent.
        headers.add("Content-Type", "video/mp2t");
        if (c.value) headers.add("Retry-After", *c.value);
        EXPECT_EQ(piece_retry_after(headers), c.seconds) << c.value.value_or("(none)");
    }
}

}  // namespace
}  // namespace harvel::tools::pieces
