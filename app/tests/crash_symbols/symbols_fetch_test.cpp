// The crash report job's symbol step against a loopback code host (nginx
// over TLS, trusted through SSL_CERT_FILE, each answer slowed so the
// download is watched for a while): a release's symbols zip made by
// bsdtar, its checksum list signed with a throw-away release key
// (QRV_TEST_KEYS, honoured while QRV_TEST_CODE_HOST names this computer).
// A proven package lands in its version's store and the other versions'
// folders go; each refusal leaves no store and no package. The switches
// are read once per process, so this program sets them before any test
// runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/crashui/report_job.h"
#include "app/crashui/symbols_asset.h"
#include "crash/symbols_folder.h"
#include "engine/state/sidecar_paths.h"
#include "model/network/tool_network.h"
#include "platform/programs/child_program.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/fetch.h"
#include "tools/tests/release_signer.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using harvel::testing::write_file;

harvel::testing::NginxServer* nginx = nullptr;
// The folder nginx serves and publish() writes into. main sets it before any test runs, and it
// lasts for the whole program, which is why the tests publish different versions.
fs::path site_root;
// The signer's home folder, handed to the script on each call; main makes the keys there first.
fs::path signer_home;
const std::string signer = std::string(HARVEL_TOOLS_TEST_DATA) + "/release_signer.sh";
// Bytes a second of every answer: the package takes a few seconds.
constexpr std::uint64_t answer_rate = 256 * 1024;

// A function of its own because ASSERT needs one that returns void. A failure leaves this function
// only: publish() goes on, with the test already marked as failed.
void sign(const std::string& who, const fs::path& file, const fs::path& signature) {
    ASSERT_TRUE(tools::test::sign_release_file(signer, signer_home, who, file, signature)) << "the signer failed";
}

// code_host() gives an optional. It may be dereferenced here because main has set
// QRV_TEST_CODE_HOST by then.
CodeHost host() { return *code_host(); }

// No proxy, so that requests reach this computer directly. nginx applies its rate to each
// connection, so a single one keeps the download as slow as planned, and without retries a refused
// request ends the fetch at once.
ReportJobSettings job_settings() {
    engine::ProxyChoice direct;
    direct.mode = engine::ProxyChoice::None{};
    auto options = model::tool_fetch_options(direct);
    options.connections = 1;
    options.retries = 0;
    return {.host = host(), .search = {}, .symbol_options = options};
}

// What publish() should put up. The defaults describe a release that is accepted, and a test
// changes the member whose refusal it wants to see.
struct Release {
    std::string who = "publisher";  // signs the list
    bool signature = true;          // publishes the ".sig"
    bool listed = true;             // the list names the package
    std::string listed_bytes;       // the digest the list gives the package, when set
    bool tampered = false;          // the list changed after it was signed
};

class SymbolsFetch : public ::testing::Test {
protected:
    // Publishes `version`'s symbols zip (a debug file and a second of
    // incompressible bytes at the answer rate) with its list; the zip's bytes.
    std::string publish(const std::string& version, const Release& release) {
        // The same path as a release download on the code host: owner, repository, then
        // releases/download/v and the version.
        const fs::path folder = site_root / "harvel-tests" / "harvel" / "releases" / "download" / ("v" + version);
        fs::create_directories(folder);
        const fs::path source = data_.path() / "source";
        fs::create_directories(source / ".build-id" / "ab");
        write_file(source / ".build-id" / "ab" / "cdef.debug", "ELF debug bytes");
        // 3/2 of a second's worth is 393216 bytes, so the package takes about a second and a half
        // to arrive and the tests can watch it on the way.
        std::string noise(answer_rate * 3 / 2, '\0');
        // A xorshift generator with a fixed start gives the same bytes on every run. The start
        // must not be 0, since shifting and xoring 0 gives 0 forever and the file would compress
        // to almost nothing.
        std::uint64_t state = 88172645463325252u;
        for (char& c : noise) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            c = static_cast<char>(state >> 56);
        }
        write_file(source / ".build-id" / "ab" / "noise.debug", noise);
        const fs::path zip = folder / symbols_asset_name(version);
        // With -C the archive's names begin at .build-id and not at the temporary folder, which is
        // the layout a version's store has after unpacking.
        const auto ran = platform::run_program(
            {"bsdtar", "-cf", zip.string(), "--format", "zip", "-C", source.string(), ".build-id"},
            platform::ProgramLookup::on_path);
        EXPECT_TRUE(ran && *ran == 0) << "bsdtar failed";
        const std::string bytes = read_file(zip);
        // Normally the digest is that of the zip just made; with listed_bytes it is that of other
        // content, so the list can be properly signed and still not match the package.
        const std::string listed = release.listed_bytes.empty() ? bytes : release.listed_bytes;
        // The line for another file comes first and is always there, so a list without the package
        // is still a list with a line in it.
        std::string list = tools::sha256_hex(tools::sha256_bytes("other")) + "  Harvel-" + version + "-linux.tar.gz\n";
        if (release.listed) list += tools::sha256_hex(tools::sha256_bytes(listed)) + "  " + symbols_asset_name(version) + "\n";
        write_file(folder / "SHA256SUMS.txt", list);
        // Takes away a signature left by an earlier publish of the same version; otherwise a
        // release without one could still be found signed.
        fs::remove(folder / "SHA256SUMS.txt.sig");
        if (release.signature) sign(release.who, folder / "SHA256SUMS.txt", folder / "SHA256SUMS.txt.sig");
        // This has to follow the signing: the signature covers the single list, and the file then
        // holds it twice. The digests are still right, so the signature is the only thing that
        // fails.
        if (release.tampered) write_file(folder / "SHA256SUMS.txt", list + list);
        return bytes;
    }

    // A case of a release install with no dump. That is enough here, since fetch() calls the
    // symbol step directly and doesn't ask symbols_wanted() first.
    CrashCase crash_of(const std::string& version) const {
        CrashCase crash_case;
        crash_case.records.session = crash::Session{};
        crash_case.records.session->version = version;
        crash_case.records.session->install = "The .tar.gz";
        crash_case.data_folder = data();
        return crash_case;
    }

    // The step run to its end, with every state the wake saw; `on_state`
    // sees each as it comes.
    std::pair<bool, std::vector<CrashReportState>> fetch(
        const std::string& version, const ReportJobSettings& settings = job_settings(),
        const std::function<void(const CrashReportState&)>& on_state = {}) {
        std::vector<CrashReportState> seen;
        // The wake has to read the state it belongs to, but it is handed over while that state is
        // still being constructed. The pointer closes the circle and is set before the step
        // starts.
        SharedReportState* watched = nullptr;
        SharedReportState shared([&seen, &watched, &on_state] {
            // The snapshot is stored before on_state sees it, so a callback that cancels the job
            // does so with that state already recorded.
            seen.push_back(watched->snapshot());
            if (on_state) on_state(seen.back());
        });
        watched = &shared;
        engine::Runtime runtime(1, "symbols test");
        const bool fetched = fetch_crash_symbols(runtime, crash_of(version), host(), settings, shared);
        return {fetched, seen};
    }

    fs::path data() const { return data_.path() / "data"; }
    // Not created by the fixture. A test that needs something in it creates the folder itself, and
    // another relies on its absence to show that nothing was touched.
    fs::path symbols() const { return data() / "symbols"; }
    fs::path package(const std::string& version) const { return symbols() / symbols_asset_name(version); }

    // GoogleTest makes a new fixture for each test, so every test starts with an empty data
    // folder, unlike the site, which they share.
    harvel::testing::TempFolder data_;
};

TEST_F(SymbolsFetch, AProvenPackageLandsInItsStoreAndOtherVersionsGo) {
    const std::string bytes = publish("1.2.3", {});
    // Three neighbours with two fates: the older version's store has to go, while the user's file
    // and the part file of another version's fetch have to stay. The clean-up may therefore take
    // version folders but not everything it finds.
    fs::create_directories(symbols() / "0.9.0" / ".build-id");
    write_file(symbols() / "0.9.0" / ".build-id" / "old.debug", "old");
    write_file(symbols() / "notes.txt", "the user's");
    write_file(symbols() / (symbols_asset_name("0.9.0") + ".qrv.part"), "another version's cut fetch");

    const auto [fetched, seen] = fetch("1.2.3");
    ASSERT_TRUE(fetched) << (seen.empty() ? "" : seen.back().symbols_error.value_or(""));
    EXPECT_TRUE(crash::symbols_present(data(), "1.2.3"));
    EXPECT_EQ(read_file(symbols() / "1.2.3" / ".build-id" / "ab" / "cdef.debug"), "ELF debug bytes");
    EXPECT_FALSE(fs::exists(symbols() / "0.9.0"));
    EXPECT_EQ(read_file(symbols() / "notes.txt"), "the user's");
    EXPECT_TRUE(fs::exists(symbols() / (symbols_asset_name("0.9.0") + ".qrv.part")));
    // Once unpacked, the zip is of no more use: neither it nor the part and state files of its
    // download may stay.
    for (const fs::path& file : {package("1.2.3"), engine::part_path(package("1.2.3")), engine::state_path(package("1.2.3"))})
        EXPECT_FALSE(fs::exists(file)) << file;
    // The folder the package is unpacked in must not be left beside the finished store.
    EXPECT_FALSE(fs::exists(symbols() / ".unpacking-1.2.3"));

    // The state: 0 bytes of no size first, then counts that only rise,
    // up to the package's size, then no download.
    ASSERT_GE(seen.size(), 3u);
    ASSERT_TRUE(seen.front().symbols);
    EXPECT_EQ(seen.front().symbols->done, 0u);
    EXPECT_EQ(seen.front().symbols->total, std::nullopt);
    // Follows the counts through all states that have a download. They may repeat but not fall,
    // and any total given has to be the real size of the zip.
    std::uint64_t last = 0;
    bool partway = false;
    bool whole = false;
    for (const CrashReportState& state : seen) {
        if (!state.symbols) continue;
        EXPECT_GE(state.symbols->done, last);
        last = state.symbols->done;
        if (state.symbols->total) {
            EXPECT_EQ(*state.symbols->total, bytes.size());
            // partway needs a count strictly between 0 and the size, and once true it stays true.
            // It depends on the slowed answers: a download that came in one piece might show no
            // such count.
            partway = partway || (last > 0 && last < bytes.size());
            whole = whole || last == bytes.size();
        }
    }
    EXPECT_TRUE(partway) << "the download was seen under way";
    EXPECT_TRUE(whole) << "the last count is the whole package";
    // The last state must have neither a download nor an error, so the window stops showing the
    // fetch.
    EXPECT_FALSE(seen.back().symbols);
    EXPECT_FALSE(seen.back().symbols_error);
}

// A proven package that does not unpack leaves the symbols there were.
TEST_F(SymbolsFetch, AFailedUnpackKeepsTheOtherVersions) {
    const std::string broken = "signed and listed, but no archive";
    // The signed list gets the digest of this text, and the lines below put the same text in place
    // of the zip. Signature and checksum both hold, which leaves the unpacking as the step that
    // fails.
    publish("1.2.4", {.listed_bytes = broken});
    write_file(site_root / "harvel-tests" / "harvel" / "releases" / "download" / "v1.2.4" / symbols_asset_name("1.2.4"),
               broken);
    fs::create_directories(symbols() / "0.9.0" / ".build-id");
    write_file(symbols() / "0.9.0" / ".build-id" / "old.debug", "old");

    const auto [fetched, seen] = fetch("1.2.4");
    EXPECT_FALSE(fetched);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().symbols_error) << "the failed unpack is told";
    EXPECT_FALSE(fs::exists(symbols() / "1.2.4"));
    // The old store is still whole, which proves that other versions are removed after a good
    // unpack and not before it.
    EXPECT_EQ(read_file(symbols() / "0.9.0" / ".build-id" / "old.debug"), "old");
}

TEST_F(SymbolsFetch, EachRefusalLeavesNoStoreAndNoPackage) {
    struct Case {
        std::string version;
        Release release;
        // The exact error expected. An empty text means that the wording depends on the network
        // layer and only its start is checked.
        std::string text;
    };
    // Each row breaks one link of the proof: a list changed after signing, a stranger's key, no
    // signature file, a digest of other bytes, and a list that doesn't name the package. The
    // versions differ because the site keeps what earlier rows published.
    const Case cases[] = {
        {"2.0.1", {.listed_bytes = "", .tampered = true}, "the release's checksum list is not signed by Harvel's release key"},
        {"2.0.2", {.who = "stranger", .listed_bytes = ""}, "the release's checksum list is not signed by Harvel's release key"},
        {"2.0.3", {.signature = false, .listed_bytes = ""}, ""},
        {"2.0.4", {.listed_bytes = "other bytes"}, "the downloaded program doesn't match its signed checksum"},
        {"2.0.5", {.listed = false, .listed_bytes = ""}, "the release's checksum list has no line for " + symbols_asset_name("2.0.5")},
    };
    for (const Case& c : cases) {
        publish(c.version, c.release);
        // What a cut fetch of the same package would have left.
        fs::create_directories(symbols());
        // A refusal has to clear these two files away as well, even in the rows where the list is
        // refused and the package itself doesn't match or isn't named.
        write_file(engine::part_path(package(c.version)), "part of it");
        write_file(engine::state_path(package(c.version)), "{}");

        const auto [fetched, seen] = fetch(c.version);
        EXPECT_FALSE(fetched) << c.version;
        ASSERT_FALSE(seen.empty()) << c.version;
        ASSERT_TRUE(seen.back().symbols_error) << c.version;
        if (c.text.empty())
            EXPECT_TRUE(seen.back().symbols_error->starts_with("network error")) << *seen.back().symbols_error;
        else
            EXPECT_EQ(*seen.back().symbols_error, c.text) << c.version;
        EXPECT_FALSE(seen.back().symbols) << c.version;
        EXPECT_FALSE(fs::exists(symbols() / c.version)) << c.version;
        EXPECT_FALSE(fs::exists(symbols() / (".unpacking-" + c.version))) << c.version;
        for (const fs::path& file :
             {package(c.version), engine::part_path(package(c.version)), engine::state_path(package(c.version))})
            EXPECT_FALSE(fs::exists(file)) << c.version << ": " << file;
    }
}

TEST_F(SymbolsFetch, AClosedWindowStopsTheDownloadWithoutAnErrorAndTheNextFetchEndsIt) {
    publish("3.0.1", {});
    // The callback needs the very settings the step was given, so that its cancel reaches the
    // running download.
    const ReportJobSettings stopping = job_settings();
    // Waits for a first count above 0, so the stop comes in the middle of the download and not
    // before it.
    const auto [stopped, seen] = fetch("3.0.1", stopping, [&stopping](const CrashReportState& state) {
        if (state.symbols && state.symbols->done > 0) stopping.cancel.cancel();
    });
    EXPECT_FALSE(stopped);
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back().symbols);
    EXPECT_FALSE(seen.back().symbols_error) << "a stop is no failure";
    EXPECT_FALSE(fs::exists(symbols() / "3.0.1"));
    // Called with new settings, whose cancel has not been used, against the same data folder.
    // Whatever the stopped fetch left there must not keep this one from finishing.
    const auto [fetched, again] = fetch("3.0.1");
    EXPECT_TRUE(fetched) << again.back().symbols_error.value_or("");
    EXPECT_TRUE(crash::symbols_present(data(), "3.0.1"));
}

TEST_F(SymbolsFetch, AVersionThatCannotNameAFolderFetchesNothing) {
    // A way up out of the folder, no name at all, a hidden name, a path separator and a name of 65
    // characters. The version becomes a folder's name, so it has to be refused before it is joined
    // to a path.
    for (const std::string& version : std::vector<std::string>{"../1.2.3", "", ".hidden", "1.2/3", std::string(65, '1')}) {
        const auto [fetched, seen] = fetch(version);
        EXPECT_FALSE(fetched) << version;
        // Not even the symbols folder was made, so the refusal comes before any work on the disk.
        EXPECT_FALSE(fs::exists(symbols())) << version;
    }
}

TEST(SymbolsWanted, OnlyAnAnalysedReleaseCrashWithNamelessModulesAndNoStore) {
    const harvel::testing::TempFolder data;
    // Gives a case and a report for which symbols are wanted, new ones on each call, so that a
    // row's change can't leak into the next. The dump is named but never written: having a path is
    // enough for the decision.
    const auto base = [&data] {
        CrashCase crash_case;
        crash_case.records.session = crash::Session{};
        crash_case.records.session->version = "1.2.3";
        crash_case.records.session->install = "The .deb";
        crash_case.data_folder = data.path();
        crash_case.dump = data.path() / "crashes" / "x-crash.dmp";
        crash::CrashReport report;
        report.analysis = crash::DumpAnalysis{};
        report.analysis->modules_without_symbols = {"harvel"};
        return std::pair{crash_case, report};
    };
    struct Case {
        const char* what;
        std::function<void(CrashCase&, crash::CrashReport&)> change;
        bool wanted;
    };
    // The first row changes nothing and proves that the starting point is wanted. Each of the
    // others takes away one condition, which shows that it is needed on its own.
    const Case cases[] = {
        {"a release's crash", [](CrashCase&, crash::CrashReport&) {}, true},
        {"no analysis", [](CrashCase&, crash::CrashReport& r) { r.analysis.reset(); }, false},
        {"every module named", [](CrashCase&, crash::CrashReport& r) { r.analysis->modules_without_symbols.clear(); }, false},
        {"no session", [](CrashCase& c, crash::CrashReport&) { c.records.session.reset(); }, false},
        {"no version", [](CrashCase& c, crash::CrashReport&) { c.records.session->version.clear(); }, false},
        {"built from source", [](CrashCase& c, crash::CrashReport&) { c.records.session->install = "Built from source"; }, false},
        {"no dump", [](CrashCase& c, crash::CrashReport&) { c.dump.reset(); }, false},
    };
    for (const Case& test : cases) {
        auto [crash_case, report] = base();
        test.change(crash_case, report);
        EXPECT_EQ(symbols_wanted(crash_case, report), test.wanted) << test.what;
    }
    // One debug file under .build-id makes a store. The same unchanged case that was wanted in the
    // first row is then refused, so the store alone makes the difference.
    const fs::path debug = crash::version_symbols_folder(data.path(), "1.2.3") / ".build-id" / "ab" / "cd.debug";
    fs::create_directories(debug.parent_path());
    write_file(debug, "ELF");
    const auto [crash_case, report] = base();
    EXPECT_FALSE(symbols_wanted(crash_case, report)) << "the store is in place";
}

}  // namespace
}  // namespace harvel::app

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    namespace app = harvel::app;
    ::testing::InitGoogleTest(&argc, argv);
    // Declared before the server and so destroyed after it: nginx stops before its site, its keys
    // and its certificate are deleted.
    harvel::testing::TempFolder keys;
    app::site_root = keys.path() / "www";
    fs::create_directories(app::site_root);
    harvel::testing::NginxOptions slow;
    slow.limit_rate = app::answer_rate;
    auto nginx = harvel::testing::NginxServer::start(app::site_root, slow);
    if (!nginx) {
        std::fprintf(stderr, "%s\n", nginx.error().c_str());
        return 1;
    }
    // Borrowed: the local variable owns the server and lives until main returns, after the tests
    // have run.
    app::nginx = nginx->get();
    // The server's certificate comes from an authority made for this run. OpenSSL takes its
    // trusted roots from the file SSL_CERT_FILE names, so the fetches accept the server without
    // turning their checks off.
    const auto roots = keys.write("roots.pem", (*nginx)->ca_pem());
    ::setenv("SSL_CERT_FILE", roots.c_str(), 1);
    std::string address = (*nginx)->https_url("/");
    // Drops the final slash, so that a path beginning with one can be joined without doubling it.
    address.pop_back();
    ::setenv("QRV_TEST_CODE_HOST", address.c_str(), 1);
    ::setenv("QRV_TEST_KEYS", (keys.path() / "keys").c_str(), 1);
    app::signer_home = keys.path() / "gnupg";
    // Has to come before the tests, since publish() signs with these keys. It fills the folder
    // that QRV_TEST_KEYS already names, where the release check finds the key it should accept.
    if (!harvel::tools::test::make_signer_keys(app::signer, app::signer_home, keys.path() / "keys")) {
        std::fprintf(stderr, "the signer failed\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
