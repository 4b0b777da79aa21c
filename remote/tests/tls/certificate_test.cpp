// The remote's certificate as OpenSSL's own tools and curl see it, its
// reuse across starts, and the calendar behind its dates.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <thread>

#include "remote/tls/certificate.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::remote {
namespace {

namespace fs = std::filesystem;

// Two host names, an IPv4 and an IPv6 address, so both kinds of alternative name appear in the
// certificate, in this order.
const std::vector<std::string> names{"localhost", "mypc", "192.168.1.20", "fd00::5"};
constexpr std::string_view files[] = {"cert.der", "key.der", "cert.json"};

// For commands that must succeed: a nonzero exit fails the test but still gives the output. It
// uses EXPECT because ASSERT can't return from a function with a result. Commands meant to fail
// call program_output directly.
std::string run(std::vector<std::string> arguments) {
    auto ran = testing::program_output(std::move(arguments));
    EXPECT_TRUE(ran) << ran.error();
    if (!ran) return {};
    EXPECT_EQ(ran->exit_code, 0) << ran->output;
    return ran->output;
}

// The mask keeps the permission bits and drops the file type, so a plain file's 0100600 becomes
// 0600.
unsigned mode_of(const fs::path& path) {
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// "Dec 29 00:00:00 2026 GMT", as openssl prints a day's midnight.
std::string openssl_midnight(std::int64_t day) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const CivilDate date = date_of_day(day);
    char text[40];
    // openssl pads the day to two places with a space, as %2u does, so the 5th is printed with two
    // spaces after the month. Day 20812 gives "Dec 25 00:00:00 2026 GMT".
    std::snprintf(text, sizeof text, "%s %2u 00:00:00 %lld GMT", months[date.month - 1], date.day,
                  static_cast<long long>(date.year));
    return text;
}

// Nothing here creates data/remote, so load_certificate has to make both levels itself. The day is
// passed in rather than read by the loader, which lets tests place a load at a chosen date.
class CertificateTest : public ::testing::Test {
protected:
    fs::path remote() const { return folder.path() / "data" / "remote"; }
    // Joins the three files into one text, so a single comparison shows whether any of them was
    // rewritten.
    std::string stored() const {
        std::string all;
        for (std::string_view name : files) all += testing::read_file(remote() / name) + '\n';
        return all;
    }
    // A failed load is reported here and gives an empty Certificate, so the caller's later checks
    // still run.
    Certificate load(std::int64_t day) const {
        auto made = load_certificate(remote(), names, day);
        EXPECT_TRUE(made) << made.error();
        return made ? *made : Certificate{};
    }
    // Converts anew on each call, so it follows the certificate now in the store. curl's --cacert
    // takes PEM, while the store holds DER.
    std::string pem() const {
        const fs::path path = folder.path() / "cert.pem";
        run({"openssl", "x509", "-inform", "der", "-in", (remote() / "cert.der").string(), "-out", path.string()});
        return path.string();
    }

    testing::TempFolder folder;
    // Read once per test, so a test running across midnight still compares against the day it
    // loaded with.
    std::int64_t today = today_days();
};

TEST_F(CertificateTest, OpenSslReadsWhatWasMade) {
    const Certificate made = load(today);
    const std::string text =
        run({"openssl", "x509", "-inform", "der", "-in", (remote() / "cert.der").string(), "-noout", "-text"});
    // Subject and issuer are the same because the certificate signs itself; that is why clients
    // can be given it as their own CA.
    EXPECT_NE(text.find("Subject: CN = Harvel"), std::string::npos) << text;
    EXPECT_NE(text.find("Issuer: CN = Harvel"), std::string::npos) << text;
    // openssl writes IPv6 addresses in capitals and without shortening, so fd00::5 appears in its
    // long form.
    EXPECT_NE(text.find("DNS:localhost, DNS:mypc, IP Address:192.168.1.20, IP Address:FD00:0:0:0:0:0:0:5"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("TLS Web Server Authentication"), std::string::npos) << text;
    EXPECT_NE(text.find("prime256v1"), std::string::npos) << text;
    EXPECT_NE(text.find("ecdsa-with-SHA256"), std::string::npos) << text;
    // Valid from the day before, so a device whose clock runs some hours behind still accepts it.
    EXPECT_NE(text.find("Not Before: " + openssl_midnight(today - 1)), std::string::npos) << text;
    EXPECT_NE(text.find("Not After : " + openssl_midnight(today + 800)), std::string::npos) << text;
    // Only the exit status matters here, and run() checks it: openssl must be able to read the
    // key.
    run({"openssl", "pkey", "-inform", "der", "-in", (remote() / "key.der").string(), "-noout"});

    EXPECT_TRUE(std::regex_match(made.fingerprint, std::regex("([0-9A-F]{2}:){31}[0-9A-F]{2}")));
    const std::string printed = run({"openssl", "x509", "-inform", "der", "-in", (remote() / "cert.der").string(),
                                     "-noout", "-fingerprint", "-sha256"});
    // Only the part after "=" is compared, so the wording of openssl's label doesn't matter. The
    // added line end is the one openssl prints.
    EXPECT_EQ(printed.substr(printed.find('=') + 1), made.fingerprint + "\n");
    std::printf("fingerprint %s\n", made.fingerprint.c_str());

    EXPECT_EQ(testing::read_file(remote() / "cert.json"), "{\"until\":" + std::to_string(today + 800) + "}");
    // Only the owner may enter the folder or read the files, the private key among them.
    EXPECT_EQ(mode_of(remote()), 0700U);
    for (std::string_view name : files) EXPECT_EQ(mode_of(remote() / name), 0600U) << name;
}

TEST_F(CertificateTest, OpenSslServesItToCurlAndItsOwnClient) {
    load(today);
    std::uint16_t port = 0;
    // The program's name is given separately, so the list begins with openssl's subcommand. The
    // port that was used comes back through the reference.
    auto server = testing::start_on_free_port("openssl", folder.path() / "s_server.log", port, [&](std::uint16_t p) {
        return std::vector<std::string>{"s_server", "-accept", "127.0.0.1:" + std::to_string(p), "-www",
                                        "-cert", (remote() / "cert.der").string(), "-certform", "DER",
                                        "-key", (remote() / "key.der").string(), "-keyform", "DER"};
    });
    ASSERT_TRUE(server) << server.error();
    const std::string cafile = pem();
    const std::string address = "localhost:" + std::to_string(port);
    const std::string page = run({"curl", "-sS", "--cacert", cafile, "--resolve", address + ":127.0.0.1",
                                  "https://" + address + "/"});
    EXPECT_NE(page.find("s_server"), std::string::npos) << page;
    auto wrong_name = testing::program_output({"curl", "-sS", "--cacert", cafile, "--resolve",
                                               "other:" + std::to_string(port) + ":127.0.0.1",
                                               "https://other:" + std::to_string(port) + "/"});
    ASSERT_TRUE(wrong_name);
    EXPECT_NE(wrong_name->exit_code, 0) << wrong_name->output;
    // A shell is needed for </dev/null: the end of input makes s_client leave after the handshake
    // instead of waiting. -verify_return_error turns a failed check into a failed connection.
    const std::string client = run({"sh", "-c", "openssl s_client -connect 127.0.0.1:" + std::to_string(port) +
                                                    " -CAfile " + cafile +
                                                    " -verify_hostname localhost -verify_return_error </dev/null"});
    EXPECT_NE(client.find("Verify return code: 0 (ok)"), std::string::npos) << client;
}

// The configuration handed back serves a handshake itself.
TEST_F(CertificateTest, TheConfigurationServesAHandshake) {
    const Certificate made = load(today);
    ASSERT_TRUE(made.tls);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening begins before curl starts, so the connection waits in the queue even if the thread
    // hasn't reached accept yet.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string port = std::to_string(ntohs(address.sin_port));
    // The thread borrows made and listener by reference, so it must be joined before either goes
    // away.
    std::thread serve([&] {
        const int connection = ::accept(listener, nullptr, nullptr);
        SSL* tls = SSL_new(made.tls.get());
        SSL_set_fd(tls, connection);
        if (SSL_accept(tls) == 1) {
            // The request is read though its content is not looked at: closing a socket with
            // unread data can reset the connection before curl has the answer.
            char request[4096];
            (void)SSL_read(tls, request, sizeof request);
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            SSL_write(tls, answer.data(), static_cast<int>(answer.size()));
            // Tells curl that the TLS stream ends here on purpose, so the end isn't taken for a
            // cut connection.
            SSL_shutdown(tls);
        }
        SSL_free(tls);
        ::close(connection);
    });
    const std::string page = run({"curl", "-sS", "--cacert", pem(), "--resolve", "localhost:" + port + ":127.0.0.1",
                                  "https://localhost:" + port + "/"});
    serve.join();
    ::close(listener);
    EXPECT_EQ(page, "ok");
}

// Only cert.json is changed between loads, while the certificate itself stays valid for 800 days.
// This shows that the choice to reuse rests on the stored "until": 31 days left keep the
// certificate, 30 make a new one.
TEST_F(CertificateTest, IsReusedWhileThirtyOneDaysAreLeft) {
    const Certificate first = load(today);
    const std::string files_then = stored();
    EXPECT_EQ(load(today).fingerprint, first.fingerprint);
    EXPECT_EQ(stored(), files_then);

    testing::write_file(remote() / "cert.json", "{\"until\":" + std::to_string(today + 31) + "}");
    EXPECT_EQ(load(today).fingerprint, first.fingerprint);
    testing::write_file(remote() / "cert.json", "{\"until\":" + std::to_string(today + 30) + "}");
    const Certificate renewed = load(today);
    EXPECT_NE(renewed.fingerprint, first.fingerprint);
    // The new certificate brings its own date with it, so the shortened one is gone.
    EXPECT_EQ(testing::read_file(remote() / "cert.json"), "{\"until\":" + std::to_string(today + 800) + "}");

    // A certificate made for other addresses is reused as it stands.
    auto other_names = load_certificate(remote(), {"localhost", "192.168.1.30"}, today + 10);
    ASSERT_TRUE(other_names);
    EXPECT_EQ(other_names->fingerprint, renewed.fingerprint);
}

// Each case spoils one of the three files, and any single one must be enough to replace the
// certificate.
TEST_F(CertificateTest, ADamagedOrMissingStoreMakesANewOne) {
    struct Case {
        std::string_view what;
        std::function<void(const fs::path&)> spoil;
    };
    // The quoted 99999 lies far in the future, so a reader that took strings for numbers would
    // reuse the certificate and fail this case.
    const Case cases[] = {
        {"until as a string", [](const fs::path& folder) { testing::write_file(folder / "cert.json", R"({"until":"99999"})"); }},
        {"cert.json not JSON", [](const fs::path& folder) { testing::write_file(folder / "cert.json", "until"); }},
        {"key.der missing", [](const fs::path& folder) { fs::remove(folder / "key.der"); }},
        {"key.der damaged", [](const fs::path& folder) { testing::write_file(folder / "key.der", "not a key"); }},
        {"cert.der damaged", [](const fs::path& folder) { testing::write_file(folder / "cert.der", "\x30\x03"); }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.what));
        // Loads a whole store to start from. After the first case this reuses what the case before
        // left behind, so all cases share one folder.
        const Certificate before = load(today);
        one.spoil(remote());
        const Certificate after = load(today);
        EXPECT_NE(after.fingerprint, before.fingerprint);
        // The fingerprint must be that of the file now on disk, not of the certificate it
        // replaced.
        EXPECT_EQ(after.fingerprint, certificate_fingerprint(testing::read_file(remote() / "cert.der")));
        run({"openssl", "pkey", "-inform", "der", "-in", (remote() / "key.der").string(), "-noout"});
        // A second load that reuses the certificate shows that all three files were written again
        // and fit together.
        EXPECT_EQ(load(today).fingerprint, after.fingerprint);
    }
}

// The second name is encoded as UTF-8, and its two bytes for one letter lie outside ASCII. None of
// the files may exist afterwards, or a later load would find part of a store.
TEST_F(CertificateTest, ANameOutsideAsciiIsRefusedBeforeAnyFileIsWritten) {
    const auto refused = load_certificate(remote(), {"localhost", "m\xC3\xBCpc"}, today);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("ASCII"), std::string::npos) << refused.error();
    for (std::string_view name : files) EXPECT_FALSE(fs::exists(remote() / name)) << name;
    // Once one exists it is reused without looking at the names.
    load(today);
    EXPECT_TRUE(load_certificate(remote(), {"m\xC3\xBCpc"}, today));
}

TEST(DayNumbers, FollowTheProlepticGregorianCalendar) {
    struct Case {
        std::int64_t day;
        CivilDate date;
    };
    // Day 59 is 1 March 1970, after 31 and 28 days. 2000 was a leap year because 400 divides it,
    // so 29 February exists. Day -1 and year 0 check that days before 1970 count backwards without
    // a gap.
    for (const Case& one : {Case{0, {1970, 1, 1}}, Case{59, {1970, 3, 1}}, Case{11016, {2000, 2, 29}},
                            Case{20812, {2026, 12, 25}}, Case{-1, {1969, 12, 31}}, Case{-719468, {0, 3, 1}},
                            Case{2932896, {9999, 12, 31}}}) {
        SCOPED_TRACE(one.day);
        EXPECT_EQ(date_of_day(one.day), one.date);
    }
    // Times before 1970 are held at day 0 rather than giving day -1. 86399 is the last second of
    // day 0 and 86400 the first of day 1.
    EXPECT_EQ(day_of_unix_secs(-5), 0);
    EXPECT_EQ(day_of_unix_secs(86399), 0);
    EXPECT_EQ(day_of_unix_secs(86400), 1);
}

}  // namespace
}  // namespace harvel::remote
