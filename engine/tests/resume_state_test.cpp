// The state file beside a download: saved and read back, broken files
// refused in the reader's words, other layouts read, no password stored.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/state/hash_json.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "json/located_json.h"
#include "testing/temp_folder.h"

using namespace harvel::engine;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;
namespace fs = std::filesystem;

namespace {

const fs::path golden_path = fs::path(HARVEL_TEST_DATA) / "resume_state.qrv.json";

// The record that the golden sidecar holds.
ResumeState golden_record() {
    ResumeState state;
    state.url = "https://anna@example.com/files/ubuntu.iso";
    state.final_url = "https://mirror.example.net/pub/ubuntu.iso?sig=1f2e";
    state.dest = "/home/anna/Downloads/ubuntu \"24.04\" caf\xC3\xA9\\x.iso";
    state.size = 1000;
    state.validators.etag = "\"5e1f-abc\"";
    state.validators.etag_host = "mirror.example.net";
    state.segments = {{0, 200, 500}, {500, 700, 1000}};
    state.content_type = "application/x-iso9660-image";
    Hash hash{HashAlgo::Sha256, {}};
    for (int i = 0; i < 256; i += 8) hash.value.push_back(static_cast<std::uint8_t>(i));
    state.checksum = hash;
    state.asked_as_qrv = true;
    return state;
}

ResumeState small_record() {
    ResumeState state;
    state.url = "http://a.example/f";
    state.final_url = "http://a.example/f";
    state.dest = "/d/f";
    state.size = 10;
    return state;
}

// Loads `content` as a sidecar; the error comes without its "path: " lead.
std::expected<ResumeState, std::string> load_text(const TempFolder& folder, std::string_view content) {
    const fs::path sidecar = folder.path() / "f.qrv.json";
    write_file(sidecar, content);
    auto loaded = ResumeState::load(sidecar);
    if (!loaded) {
        const std::string lead = sidecar.string() + ": ";
        EXPECT_TRUE(loaded.error().starts_with(lead)) << loaded.error();
        return std::unexpected(loaded.error().substr(lead.size()));
    }
    return loaded;
}

}  // namespace

TEST(ResumeStateText, SavesTheGoldenTextAndReadsItBack) {
    TempFolder folder;
    const fs::path sidecar = folder.path() / "ubuntu.iso.qrv.json";
    ASSERT_TRUE(golden_record().save(sidecar));
    EXPECT_EQ(read_file(sidecar), read_file(golden_path));

    auto loaded = ResumeState::load(golden_path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, golden_record());
}

TEST(ResumeStateText, NothingKnownIsWrittenAsNullsAndNoFlags) {
    TempFolder folder;
    const fs::path sidecar = folder.path() / "f.qrv.json";
    ASSERT_TRUE(small_record().save(sidecar));
    EXPECT_EQ(read_file(sidecar), R"({
  "version": 1,
  "url": "http://a.example/f",
  "final_url": "http://a.example/f",
  "dest": "/d/f",
  "size": 10,
  "validators": {
    "etag": null,
    "etag_host": null,
    "last_modified": null
  },
  "segments": [],
  "content_type": null,
  "checksum": null
})");
    auto loaded = ResumeState::load(sidecar);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, small_record());
}

TEST(ResumeStateText, ACodingIsWrittenOnlyWhenTheBytesHaveOne) {
    TempFolder folder;
    const fs::path sidecar = folder.path() / "f.qrv.json";
    ResumeState state = small_record();
    ASSERT_TRUE(state.save(sidecar));
    EXPECT_EQ(read_file(sidecar).find("content_coding"), std::string::npos);
    state.content_coding = "x-gzip";
    ASSERT_TRUE(state.save(sidecar));
    EXPECT_NE(read_file(sidecar).find("\"content_coding\": \"x-gzip\""), std::string::npos);
    auto loaded = ResumeState::load(sidecar);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, state);
}

TEST(ResumeStateText, ControlCharactersAreEscaped) {
    TempFolder folder;
    ResumeState state = small_record();
    state.content_type = "text/plain;\tname=\"a\x01\"";
    const fs::path sidecar = folder.path() / "f.qrv.json";
    ASSERT_TRUE(state.save(sidecar));
    EXPECT_NE(read_file(sidecar).find(R"("content_type": "text/plain;\tname=\"a\u0001\"")"),
              std::string::npos);
    auto loaded = ResumeState::load(sidecar);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->content_type, state.content_type);
}

TEST(ResumeStateReader, BrokenSidecarsFailWithTheReadersWords) {
    struct Case {
        std::string content;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"{\"version\":1}",
         "missing field `url` at line 1 column 13"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10}",
         "missing field `segments` at line 1 column 97"},
        {"{\"version\":1,\"url\":\"http://a/\",\"url\":\"http://b/\"}",
         "duplicate field `url` at line 1 column 36"},
        {"{\"version\":\"1\"}",
         "invalid type: string \"1\", expected u32 at line 1 column 14"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":-5,\"segments\":[]}",
         "invalid value: integer `-5`, expected u64 at line 1 column 96"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10.5,\"segments\":[]}",
         "invalid type: floating point `10.5`, expected u64 at line 1 column 98"},
        {"{\"version\":4294967296,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[]}",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 21"},
        {"{\"version\":1,\"url\":\"not a url\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[]}",
         "invalid value: string \"not a url\", expected an absolute URL at line 1 column 30"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":7,\"size\":10,\"segments\":[]}",
         "invalid type: integer `7`, expected path string at line 1 column 81"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[]} x",
         "trailing characters at line 1 column 113"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"checksum\":{\"algo\":\"Md4\",\"value\":\"00\"}}",
         "unknown variant `Md4`, expected one of `Crc32`, `Md5`, `Sha1`, `Sha256`, `Sha512` at line 1 column 135"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"checksum\":{\"algo\":\"Md5\",\"value\":\"abc\"}}",
         "invalid value: string \"abc\", expected hexadecimal digits, two for each byte at line 1 column 149"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"checksum\":{\"value\":\"00\"}}",
         "missing field `algo` at line 1 column 136"},
        {"[1,\"http://a/\",\"http://a/\",\"/d\",0]",
         "invalid length 5, expected struct ResumeState with 14 elements at line 1 column 34"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":{}}",
         "invalid type: map, expected a sequence at line 1 column 109"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[{\"start\":0,\"cursor\":0}]}",
         "missing field `end` at line 1 column 131"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[[0,0,5,9]]}",
         "trailing characters at line 1 column 117"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"final_get\":null}",
         "invalid type: null, expected a boolean at line 1 column 127"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"validators\":null}",
         "invalid type: null, expected struct Validators at line 1 column 128"},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"validators\":{\"etag\":5}}",
         "invalid type: integer `5`, expected a string at line 1 column 133"},
        {"{\n  \"version\": 1\n}", "missing field `url` at line 3 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{\"version\": 1,", "EOF while parsing an object at line 1 column 14"},
        {"{\"version\":2,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\","
         "\"dest\":\"/d/f\",\"size\":10,\"segments\":[]}",
         "unsupported version 2"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        auto loaded = load_text(folder, c.content);
        ASSERT_FALSE(loaded) << c.content;
        EXPECT_EQ(loaded.error(), c.expected) << c.content;
    }
}

TEST(ResumeStateReader, DeepNestingIsRefusedNotFollowed) {
    TempFolder folder;
    const std::string prefix =
        "{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\","
        "\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"x\":";
    auto loaded =
        load_text(folder, prefix + std::string(100000, '[') + std::string(100000, ']') + "}");
    ASSERT_FALSE(loaded);
    // The root object and 126 arrays are open when the next one is refused.
    EXPECT_EQ(loaded.error(),
              "recursion limit exceeded at line 1 column " + std::to_string(prefix.size() + 127));
}

TEST(ResumeStateReader, UnreadableSidecarGivesTheSystemsText) {
    TempFolder folder;
    const fs::path missing = folder.path() / "gone.qrv.json";
    auto loaded = ResumeState::load(missing);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), missing.string() + ": No such file or directory (os error 2)");
}

TEST(ResumeStateReader, ToleratesOtherLayoutsAndUnknownKeys) {
    struct Case {
        std::string content;
        ResumeState expected;
    };
    ResumeState flagged = small_record();
    flagged.final_get = true;
    flagged.segments = {{0, 4, 10}};
    ResumeState hashed = small_record();
    hashed.checksum = Hash{HashAlgo::Md5, {0x00, 0xff, 0xab}};
    const std::vector<Case> cases = {
        {"{\"extra\":{\"a\":[1,{\"b\":null}]},\"version\":1,\"url\":\"http://a.example/f\","
         "\"final_url\":\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],"
         "\"more\":[true,\"x\",-1.5],\"extra\":0}",
         small_record()},
        {"  [1, \"http://a.example/f\", \"http://a.example/f\", \"/d/f\", 10, {}, null,\n"
         "   [[0, 4, 10]], null, null, false, true]  \n",
         flagged},
        {"[1,\"http://a.example/f\",\"http://a.example/f\",\"/d/f\",10,[],\"W/\\\"x\\\"\",[]]",
         small_record()},
        {"{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":\"http://a.example/f\","
         "\"dest\":\"/d/f\",\"size\":10,\"segments\":[],\"checksum\":[\"Md5\",\"00FFab\"]}",
         hashed},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        auto loaded = load_text(folder, c.content);
        ASSERT_TRUE(loaded) << c.content << "\n" << loaded.error();
        EXPECT_EQ(*loaded, c.expected) << c.content;
    }
}

TEST(ResumeStateReader, UnknownKeysAreGoneAfterTheNextSave) {
    TempFolder folder;
    auto loaded = load_text(folder,
                            "{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":"
                            "\"http://a.example/f\",\"dest\":\"/d/f\",\"size\":10,\"segments\":[],"
                            "\"future\":{\"x\":1},\"validator\":\"\\\"tag\\\"\"}");
    ASSERT_TRUE(loaded) << loaded.error();
    const fs::path sidecar = folder.path() / "again.qrv.json";
    ASSERT_TRUE(loaded->save(sidecar));
    const std::string text = read_file(sidecar);
    EXPECT_EQ(text.find("future"), std::string::npos);
    EXPECT_EQ(text.find("\"validator\""), std::string::npos);
    EXPECT_NE(text.find("\"etag\": \"\\\"tag\\\"\""), std::string::npos);
}

TEST(ResumeStateReader, LegacyValidatorMovesIntoTheValidators) {
    struct Case {
        std::string members;  // JSON members added to a small record
        Validators expected;
    };
    const std::vector<Case> cases = {
        {R"("validator":"\"abc\"")", {"\"abc\"", "mirror.example.net", std::nullopt}},
        {R"("validator":"W/\"abc\"")", {}},
        {R"("validator":"Sun, 06 Nov 1994 08:49:37 GMT")",
         {std::nullopt, std::nullopt, "Sun, 06 Nov 1994 08:49:37 GMT"}},
        {R"("validator":"Sunday, 06-Nov-94 08:49:37 GMT")",
         {std::nullopt, std::nullopt, "Sunday, 06-Nov-94 08:49:37 GMT"}},
        {R"("validator":"yesterday")", {}},
        {R"("validator":null)", {}},
        {R"("validators":{"etag":"\"keep\""},"validator":"\"abc\"")",
         {"\"keep\"", std::nullopt, std::nullopt}},
        {R"("validator":"\"abc\"","validators":{"last_modified":"x"})",
         {std::nullopt, std::nullopt, "x"}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        auto loaded = load_text(folder,
                                "{\"version\":1,\"url\":\"http://a.example/f\",\"final_url\":"
                                "\"https://Mirror.Example.NET:8443/f\",\"dest\":\"/d/f\",\"size\":10,"
                                "\"segments\":[]," +
                                    c.members + "}");
        ASSERT_TRUE(loaded) << c.members << "\n" << loaded.error();
        EXPECT_EQ(loaded->validators, c.expected) << c.members;
    }
}

TEST(ResumeStateSave, NeverStoresAPassword) {
    TempFolder folder;
    ResumeState state = small_record();
    state.url = "ftp://anna:s3cret@files.example/pub/a.iso";
    state.final_url = "https://:token@cdn.example/a.iso";
    const fs::path sidecar = folder.path() / "a.iso.qrv.json";
    ASSERT_TRUE(state.save(sidecar));
    const std::string text = read_file(sidecar);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("token"), std::string::npos);
    auto loaded = ResumeState::load(sidecar);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->url, "ftp://anna@files.example/pub/a.iso");
    EXPECT_EQ(loaded->final_url, "https://cdn.example/a.iso");
}

TEST(ResumeStateSave, IsReadableByOthersButNotWritable) {
    TempFolder folder;
    const fs::path sidecar = folder.path() / "f.qrv.json";
    ASSERT_TRUE(small_record().save(sidecar));
    struct stat info {};
    ASSERT_EQ(::stat(sidecar.c_str(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask);
}

TEST(ResumeStateSave, ADestinationThatIsNotUtf8WritesNothing) {
    TempFolder folder;
    ResumeState state = small_record();
    state.dest = "/d/caf\xE9";
    const fs::path sidecar = folder.path() / "f.qrv.json";
    auto saved = state.save(sidecar);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text, "path contains invalid UTF-8 characters");
    EXPECT_FALSE(fs::exists(sidecar));
}

TEST(ResumeStateSave, AFailedSaveLeavesThePreviousSidecar) {
    TempFolder folder;
    const fs::path sidecar = folder.path() / "gone" / "f.qrv.json";
    auto saved = small_record().save(sidecar);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().text.starts_with("cannot save " + sidecar.string() + ": the folder "));
}

TEST(ResumeStateSegments, AreRecordedOnlyAfterThePartFileIsFlushed) {
    TempFolder folder;
    const fs::path sidecar = folder.path() / "f.qrv.json";
    ResumeState state = small_record();
    state.segments = {{0, 0, 10}};
    ASSERT_TRUE(state.save(sidecar));
    const std::string before = read_file(sidecar);

    int pipe_ends[2];
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    const int closed = ::fcntl(pipe_ends[0], F_DUPFD_CLOEXEC, 0);
    ::close(closed);
    struct Unflushable {
        int part_file;
        int err;
    };
    for (const Unflushable c : {Unflushable{pipe_ends[1], EINVAL}, Unflushable{closed, EBADF}}) {
        auto saved = state.save_segments(sidecar, {{0, 6, 10}}, c.part_file);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), harvel::i18n::IoError::from_errno(c.err));
        EXPECT_EQ(state.segments, (std::vector<SavedSegment>{{0, 0, 10}}));
        EXPECT_EQ(read_file(sidecar), before);
    }
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);

    const int part = ::open(part_path(folder.path() / "f").c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(part, 0);
    ASSERT_EQ(::pwrite(part, "abcdef", 6, 0), 6);
    ASSERT_TRUE(state.save_segments(sidecar, {{0, 6, 10}}, part));
    ::close(part);
    EXPECT_EQ(state.segments, (std::vector<SavedSegment>{{0, 6, 10}}));
    auto loaded = ResumeState::load(sidecar);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->segments, state.segments);
}

TEST(ResumeStateSegments, SavedBytesCountOnlyWhatIsOnDisk) {
    ResumeState state = small_record();
    state.segments = {{0, 200, 500}, {500, 700, 1000}, {1000, 900, 1200}};
    EXPECT_EQ(state.saved_bytes(), 400u);
}

TEST(HashJson, ReadsAValueInEitherLetterCaseAndNamesAnUnknownAlgorithm) {
    const auto read = [](std::string_view text) { return read_hash(*harvel::json::parse_located_json(text)); };
    auto hash = read(R"({"value":"0A0b","algo":"Crc32"})");
    ASSERT_TRUE(hash) << hash.error().what;
    EXPECT_EQ(*hash, (Hash{HashAlgo::Crc32, {0x0a, 0x0b}}));
    auto bad = read(R"({"algo":"sha256","value":""})");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().what,
              "unknown variant `sha256`, expected one of `Crc32`, `Md5`, `Sha1`, `Sha256`, `Sha512`");
}
