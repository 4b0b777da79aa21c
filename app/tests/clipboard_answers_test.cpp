// A window's clipboard read over the one reader: two requests made before
// one read both get its text, a request not read yet answers "not yet",
// and a clipboard without text answers none. The reader's own turn runs
// here with a scripted read.

#include <gtest/gtest.h>

#include <memory>

#include "app/watch/clipboard_service.h"

namespace harvel::app::clipboard {
namespace {

void serve(ClipboardRequests& requests, ClipboardText text) {
    bool wake = false;
    ASSERT_TRUE(requests.serve_once([&] { return text; }, wake));
    EXPECT_TRUE(wake) << "the window asked to be woken";
}

TEST(ClipboardAnswers, OneReadAnswersEveryRequestBeforeIt) {
    auto requests = std::make_shared<ClipboardRequests>();
    const std::uint64_t first = requests->ask(true);
    const std::uint64_t second = requests->ask(true);
    EXPECT_EQ(requests->take_answer(first), std::nullopt) << "not read yet";
    serve(*requests, "https://example.org/file.zip");
    EXPECT_EQ(requests->take_answer(second), std::optional<ClipboardText>("https://example.org/file.zip"));
    EXPECT_EQ(requests->take_answer(first), std::optional<ClipboardText>("https://example.org/file.zip"));
    EXPECT_EQ(requests->take_answer(requests->ask(true)), std::nullopt) << "a later request waits for its read";
}

TEST(ClipboardAnswers, NoTextAnswersNone) {
    auto requests = std::make_shared<ClipboardRequests>();
    const std::uint64_t request = requests->ask(true);
    serve(*requests, std::nullopt);
    const auto answer = requests->take_answer(request);
    ASSERT_TRUE(answer.has_value()) << "answered";
    EXPECT_FALSE(answer->has_value()) << "with no text";
}

}  // namespace
}  // namespace harvel::app::clipboard
