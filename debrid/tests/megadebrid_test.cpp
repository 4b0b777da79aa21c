// Mega-Debrid's answers as (status, body, Retry-After) rows, its lenient
// premium end, and the request of one action.

#include <gtest/gtest.h>

#include <string>

#include "debrid/services/megadebrid/records.h"
#include "debrid/tests/outcome_rig.h"

namespace {

using namespace harvel::debrid;
using namespace harvel::debrid::megadebrid;
using rig::Expected;

template <class T>
using Case = rig::AnswerCase<T>;

template <class T>
void run(std::span<const Case<T>> cases) {
    rig::run_answers(cases, [](auto... answer) { return megadebrid_answer_check<T>(answer...); });
}

const std::string link_ok = R"({"response_code":"ok","response_text":"","debridLink":"https://d.example/f"})";

TEST(debrid_megadebrid, AnswersAreClassifiedBeforeTheirDataIsRead) {
    const auto five = std::chrono::seconds(5);
    auto has_link = [](const Link& l) { EXPECT_EQ(l.debridLink, "https://d.example/f"); };
    const Case<Link> cases[] = {
        {200, link_ok, {has_link}},
        {500, link_ok, {has_link}},
        {401, link_ok, {ErrorKind::SignIn}},
        {405, link_ok, {ErrorKind::IpRefused}},
        {429, link_ok, {rig::waited(five)}, five},
        {429, "", {too_many_requests({})}},
        {200, R"({"response_code":"TOKEN_ERROR","response_text":"Token invalide"})", {ErrorKind::SignIn}},
        {200, R"({"response_code":"UNKNOWN_USER"})", {ErrorKind::SignIn}},
        {200, R"({"response_code":"token_error","response_text":""})", {other_error("token_error")}},
        {200, R"({"response_code":"LIMIT","response_text":""})", {other_error("LIMIT")}},
        {200, R"({"response_code":"LIMIT","response_text":"Limite atteinte"})", {other_error("Limite atteinte")}},
        {200, R"({})", {other_error("")}},
        {200, R"({"response_code":"OK","debridLink":"https://d.example/f"})", {other_error("OK")}},
        {200, R"({"response_code":"OK","response_text":"fine","debridLink":"x"})", {other_error("fine")}},
        {200, R"({"response_code":"ok "})", {other_error("ok ")}},
        {502, "<html>Bad Gateway</html>", {ErrorKind::ServiceDown}},
        {200, "<html>maintenance</html>", {rig::unreadable}},
        {200, R"({"response_code":null})", {rig::unreadable}},
        {500, R"({"response_code":null})", {ErrorKind::ServiceDown}},
        {200, R"({"response_code":"ok"})", {rig::unreadable}},
        {200, R"({"response_code":"ok","debridLink":null})", {rig::unreadable}},
    };
    run<Link>(cases);
    const Case<Hosters> hosters[] = {
        {200, R"({"response_code":"ok"})", {[](const Hosters& h) { EXPECT_TRUE(h.hosters.empty()); }}},
        {200, R"({"response_code":"ok","hosters":[{"name":"x","domains":["x.example","x2.example"]},{}]})",
         {[](const Hosters& h) {
             ASSERT_EQ(h.hosters.size(), 2u);
             EXPECT_EQ(h.hosters[0].domains, (std::vector<std::string>{"x.example", "x2.example"}));
             EXPECT_TRUE(h.hosters[1].domains.empty());
         }}},
        {200, R"({"response_code":"ok","hosters":null})", {rig::unreadable}},
        {200, R"({"response_code":"ok","hosters":[{"domains":[1]}]})", {rig::unreadable}},
    };
    run<Hosters>(hosters);
    const Case<JsonValue> history[] = {
        {200, R"({"response_code":"ok","history":[]})", {[](const JsonValue&) {}}},
        {200, R"({"response_code":"TOKEN_ERROR"})", {ErrorKind::SignIn}},
    };
    run<JsonValue>(history);
}

TEST(debrid_megadebrid, ThePremiumEndIsReadLeniently) {
    struct Row {
        std::string vip_end;  // the member's JSON, or empty to leave it out
        std::int64_t expected;
    };
    const Row rows[] = {
        {"42", 42},          {R"("42")", 42},    {R"(" +42 ")", 42},  {R"("-7")", -7},
        {R"("12abc")", 0},   {"1.5", 0},         {"true", 0},          {"null", 0},
        {"", 0},             {R"("")", 0},       {R"("+")", 0},        {R"("+-5")", 0},
        {R"("4 2")", 0},     {R"("9223372036854775808")", 0},          {"9223372036854775808", 0},
        {"-9223372036854775808", INT64_MIN},     {R"({"a":[1]})", 0},  {"[1,2]", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.vip_end);
        const std::string member = row.vip_end.empty() ? "" : R"(,"vip_end":)" + row.vip_end;
        const auto got = megadebrid_answer_check<Connected>(
            200, R"({"response_code":"ok","token":"t")" + member + "}", {});
        ASSERT_TRUE(got) << rig::shown(got.error());
        EXPECT_EQ(got->vip_end, row.expected);
        EXPECT_EQ(got->token, "t");
    }
    const auto no_token = megadebrid_answer_check<Connected>(200, R"({"response_code":"ok","vip_end":42})", {});
    rig::expect_outcome(no_token, Expected<Connected>(rig::unreadable));
    // A value skipped by its shape is still read whole.
    const auto broken = megadebrid_answer_check<Connected>(200, R"({"response_code":"ok","token":"t","vip_end":[1,}})", {});
    rig::expect_outcome(broken, Expected<Connected>(rig::unreadable));
}

TEST(debrid_megadebrid, AnActionIsAPostWithItsNameInTheQuery) {
    const Endpoints endpoints = service_endpoints();
    const Request hosters = megadebrid_request(endpoints, "getHostersList", {});
    EXPECT_EQ(hosters.method, "POST");
    EXPECT_EQ(hosters.url.query(), "action=getHostersList");
    EXPECT_EQ(hosters.url.path(), endpoints.megadebrid.path());
    EXPECT_TRUE(hosters.url.path().ends_with("/api.php"));
    ASSERT_TRUE(hosters.body);
    EXPECT_TRUE(hosters.body->empty());
    EXPECT_EQ(hosters.headers.at("Content-Type"), "application/x-www-form-urlencoded");

    const Request link = megadebrid_request(endpoints, "getLink", {{"token", "a b"}, {"link", "https://h.example/f?x=1&y"}});
    EXPECT_EQ(std::string(link.body->begin(), link.body->end()),
              "token=a+b&link=https%3A%2F%2Fh.example%2Ff%3Fx%3D1%26y");
}

}  // namespace
