// The browser integration check list: its rows and their order for each
// registration state, the set-up error shown only while the registration
// is not in order, the marker file's lines as rows, and the registration
// read over real manifests in a temporary tree (a copy that is gone, a
// missing helper, no browser at all).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/extension/integration_checks.h"
#include "testing/temp_folder.h"

namespace harvel::app::extension {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> texts(const std::vector<IntegrationCheck>& rows) {
    std::vector<std::string> out;
    for (const IntegrationCheck& r : rows) out.push_back(r.text);
    return out;
}

// The first two cases both carry the error "no host". It makes a row in the second, where the
// browsers are not set up, and none in the first, where they are. The temporary folder likewise
// adds a row only in the second case, between the portable row and the registration row.
TEST(IntegrationChecks, RowsFollowTheRegistrationStateInOrder) {
    struct Case {
        IntegrationFacts facts;
        std::vector<std::string> rows;
        // Runs parallel to rows: good[i] is the expected mark of rows[i], so a row added to a case
        // needs an entry in both.
        std::vector<bool> good;
    };
    const std::vector<ipc::SeenExtension> chrome{{"Google Chrome", "1.2.3"}};
    const Case cases[] = {
        {{.advanced_integration = true, .portable = false, .temp_folder = false,
          .registration = {RegistrationRow::set_up, {}}, .last_error = "no host", .seen = chrome},
         {"Advanced browser integration is on", "This is the installed copy, not a portable one",
          "The browsers can find Harvel", "Google Chrome: the extension 1.2.3 connected"},
         {true, true, true, true}},
        {{.advanced_integration = false, .portable = true, .temp_folder = true,
          .registration = {RegistrationRow::not_set_up, {}}, .last_error = "no host", .seen = {}},
         {"Advanced browser integration is on", "This is the installed copy, not a portable one",
          "This copy runs from a temporary folder that will be deleted", "The browsers can find Harvel",
          "Setting it up failed: no host", "No browser's extension has connected yet"},
         {false, false, false, false, false, false}},
        {{.advanced_integration = true, .portable = false, .temp_folder = false,
          .registration = {RegistrationRow::no_browser, {}}, .last_error = std::nullopt, .seen = {}},
         {"Advanced browser integration is on", "This is the installed copy, not a portable one",
          "No browser Harvel can connect to was found", "No browser's extension has connected yet"},
         {true, true, false, false}},
        {{.advanced_integration = true, .portable = false, .temp_folder = false,
          .registration = {RegistrationRow::program_missing, "/opt/harvel/harvel-nmhost"}, .last_error = std::nullopt,
          .seen = {}},
         {"Advanced browser integration is on", "This is the installed copy, not a portable one",
          "The helper program the browsers start is missing", "No browser's extension has connected yet"},
         {true, true, false, false}},
    };
    for (const Case& c : cases) {
        const auto rows = integration_checks(c.facts);
        EXPECT_EQ(texts(rows), c.rows);
        std::vector<bool> good;
        for (const IntegrationCheck& r : rows) good.push_back(r.good);
        // The first two texts are the same in all the cases, so the third is the one that tells a
        // reader which case failed.
        EXPECT_EQ(good, c.good) << c.rows[2];
        // Every bad row but the extensions' one carries the fix's anchor.
        for (const IntegrationCheck& r : rows) {
            // Good rows need no help, and the row about a missing extension is the one bad row
            // without an anchor.
            if (r.good || r.text == "No browser's extension has connected yet") {
                EXPECT_EQ(r.help_anchor, std::nullopt) << r.text;
            } else {
                // The switch's own row leads to "options". The other bad rows, such as the
                // portable, temporary folder and failed set-up ones, lead to "not-installed".
                EXPECT_EQ(r.help_anchor, r.text.starts_with("Advanced") ? "options" : "not-installed") << r.text;
            }
        }
    }
}

TEST(IntegrationChecks, MarkerLinesBecomeRowsInFileOrder) {
    // The four marker lines cover a name with a version, a name with an empty version after the
    // tab, a name with no tab at all, and a version with an empty name. The middle two give the
    // same wording without a version, and the last is shown as "Your browser".
    IntegrationFacts facts{.advanced_integration = true, .portable = false, .temp_folder = false,
                           .registration = {RegistrationRow::set_up, {}}, .last_error = std::nullopt,
                           .seen = ipc::parse_extension_seen("Brave Browser\t2.0\nMozilla Firefox\t\nChromium\n\t1.0\n")};
    const std::vector<std::string> all = texts(integration_checks(facts));
    // With the browsers set up and no temporary folder, three rows come first: the switch, the
    // installed copy and the registration. The marker's rows therefore start at index 3, and
    // another fixed row would move this offset.
    const std::vector<std::string> tail(all.begin() + 3, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Brave Browser: the extension 2.0 connected",
                                              "Mozilla Firefox: the extension connected",
                                              "Chromium: the extension connected",
                                              "Your browser: the extension 1.0 connected"}));
}

class RegistrationOnDisk : public ::testing::Test {
protected:
    testing::TempFolder tree;
    fs::path chromium() const { return tree.path() / "config/chromium/NativeMessagingHosts"; }
    // Both browsers' folders lie inside the temporary tree, so browsers installed on the machine
    // running the test cannot change the answer.
    std::vector<ipc::HostFolder> folders() const {
        return {{chromium(), ipc::ManifestKind::Chromium, tree.path() / "etc/chromium/NativeMessagingHosts"},
                {tree.path() / ".mozilla/native-messaging-hosts", ipc::ManifestKind::Firefox, {}}};
    }
    // Writes the manifest but not the program it names, so each test decides for itself how much
    // of that path exists.
    void manifest_naming(const fs::path& program) {
        fs::create_directories(chromium());
        // The stream is a temporary that closes at the end of this statement, so the manifest is
        // fully written before the next reading.
        std::ofstream(ipc::host_manifest_file(chromium()))
            << R"({"name": "com.harvel.host", "path": ")" << program.string() << R"(", "type": "stdio"})";
    }
    // Nothing is kept between calls: each one reads the tree afresh, which lets a test change the
    // disk and ask again.
    RegistrationReading reading() const { return read_registration(host_registration_status(folders()), folders()); }
};

// The tree grows step by step, and each step adds just enough to move the reading on to the next
// state.
TEST_F(RegistrationOnDisk, AGoneCopyAMissingHelperAndNoBrowserAreToldApart) {
    EXPECT_EQ(reading().row, RegistrationRow::no_browser);
    // Only config/chromium is made, not NativeMessagingHosts inside it: the browser's own folder
    // is enough to count it as present.
    fs::create_directories(chromium().parent_path());
    EXPECT_EQ(reading().row, RegistrationRow::not_set_up) << "the browser is there, unregistered";

    // Neither the program nor its folder old-copy exists, which is what makes the whole copy gone
    // and not merely its helper.
    const fs::path removed = tree.path() / "old-copy/harvel-nmhost";
    manifest_naming(removed);
    const RegistrationReading gone = reading();
    EXPECT_EQ(gone, (RegistrationReading{RegistrationRow::copy_gone, removed}));
    const auto rows = integration_checks(IntegrationFacts{.advanced_integration = true, .portable = false,
                                                          .temp_folder = false, .registration = gone,
                                                          .last_error = std::nullopt, .seen = {}});
    EXPECT_EQ(rows[2].text, "The browsers are set up for a copy that is gone:");
    // The detail names the copy's folder, not the helper program that the manifest points to.
    EXPECT_EQ(rows[2].detail, (tree.path() / "old-copy").string());

    // With the folder back and the program still absent, the same manifest now reads as a missing
    // helper.
    fs::create_directories(removed.parent_path());
    EXPECT_EQ(reading(), (RegistrationReading{RegistrationRow::program_missing, removed}));
}

}  // namespace
}  // namespace harvel::app::extension
