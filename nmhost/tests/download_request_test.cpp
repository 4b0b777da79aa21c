// What a taken download becomes on the channel: each browser member moved
// over, cleaned or dropped by its rule.

#include <gtest/gtest.h>

#include "nmhost/addresses.h"
#include "nmhost/download_request.h"
#include "nmhost/proxy_text.h"

namespace harvel::nmhost {
namespace {

TEST(DownloadRequest, BrowserProxiesPassOnlyInTheirExactForm) {
    struct Case {
        const char* text;
        std::optional<std::string> sent;
    };
    // The ends are trimmed and a plus before the port is dropped; otherwise the form is strict.
    // The scheme must be a known one in lower case, and the port is required, from 1 to 65535. A
    // login, an inner space, an empty host or an IPv6 zone drops the whole proxy rather than being
    // repaired.
    const Case cases[] = {
        {"  socks5h://proxy.test:1080 ", "socks5h://proxy.test:1080"},
        {"http://proxy.test:+8080", "http://proxy.test:8080"},
        {"https://[2001:db8::1]:443", "https://[2001:db8::1]:443"},
        {"socks4://10.0.0.1:65535", "socks4://10.0.0.1:65535"},
        {"HTTP://proxy.test:8080", std::nullopt},
        {"socks4a://proxy.test:1080", std::nullopt},
        {"http://proxy.test", std::nullopt},
        {"http://proxy.test:0", std::nullopt},
        {"http://proxy.test:65536", std::nullopt},
        {"http://proxy.test:-1", std::nullopt},
        {"http://user:pw@proxy.test:8080", std::nullopt},
        {"http://pro xy.test:8080", std::nullopt},
        {"http://:8080", std::nullopt},
        {"http://[]:8080", std::nullopt},
        {"http://[::1%eth0]:8080", std::nullopt},
        {"proxy.test:8080", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(normalised_proxy(c.text), c.sent) << c.text;

    // A script counts only if it mentions FindProxyForURL. One that passes is sent byte for byte,
    // outer blanks included.
    EXPECT_FALSE(usable_proxy_script("function f() {}").has_value());
    const std::string script = "  function FindProxyForURL(u, h) { return \"DIRECT\"; }\n";
    EXPECT_EQ(usable_proxy_script(script), script);
    // The name has 15 characters, so this text is 15 over the limit and the next one exactly on
    // it. The limit itself is still allowed.
    EXPECT_FALSE(usable_proxy_script("FindProxyForURL" + std::string(proxy_script_limit, ' ')).has_value());
    EXPECT_TRUE(usable_proxy_script("FindProxyForURL" + std::string(proxy_script_limit - 15, ' ')).has_value());
}

TEST(DownloadRequest, MembersAreCleanedOrDropped) {
    Message message;
    message.url = "https://files.test/a.zip";
    message.filename = "C:\\Users\\me\\a.zip";
    message.final_url = message.url;
    message.referrer = "";
    message.page_url = "https://files.test/" + std::string(8192 - 19, 'p');
    message.size = 0;
    message.post_type = "text/plain";
    message.title = "  " + std::string(400, 't') + "  ";
    message.cookie_jar = {ipc::BrowserCookie{"n", "v", "files.test", true, "/", true, 1.5}};
    message.user_agent = "UA";
    message.private_window = true;
    message.proxy_login = true;
    // A final address equal to the first, a size of zero and a POST type without a POST body are
    // all left out. The title is trimmed before it is cut to 300 characters.
    ipc::IpcRequest request = download_request(message);
    EXPECT_EQ(request.url, message.url);
    EXPECT_EQ(request.name, "a.zip");
    EXPECT_FALSE(request.final_url.has_value());
    EXPECT_FALSE(request.referer.has_value());
    EXPECT_EQ(request.page_url, message.page_url);
    EXPECT_FALSE(request.size.has_value());
    EXPECT_FALSE(request.post_type.has_value());
    EXPECT_EQ(request.video_title, std::string(300, 't'));
    EXPECT_EQ(request.cookie_jar, message.cookie_jar);
    EXPECT_TRUE(request.private_window);
    EXPECT_TRUE(request.proxy_login);

    // One character over the limit drops the page address whole, since a cut address would point
    // elsewhere.
    message.page_url->push_back('p');
    message.filename = "folder/";
    message.title = "\u00e9" + std::string(299, 'x') + "\u00e9";
    EXPECT_FALSE(download_request(message).page_url.has_value());
    EXPECT_FALSE(download_request(message).name.has_value());
    EXPECT_EQ(download_request(message).video_title, "\u00e9" + std::string(299, 'x'));
    message.page_url = "HTTPS://files.test/";
    message.filename = "a.zip";
    // A guessed name is held back even though a.zip would be usable.
    message.name_guessed = true;
    // An empty body is still a POST, so the type that was dropped above is now sent with it.
    message.post = "";
    message.final_url = "https://cdn.test/a.zip";
    request = download_request(message);
    EXPECT_FALSE(request.page_url.has_value());
    EXPECT_FALSE(request.name.has_value());
    EXPECT_EQ(request.post, "");
    EXPECT_EQ(request.post_type, "text/plain");
    EXPECT_EQ(request.final_url, "https://cdn.test/a.zip");
}

TEST(DownloadRequest, AddressesAndNames) {
    // The scheme is read in either case but needs both slashes after the colon.
    EXPECT_TRUE(downloadable_scheme("FTPES://x"));
    EXPECT_FALSE(downloadable_scheme("file:///x"));
    EXPECT_FALSE(downloadable_scheme("https:/x"));
    EXPECT_EQ(clean_web_address(std::string(" https://a.test/x ")), "https://a.test/x");
    EXPECT_FALSE(clean_web_address(std::string("https://a.test/x y")).has_value());
    EXPECT_FALSE(clean_web_address(std::string("https://a.test/\u0080x")).has_value());
    EXPECT_FALSE(clean_web_address(std::string("javascript:alert(1)")).has_value());

    Message message;
    // The query holds a slash of its own, so it has to be cut off before the last part of the path
    // is taken.
    message.url = "https://a.test/dir/file.iso?x=/y#z";
    EXPECT_EQ(download_file_name(message), "file.iso");
    message.filename = "C:\\d\\name.zip";
    EXPECT_EQ(download_file_name(message), "name.zip");
    // A browser name that ends in a slash holds no file name, so the address supplies it again.
    message.filename = "d/";
    EXPECT_EQ(download_file_name(message), "file.iso");
}

}  // namespace
}  // namespace harvel::nmhost
