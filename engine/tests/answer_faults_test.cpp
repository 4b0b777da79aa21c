// Answers that break HTTP's rules or lead nowhere a download can go: each
// ends the download with a text that says what was wrong with the answer.

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/rig/download.h"
#include "testing/temp_folder.h"

namespace harvel::engine {
namespace {

using AnswerFaults = test::DownloadRig;

TEST_F(AnswerFaults, EndTheDownloadWithWhatWasWrong) {
    server->put("/five", harvel::testing::Body::bytes("12345"));
    struct Case {
        std::string target;
        std::string text;
    };
    const std::string refused = "server answered 302 Found, a redirect whose target was refused: ";
    const Case cases[] = {
        {"/five?header=Content-Length%3A10",
         "network error (the server's answer gives its body two lengths, 5 and 10 bytes)"},
        {"/five?long_header=10000000", "network error (the server's answer head is too large)"},
        {"/five?redirect=1&redirect_to=file%3A%2F%2F%2Fetc%2Fpasswd",
         refused + "its target's scheme is file, and only http and https addresses are followed"},
        {"/five?redirect=1&redirect_to=ftp%3A%2F%2F127.0.0.1%2Ffive",
         refused + "its target's scheme is ftp, and only http and https addresses are followed"},
        {"/five?status=302", refused + "it names no address"},
        {"/five?status=302&header=Location%3A", refused + "it names no address"},
        {"/five?status=302&header=Location%3Ahttp%3A%2F%2F%5B%3A%3A1",
         refused + "its address cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        DownloadOptions once = options();
        once.retries = 0;
        auto handle = start(into_folder(server->url(c.target)), once);
        const TaskResult result = wait(handle);
        ASSERT_FALSE(result) << "saved as " << result->path;
        EXPECT_EQ(result.error().text(), c.text);
    }
}

TEST_F(AnswerFaults, ALengthSaidTwiceAlikeIsOneLength) {
    server->put("/five", harvel::testing::Body::bytes("12345"));
    auto handle = start(into_folder(server->url("/five?header=Content-Length%3A5")), options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(harvel::testing::read_file(result->path), "12345");
}

}  // namespace
}  // namespace harvel::engine
