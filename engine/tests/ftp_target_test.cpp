// FTP addresses as targets: credentials from the address or a Basic
// header, the anonymous login, the path as the server names the file, the
// security and port of each scheme, and the pool's size.
#include <gtest/gtest.h>

#include "engine/ftp/ftp_target.h"

namespace harvel::engine {
namespace {

TEST(FtpTarget, ReadsTheAddress) {
    struct Case {
        const char* address;
        const char* authorization;  // "" for none
        const char* user;
        const char* password;
        const char* path;
        FtpSecurity mode;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"ftp://h.test/f", "", "anonymous", "zxq@", "f", FtpSecurity::Plain, 21},
        {"ftp://ftp@h.test/f", "", "anonymous", "zxq@", "f", FtpSecurity::Plain, 21},
        {"ftp://anonymous:me%40x@h.test/f", "", "anonymous", "me@x", "f", FtpSecurity::Plain, 21},
        {"ftp://an%20na:p%3Ass@h.test/pub/a.iso;type=i", "", "an na", "p:ss", "pub/a.iso",
         FtpSecurity::Plain, 21},
        // A password in the address wins over the header.
        {"ftp://u:p@h.test/a", "Basic dXNlcjpwYXNz", "u", "p", "a", FtpSecurity::Plain, 21},
        {"ftp://h.test/a", "Basic dXNlcjpwYXNz", "user", "pass", "a", FtpSecurity::Plain, 21},
        {"ftp://anna@h.test/a", "basic !!", "anna", "", "a", FtpSecurity::Plain, 21},
        {"ftp://h.test/a%20b.zip?x=1", "", "anonymous", "zxq@", "a b.zip", FtpSecurity::Plain, 21},
        {"ftp://h.test/", "", "anonymous", "zxq@", "", FtpSecurity::Plain, 21},
        {"ftps://h.test/x", "", "anonymous", "zxq@", "x", FtpSecurity::Implicit, 990},
        {"ftpes://h.test/x", "", "anonymous", "zxq@", "x", FtpSecurity::Explicit, 21},
        {"ftps://h.test:2121/x", "", "anonymous", "zxq@", "x", FtpSecurity::Implicit, 2121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        HeaderMap headers;
        if (*c.authorization) headers["Authorization"] = c.authorization;
        auto target = ftp_target_from_url(*Url::parse(c.address), headers, DownloadOptions{});
        ASSERT_TRUE(target.has_value()) << target.error().text();
        EXPECT_EQ((*target)->user, c.user);
        EXPECT_EQ((*target)->password, c.password);
        EXPECT_EQ((*target)->path, c.path);
        EXPECT_EQ((*target)->mode, c.mode);
        EXPECT_EQ((*target)->port, c.port);
        EXPECT_EQ((*target)->tls != nullptr, c.mode != FtpSecurity::Plain);
    }
}

TEST(FtpTarget, HostsAndPoolSize) {
    auto v6 = ftp_target_from_url(*Url::parse("ftp://[::1]:2121/f"), {}, DownloadOptions{});
    ASSERT_TRUE(v6.has_value());
    EXPECT_EQ((*v6)->host, "::1");
    EXPECT_EQ((*v6)->port, 2121);

    for (const auto& [connections, kept] : {std::pair{0u, 1u}, {8u, 8u}, {500u, 128u}}) {
        DownloadOptions options;
        options.connections = connections;
        auto target = ftp_target_from_url(*Url::parse("ftp://h.test/f"), {}, options);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ((*target)->pool.capacity(), kept) << connections;
    }
}

TEST(FtpTarget, NamesOnlyFtpSchemes) {
    for (const char* address : {"ftp://h/", "ftps://h/", "ftpes://h/"}) {
        EXPECT_TRUE(is_ftp_url(*Url::parse(address))) << address;
    }
    for (const char* address : {"sftp://h/", "http://h/", "https://h/"}) {
        EXPECT_FALSE(is_ftp_url(*Url::parse(address))) << address;
    }
}

}  // namespace
}  // namespace harvel::engine
