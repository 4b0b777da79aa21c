// A password in a download's address reaches the server and nothing else:
// no line of the download's log and no error text shows it.

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/rig/download.h"
#include "testing/ftp_servers.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace harvel::engine {
namespace {

constexpr std::string_view password = "s3cret-pw";

using PasswordInLog = test::DownloadRig;

// `address` with "anna:s3cret-pw@" in front of its host.
std::string with_login(std::string address) {
    address.insert(address.find("//") + 2, "anna:" + std::string(password) + "@");
    return address;
}

TEST_F(PasswordInLog, NoLogLineOrErrorShowsThePassword) {
    // These must stay equal to the login that with_login writes, or the FTP download expected to
    // finish is refused.
    auto ftp = harvel::testing::FtpFaultServer::start({.user = "anna", .password = "s3cret-pw"});
    ASSERT_TRUE(ftp) << ftp.error();
    (*ftp)->put("file.bin",
                harvel::testing::generated_bytes(test::seed, 0, test::file_size));
    struct Case {
        std::string address;
        bool finishes;
    };
    // Successes and failures are both needed: the failed downloads are the ones with an error text
    // to search.
    const Case cases[] = {
        {with_login(server->url("/file.bin")), true},
        {with_login(server->url("/file.bin?redirect=1&redirect_to=/file.bin%3Fx=1")), true},
        {with_login(server->url("/none.bin")), false},
        {with_login((*ftp)->url("/file.bin")), true},
        {with_login((*ftp)->url("/none.bin")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        harvel::testing::TempFolder into;
        DownloadRequest request{
            test::url_of(c.address), Destination{Destination::Folder{into.path()}}, {}};
        auto handle = start(std::move(request), options());
        const TaskResult result = wait(handle);
        EXPECT_EQ(result.has_value(), c.finishes) << (result ? "" : result.error().text());
        // Taken after wait, so the log already holds what was written up to the result.
        const DownloadSnapshot snapshot = Download::snapshot(handle);
        // With an empty log the loop below would pass without checking a line.
        ASSERT_FALSE(snapshot.log.empty());
        for (const auto& line : snapshot.log) {
            EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
        }
        if (!result) {
            EXPECT_EQ(result.error().text().find(password), std::string::npos);
            // The diagnostic is a separate wording from the text shown to the user, so it is
            // searched too.
            EXPECT_EQ(result.error().diagnostic().find(password), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace harvel::engine
