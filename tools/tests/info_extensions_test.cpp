// The extension of a format that a script or a page served, repaired from
// its address or its id.
#include <gtest/gtest.h>

#include <string>

#include "tools/video/info_extensions.h"

namespace harvel::tools {
namespace {

// Wraps one format object in a list, sends it through as text and reads its "ext" back. The
// argument must be a complete JSON object.
std::string ext_after(const std::string& format) {
    const auto fixed = nlohmann::ordered_json::parse(fix_info_extensions(R"({"formats":[)" + format + "]}"));
    return fixed["formats"][0]["ext"].get<std::string>();
}

TEST(InfoExtensions, RepairsScriptAndPageExtensions) {
    // Only a script or page extension is replaced, in either case of letters: "mp4" stays although
    // its address ends in .webm. A media extension in the address comes first, and the format id
    // is used when the address gives none. "mpeg" without video becomes mp3. When neither helps,
    // as with "fhls" or "clip.xyz", the extension stays.
    const struct {
        const char* format;
        const char* ext;
    } cases[] = {
        {R"({"format_id":"0","ext":"php","url":"http://127.0.0.1/media/clip.mp4?x=1"})", "mp4"},
        {R"({"format_id":"mp4","ext":"php","url":"http://127.0.0.1/watch.php"})", "mp4"},
        {R"({"format_id":"mpeg","ext":"PHP","vcodec":"none","url":"http://127.0.0.1/watch.php"})", "mp3"},
        {R"({"format_id":"webm","ext":"html","url":"/relative/clip.mkv"})", "webm"},
        {R"({"format_id":"fwebm","ext":"aspx"})", "webm"},
        {R"({"format_id":"fhls","ext":"php"})", "php"},
        {R"({"format_id":"0","ext":"mp4","url":"http://127.0.0.1/clip.webm"})", "mp4"},
        {R"({"format_id":"0","ext":"php","url":"http://127.0.0.1/clip.xyz"})", "php"},
    };
    for (const auto& c : cases) EXPECT_EQ(ext_after(c.format), c.ext) << c.format;
}

TEST(InfoExtensions, RepairsTheRootAndRequestedFormats) {
    // The bare 1 among the requested formats is no object and must be passed over without an
    // error.
    const std::string info =
        R"({"ext":"php","url":"http://h/a.webm","requested_formats":[{"ext":"cgi","url":"http://h/v.mp4"},1],"n":1.5})";
    const auto fixed = nlohmann::ordered_json::parse(fix_info_extensions(info));
    EXPECT_EQ(fixed["ext"], "webm");
    EXPECT_EQ(fixed["requested_formats"][0]["ext"], "mp4");
    EXPECT_EQ(fixed["n"], 1.5);
}

TEST(InfoExtensions, LeavesOtherTextsAsTheyCame) {
    // The result must be the same text, byte for byte. Parsing and writing again would lose the
    // spacing and turn 1.50 into 1.5, so a text with nothing to replace has to come back
    // untouched.
    for (const std::string& text : {std::string("{ \"formats\" : [ {\"ext\":\"mp4\", \"a\": 1.50} ] }\n"),
                                   std::string("not json"), std::string(R"({"formats":[{"ext":"php"}]} x)"),
                                   std::string(R"({"formats":"php"})"), std::string("[1, 2]"),
                                   std::string(R"({"formats":[{"format_id":"x","ext":"php"}]})")}) {
        EXPECT_EQ(fix_info_extensions(text), text);
    }
}

}  // namespace
}  // namespace harvel::tools
