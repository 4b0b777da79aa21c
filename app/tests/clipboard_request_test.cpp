// A window's clipboard read over the one reader: two requests made before
// one read both get its text, a request taken once answers "not yet"
// afterwards, and a clipboard without text answers none. The reader's own
// turn runs here with a scripted read.

#include <gtest/gtest.h>

#include <memory>

#include "app/watch/clipboard_request.h"

namespace harvel::app::clipboard {
namespace {

void serve(ClipboardRequests& requests, ClipboardText text) {
    bool wake = false;
    ASSERT_TRUE(requests.serve_once([&] { return text; }, wake));
    EXPECT_TRUE(wake) << "the window asked to be woken";
}

TEST(ClipboardRequest, AnsweredOnceThenNotYet) {
    auto requests = std::make_shared<ClipboardRequests>();
    ClipboardRequest first = request_text(requests);
    ClipboardRequest second = request_text(requests);
    EXPECT_EQ(take(first), std::nullopt) << "not read yet";
    serve(*requests, "https://example.org/file.zip");
    EXPECT_EQ(take(second), std::optional<ClipboardText>("https://example.org/file.zip"));
    EXPECT_EQ(take(first), std::optional<ClipboardText>("https://example.org/file.zip"));
    EXPECT_EQ(take(first), std::nullopt) << "taken: not yet again";
    EXPECT_EQ(first.state, nullptr);
}

TEST(ClipboardRequest, NoTextAnswersNone) {
    auto requests = std::make_shared<ClipboardRequests>();
    ClipboardRequest request = request_text(requests);
    serve(*requests, std::nullopt);
    const auto answer = take(request);
    ASSERT_TRUE(answer.has_value()) << "answered";
    EXPECT_FALSE(answer->has_value()) << "with no text";
}

}  // namespace
}  // namespace harvel::app::clipboard
