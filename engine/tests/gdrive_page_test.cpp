// Google Drive's pages: the confirmation form that leads on to the file,
// Drive's own error message, and what is not a Drive page.

#include "engine/web/gdrive_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "engine/url.h"

namespace harvel::engine {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream file(std::string(HARVEL_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const Url drive_page =
    *Url::parse("https://drive.usercontent.google.com/download?id=1AbC-d_EfG&export=download");

std::string target_of(const GdrivePage& page) {
    const auto* confirmation = std::get_if<GdriveConfirmation>(&page);
    return confirmation ? confirmation->target.text() : "(no confirmation)";
}

std::string message_of(const GdrivePage& page) {
    const auto* error = std::get_if<SiteError>(&page);
    const auto* drive = error ? std::get_if<SiteError::Drive>(&error->reason) : nullptr;
    return drive ? drive->message : "(no message)";
}

TEST(GdrivePage, ConfirmationFormLeadsToItsActionWithItsHiddenInputs) {
    // The sign-in form before it (POST, another host) is passed over; the
    // action's own query and fragment give way to the form's fields.
    EXPECT_EQ(target_of(parse_gdrive_page(drive_page, fixture("gdrive_confirm.html"))),
              "https://drive.usercontent.google.com/download"
              "?id=1AbC-d_EfG&export=download&confirm=t&uuid=5c3e+a%26b");
}

TEST(GdrivePage, ErrorPageGivesDrivesOwnMessage) {
    const auto page = parse_gdrive_page(drive_page, fixture("gdrive_quota.html"));
    EXPECT_EQ(message_of(page),
              "Sorry, you can't view or download this file at this time. Too many users have "
              "viewed or downloaded this file recently. Please try accessing the file again "
              "later. If the file you are trying to access is particularly large or is shared "
              "with many people, it may take up to 24 hours to be able to view or download the "
              "file. If you still can't access a file after 24 hours, contact your domain "
              "administrator.");
}

TEST(GdrivePage, OnlyADriveAddressWithAFormOrMessageIsADrivePage) {
    const auto elsewhere = *Url::parse("https://example.com/download?id=1AbC-d_EfG");
    EXPECT_EQ(parse_gdrive_page(elsewhere, fixture("gdrive_confirm.html")),
              GdrivePage(NotGdrivePage{}));
    EXPECT_EQ(parse_gdrive_page(elsewhere, fixture("gdrive_quota.html")),
              GdrivePage(NotGdrivePage{}));

    const std::string confirm = R"(<input type="hidden" name="confirm" value="t">)";
    struct Case {
        std::string page;
        std::string target;  // empty: not a Drive page
    };
    const Case cases[] = {
        {"<html><body><p>Loading...</p></body></html>", ""},
        {"", ""},
        {R"(<form method="post" action="/download">)" + confirm + "</form>", ""},
        {R"(<form action="https://example.com/download">)" + confirm + "</form>", ""},
        {R"(<form action="/download"><input type="hidden" name="id" value="x"></form>)", ""},
        {R"(<form action="/uc" method="GET">)" + confirm + "</form>",
         "https://drive.usercontent.google.com/uc?confirm=t"},
        {R"(<form>)" + confirm + "</form>",
         "https://drive.usercontent.google.com/download?confirm=t"},
    };
    for (const auto& c : cases) {
        const auto page = parse_gdrive_page(drive_page, c.page);
        if (c.target.empty())
            EXPECT_EQ(page, GdrivePage(NotGdrivePage{})) << c.page;
        else
            EXPECT_EQ(target_of(page), c.target) << c.page;
    }
}

TEST(GdrivePage, ReadsNoFurtherThanTheLimit) {
    // The hidden input's tag ends exactly at the limit; one byte more in
    // front of it leaves the tag unfinished.
    const std::string form =
        R"(<form action="/download"><input type="hidden" name="confirm" value="t">)";
    const std::string filler =
        "<!--" + std::string(gdrive_page_limit - 7 - form.size(), 'x') + "-->";
    EXPECT_EQ(target_of(parse_gdrive_page(drive_page, filler + form + "</form>")),
              "https://drive.usercontent.google.com/download?confirm=t");
    EXPECT_EQ(parse_gdrive_page(drive_page, "x" + filler + form + "</form>"),
              GdrivePage(NotGdrivePage{}));
}

}  // namespace
}  // namespace harvel::engine
