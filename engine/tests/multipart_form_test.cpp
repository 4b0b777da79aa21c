// Multipart forms as browsers send them and as they may come broken: the
// pairs read in order, or the fault.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/serving/multipart_form.h"

using namespace harvel::engine;
using harvel::engine::serving::FormFault;

namespace {

constexpr std::string_view type = "multipart/form-data; boundary=XyZ";

std::string part(std::string_view headers, std::string_view content) {
    return "--XyZ\r\n" + std::string(headers) + "\r\n\r\n" + std::string(content) + "\r\n";
}

std::string named(std::string_view name, std::string_view content) {
    return part("Content-Disposition: form-data; name=\"" + std::string(name) + "\"", content);
}

constexpr std::string_view closing = "--XyZ--\r\n";

}  // namespace

TEST(MultipartForm, ReadsThePartsInOrderOrSaysWhyNot) {
    struct Case {
        std::string what;
        std::string content_type;
        std::string body;
        std::variant<FormPairs, FormFault> expected;
    };
    const Case cases[] = {
        {"two parts, a name repeated", std::string(type),
         named("urls", "http://a.example/") + named("package", "p") + named("urls", "b") + std::string(closing),
         FormPairs{{"urls", "http://a.example/"}, {"package", "p"}, {"urls", "b"}}},
        {"a quoted boundary with a blank, as RFC 2046 allows", "Multipart/Form-Data; charset=utf-8; boundary=\"a b'c\"",
         "--a b'c\r\nContent-Disposition: form-data; name=x\r\n\r\n1\r\n--a b'c--", FormPairs{{"x", "1"}}},
        {"CRLF and a near-delimiter inside the content", std::string(type),
         named("urls", "one\r\ntwo\r\n-XyZ\r\nx--XyZ\r\n") + std::string(closing),
         FormPairs{{"urls", "one\r\ntwo\r\n-XyZ\r\nx--XyZ\r\n"}}},
        {"an empty part and an empty name", std::string(type),
         named("empty", "") + named("", "v") + std::string(closing), FormPairs{{"empty", ""}, {"", "v"}}},
        {"a file part's other headers and parameters", std::string(type),
         part("content-disposition: FORM-DATA; filename=\"l.txt\"; NAME=\"f\"\r\nContent-Type: text/plain", "x") +
             std::string(closing),
         FormPairs{{"f", "x"}}},
        {"a preamble, padding after a delimiter, an epilogue", std::string(type),
         "ignored\r\n--XyZ \t\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--XyZ--\r\nafter",
         FormPairs{{"a", "1"}}},
        {"an escaped quote in the name", std::string(type),
         part(R"(Content-Disposition: form-data; name="a\"b")", "1") + std::string(closing), FormPairs{{"a\"b", "1"}}},
        {"a form without parts", std::string(type), std::string(closing), FormPairs{}},

        {"no boundary", "multipart/form-data", named("a", "1") + std::string(closing), FormFault::no_boundary},
        {"an empty boundary", "multipart/form-data; boundary=\"\"", "--\r\n\r\n----", FormFault::no_boundary},
        {"a boundary over 70 characters", "multipart/form-data; boundary=" + std::string(71, 'b'), "",
         FormFault::no_boundary},
        {"another type", "application/x-www-form-urlencoded; boundary=XyZ", std::string(closing),
         FormFault::no_boundary},
        {"an unterminated quoted boundary", "multipart/form-data; boundary=\"XyZ", std::string(closing),
         FormFault::no_boundary},
        {"an unterminated part", std::string(type), "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1",
         FormFault::out_of_shape},
        {"no closing delimiter", std::string(type), named("a", "1"), FormFault::out_of_shape},
        {"a part without a name", std::string(type), part("Content-Disposition: form-data", "1") + std::string(closing),
         FormFault::out_of_shape},
        {"a part without headers", std::string(type), "--XyZ\r\n\r\n1\r\n--XyZ--", FormFault::out_of_shape},
        {"a disposition other than form-data", std::string(type),
         part("Content-Disposition: attachment; name=\"a\"", "1") + std::string(closing), FormFault::out_of_shape},
        {"headers without their blank line", std::string(type), "--XyZ\r\nContent-Disposition: form-data; name=a\r\n",
         FormFault::out_of_shape},
        {"a header line without a colon", std::string(type),
         part("Content-Disposition: form-data; name=a\r\nbroken", "1") + std::string(closing),
         FormFault::out_of_shape},
        {"a longer boundary after a delimiter", std::string(type),
         named("a", "1") + "--XyZW\r\n" + std::string(closing), FormFault::out_of_shape},
        {"no delimiter at all", std::string(type), "urls=http://a.example/", FormFault::out_of_shape},
        {"an empty body", std::string(type), "", FormFault::out_of_shape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = serving::read_multipart_form(c.content_type, c.body);
        if (const auto* pairs = std::get_if<FormPairs>(&c.expected)) {
            ASSERT_TRUE(read.has_value()) << static_cast<int>(read.error());
            EXPECT_EQ(*read, *pairs);
        } else {
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error(), std::get<FormFault>(c.expected));
        }
    }
}

TEST(MultipartForm, TheTypeIsKnownInAnyCaseAndWithParameters) {
    EXPECT_TRUE(serving::is_multipart_form("multipart/form-data"));
    EXPECT_TRUE(serving::is_multipart_form(" Multipart/Form-Data ; boundary=x"));
    EXPECT_FALSE(serving::is_multipart_form("multipart/mixed; boundary=x"));
    EXPECT_FALSE(serving::is_multipart_form("text/plain; x=multipart/form-data"));
    EXPECT_FALSE(serving::is_multipart_form(""));
}
