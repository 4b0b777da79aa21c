// The start-up request from the window program's arguments.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ipc/request.h"

namespace harvel::ipc {
namespace {

TEST(FromArgs, TurnsArgumentsIntoOneRequest) {
    struct Case {
        std::vector<std::string> arguments;
        std::function<void(IpcRequest&)> expected;  // none: no request at all
    };
    const auto url = [](std::optional<std::string> value) {
        return [value](IpcRequest& r) { r.url = value; };
    };
    const Case cases[] = {
        {{}, nullptr},
        {{"word", "notes.txt", "/updated", "help", "/startupx"}, nullptr},
        {{"h"}, [](IpcRequest&) {}},
        {{"d", "x"}, url("x")},
        {{"/d", "x"}, url("x")},
        {{"-d", "x"}, url("x")},
        {{"--d", "x"}, url("x")},
        {{"/-D", "x"}, url("x")},
        {{"d", "/p"}, url("/p")},  // the value is taken whatever it looks like
        {{"d"}, url(std::nullopt)},
        {{"d", "a", "d", "b"}, url("b")},
        {{"d", "a", "d", "b", "File.TORRENT"}, url("File.TORRENT")},
        {{"MAGNET:?xt=1"}, url("MAGNET:?xt=1")},
        {{"-magnet:?xt=1"}, nullptr},
        {{"/p", "folder", "-f", "name", "a", "n", "s", "q"},
         [](IpcRequest& r) {
             r.dir = "folder";
             r.name = "name";
             r.later = r.silent = r.start_queue = true;
         }},
        {{"show", "ListView"}, [](IpcRequest& r) { r.show = "listview"; }},
        // A file or a category named after the word is kept as given.
        {{"show", "Category:Video"}, [](IpcRequest& r) { r.show = "category:Video"; }},
        {{"show", "IMPORT:/tmp/My List.TXT"}, [](IpcRequest& r) { r.show = "import:/tmp/My List.TXT"; }},
        {{"show", "Options:Remote"}, [](IpcRequest& r) { r.show = "options:remote"; }},
        {{"show"}, [](IpcRequest&) {}},
        {{"--/StartUp", "EXIT"}, [](IpcRequest& r) { r.startup = r.exit = true; }},
        {{"/", "--"}, nullptr},  // keys made only of slashes and hyphens
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        auto request = IpcRequest::from_args(c.arguments);
        ASSERT_EQ(request.has_value(), static_cast<bool>(c.expected)) << shown;
        if (!request) continue;
        IpcRequest expected;
        c.expected(expected);
        EXPECT_EQ(*request, expected) << shown;
    }
}

}  // namespace
}  // namespace harvel::ipc
