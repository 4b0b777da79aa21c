// Links to Google Drive and the file host: the download address behind a
// link, Drive's open page and access errors, and links needing a browser.

#include "engine/web/site_links.h"
#include "engine/tests/rig/basics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/url.h"
#include "engine/web/file_host.h"
#include "engine/web/gdrive_links.h"

namespace harvel::engine {
namespace {

using test::url_of;


// Keeps "no address" apart from any text, so that a case can expect `std::nullopt` and compare it
// directly.
std::optional<std::string> text_of(const std::optional<Url>& address) {
    if (!address) return std::nullopt;
    return address->text();
}

// Serves both as the address expected from several links and as a link that must itself lead
// nowhere further.
constexpr const char* download_of_abc =
    "https://drive.usercontent.google.com/download?id=1AbC-d_EfG&export=download";

TEST(GdriveLinks, FileAndDocumentLinksLeadToTheirDownloadAddress) {
    struct Case {
        const char* link;
        std::optional<std::string> download;
    };
    // The id and, where there is one, the resource key are all that is carried over:
    // `usp=sharing`, `export=view` and `#gid=0` are gone from the results. The key is joined on
    // with `&`, since each address already has a query. Documents, spreadsheets and presentations
    // have no stored file to fetch, so they lead to an export as docx, xlsx or pptx. The host is
    // compared without regard to case but as a whole, so a longer host that merely begins with
    // Drive's name gives nothing.
    const Case cases[] = {
        {"https://drive.google.com/file/d/1AbC-d_EfG/view?usp=sharing", download_of_abc},
        {"https://drive.google.com/file/d/1AbC-d_EfG", download_of_abc},
        {"http://DRIVE.google.com/open?id=1AbC-d_EfG", download_of_abc},
        {"https://drive.google.com/uc?id=1AbC-d_EfG", download_of_abc},
        {"https://docs.google.com/uc?export=view&id=1AbC-d_EfG", download_of_abc},
        {"https://drive.google.com/file/d/1AbC-d_EfG/view?resourcekey=0-Key_9",
         std::string(download_of_abc) + "&resourcekey=0-Key_9"},
        {"https://docs.google.com/document/d/1AbC-d_EfG/edit",
         "https://docs.google.com/document/d/1AbC-d_EfG/export?format=docx"},
        {"https://docs.google.com/spreadsheets/d/1AbC-d_EfG/edit?resourcekey=0-K#gid=0",
         "https://docs.google.com/spreadsheets/d/1AbC-d_EfG/export?format=xlsx&resourcekey=0-K"},
        {"https://docs.google.com/presentation/d/1AbC-d_EfG/",
         "https://docs.google.com/presentation/d/1AbC-d_EfG/export?format=pptx"},
        // Already where the bytes are: Drive serves its confirmation pages
        // here, so these must not lead anywhere else.
        {"https://drive.google.com/uc?id=1AbC-d_EfG&export=download", std::nullopt},
        {download_of_abc, std::nullopt},
        {"https://docs.google.com/document/d/1AbC-d_EfG/export?format=pdf", std::nullopt},
        // Not a file link.
        {"https://drive.google.com/drive/folders/1AbC-d_EfG", std::nullopt},
        {"https://drive.google.com/open?id=bad%20id", std::nullopt},
        {"https://drive.google.com/file/d//view", std::nullopt},
        {"https://drive.google.com.evil.example/file/d/1AbC-d_EfG/view", std::nullopt},
        {"ftp://drive.google.com/file/d/1AbC-d_EfG/view", std::nullopt},
        {"https://example.com/file/d/1AbC-d_EfG/view", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(gdrive_download_url(url_of(c.link))), c.download) << c.link;
}

TEST(GdriveLinks, OpenPageNamesTheSameFileFromAnyOfItsAddresses) {
    struct Case {
        const char* link;
        std::optional<std::string> open;
    };
    // Unlike `gdrive_download_url`, this also has an answer for addresses that already deliver the
    // bytes. The id and resource key survive, while `export=download`, `confirm=t` and
    // `format=docx` are dropped. A folder has an id of the same form but still gets no open page.
    const Case cases[] = {
        {download_of_abc, "https://drive.google.com/open?id=1AbC-d_EfG"},
        {"https://drive.usercontent.google.com/download?id=1AbC-d_EfG&export=download"
         "&resourcekey=0-Key_9&confirm=t",
         "https://drive.google.com/open?id=1AbC-d_EfG&resourcekey=0-Key_9"},
        {"https://drive.google.com/file/d/1AbC-d_EfG/view",
         "https://drive.google.com/open?id=1AbC-d_EfG"},
        {"https://docs.google.com/document/d/1AbC-d_EfG/export?format=docx",
         "https://drive.google.com/open?id=1AbC-d_EfG"},
        {"https://drive.google.com/drive/folders/1AbC-d_EfG", std::nullopt},
        {"https://example.com/open?id=1AbC-d_EfG", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(gdrive_open_url(url_of(c.link))), c.open) << c.link;
}

TEST(GdriveLinks, AccessErrorsBySignInHostAndStatus) {
    const SiteError sign_in{SiteError::SignIn{}};
    const SiteError no_access{SiteError::NoAccess{}};
    struct Case {
        const char* asked;
        const char* final_url;
        std::uint16_t status;
        std::optional<SiteError> error;
    };
    // Ending on the sign-in host counts whatever the status, 200 or 403, but only if a Drive
    // address was asked for: example.com ending there gives no error. For 401 and 403 the final
    // address decides instead, so example.com ending on Drive is refused access, while Drive
    // ending on example.com is not Drive's error. A 404 says nothing about access and is left to
    // others.
    const Case cases[] = {
        {download_of_abc, "https://accounts.google.com/ServiceLogin?continue=x", 200, sign_in},
        {download_of_abc, "https://accounts.google.com/v3/signin", 403, sign_in},
        {"https://example.com/f.zip", "https://accounts.google.com/ServiceLogin", 200,
         std::nullopt},
        {download_of_abc, download_of_abc, 403, no_access},
        {"https://example.com/f.zip", "https://drive.google.com/file/d/x/view", 401, no_access},
        {download_of_abc, "https://example.com/f.zip", 403, std::nullopt},
        {download_of_abc, download_of_abc, 404, std::nullopt},
        {download_of_abc, download_of_abc, 200, std::nullopt},
    };
    // The status is a number and the addresses are long, so all three are printed to tell which
    // row failed.
    for (const auto& c : cases)
        EXPECT_EQ(gdrive_access_error(url_of(c.asked), url_of(c.final_url), c.status), c.error)
            << c.asked << " -> " << c.final_url << " " << c.status;
}

TEST(SiteLinks, FolderAndFileHostPageLinksCannotBeDownloaded) {
    const SiteError folder{SiteError::Folder{}};
    const SiteError browser{SiteError::NeedsBrowser{std::string(file_host_name)}};
    // Host and message are built from the constants in file_host.h, so the cases follow them if
    // they change.
    const std::string web = "https://www." + std::string(file_host_domain);
    struct Case {
        std::string link;
        std::optional<SiteError> error;
        // What `is_file_host_page` returns, which is separate from the error: a Drive file view is
        // a page without an error, and a Drive folder has an error but is no page.
        bool page;
    };
    // A folder link needs an id after `folders/` to count as one; without it there is no error.
    // Drive files and documents give none either, as they have a download address behind them. On
    // the file host the key needs at least six letters or digits: `abc123` passes, `abc12` and
    // `abc-123xyz` do not. Links to its download servers lead to the bytes and so are neither
    // error nor page.
    const Case cases[] = {
        {"https://drive.google.com/drive/folders/1AbC-d_EfG?usp=sharing", folder, false},
        {"https://drive.google.com/drive/u/0/folders/1AbC-d_EfG", folder, false},
        {"https://drive.google.com/folderview?id=1AbC-d_EfG", folder, false},
        {"https://drive.google.com/drive/folders/", std::nullopt, false},
        {"https://drive.google.com/drive/my-drive", std::nullopt, false},
        {"https://drive.google.com/file/d/1AbC-d_EfG/view", std::nullopt, true},
        {"https://docs.google.com/document/d/1AbC-d_EfG/edit", std::nullopt, true},
        {download_of_abc, std::nullopt, false},
        {web + "/file/abc123XYZ/report.zip/file", browser, true},
        {"http://" + std::string(file_host_domain) + "/file/abc123", browser, true},
        {web + "/file/abc12", std::nullopt, false},       // key too short
        {web + "/file/abc-123xyz", std::nullopt, false},  // not letters and digits
        {web + "/folder/abc123XYZ", std::nullopt, false},
        {"https://download1." + std::string(file_host_domain) + "/t0ken12/abc123XYZ/r.zip",
         std::nullopt, false},
        {"https://example.com/file/abc123XYZ", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(site_link_error(url_of(c.link)), c.error) << c.link;
        EXPECT_EQ(is_file_host_page(url_of(c.link)), c.page) << c.link;
    }
    // Fixes the wording a user sees, with the name that was put into the error above.
    EXPECT_EQ(browser.text(),
              "this Filehost link is a web page, not the file: open it in your browser and "
              "download from there");
}

TEST(FileHost, DownloadServerLinksLeadBackToTheFilePage) {
    const std::string domain(file_host_domain);
    // Starts at the colon so that each case can put its own scheme in front: the scheme of the
    // link is kept.
    const std::string page = "://www." + domain + "/file/";
    struct Case {
        std::string link;
        std::optional<std::string> page;
    };
    // The key is the path segment just before the file name, so `/t0kenXYZ/abc123XYZ/report.zip`
    // gives `abc123XYZ` and the segment ahead of it is ignored. It must be 6 to 64 letters and
    // digits: 64 times `k` passes, 65 does not. The host must be `download` and then digits only,
    // directly under the domain, in either case of letters. Port, query and fragment do not reach
    // the page address.
    const Case cases[] = {
        {"https://download1234." + domain + "/t0kenXYZ/abc123XYZ/report.zip?dl=1#x",
         "https" + page + "abc123XYZ"},
        {"http://DOWNLOAD7." + domain + ":8080/abc123/r.zip", "http" + page + "abc123"},
        {"https://download1." + domain + "/" + std::string(64, 'k') + "/r.zip",
         "https" + page + std::string(64, 'k')},
        {"https://download1." + domain + "/" + std::string(65, 'k') + "/r.zip", std::nullopt},
        {"https://download1." + domain + "/abc12/r.zip", std::nullopt},
        {"https://download1." + domain + "/abc_123/r.zip", std::nullopt},
        {"https://download1." + domain + "/abc123", std::nullopt},  // no file name after it
        {"https://download." + domain + "/abc123/r.zip", std::nullopt},
        {"https://download1a." + domain + "/abc123/r.zip", std::nullopt},
        {"https://www." + domain + "/abc123/r.zip", std::nullopt},
        {"https://download1." + domain + ".evil.example/abc123/r.zip", std::nullopt},
        {"https://download1evil" + domain + "/abc123/r.zip", std::nullopt},
        {"ftp://download1." + domain + "/abc123/r.zip", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(file_host_page_address(url_of(c.link))), c.page) << c.link;
}

}  // namespace
}  // namespace harvel::engine
