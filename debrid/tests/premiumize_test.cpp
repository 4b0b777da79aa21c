// Premiumize's answers as (status, body, Retry-After) rows: the status
// part, its codes, the result records, the transfer look-up and the host
// list with its aliases.

#include <gtest/gtest.h>

#include <string>

#include "debrid/services/premiumize/records.h"
#include "debrid/tests/outcome_rig.h"

namespace {

using namespace harvel::debrid;
using namespace harvel::debrid::premiumize;
using harvel::json::JsonNode;
using rig::Expected;

template <class T>
using Case = rig::AnswerCase<T>;

template <class T>
void run(std::span<const Case<T>> cases) {
    rig::run_answers(cases, [](auto... answer) { return premiumize_answer_check<T>(answer...); });
}

TEST(debrid_premiumize, TheStatusPartDecidesThenTheResultIsRead) {
    const auto seven = std::chrono::seconds(7);
    const std::string listed = R"({"status":"success","transfers":[{"id":"t1","name":"n","status":"running","progress":1}]})";
    auto has_one = [](const List& l) {
        ASSERT_EQ(l.transfers.size(), 1u);
        EXPECT_EQ(l.transfers[0].progress, 1.0);
        EXPECT_FALSE(l.transfers[0].folder_id);
    };
    const Case<List> cases[] = {
        {200, listed, {has_one}},
        {401, listed, {has_one}},
        {429, listed, {rig::waited(seven)}, seven},
        {429, listed, {too_many_requests({})}},
        {502, "<html>Bad Gateway</html>", {ErrorKind::ServiceDown}},
        {200, "<html>maintenance</html>", {rig::unreadable}},
        {404, "<html>Not Found</html>", {rig::unreadable}},
        {200, R"({"status":"error","code":"not_found","message":"File not found"})", {ErrorKind::FileUnavailable}},
        {200, R"({"status":"error","code":"rate_limit_reached"})", {too_many_requests({})}},
        {400, R"({"status":"error","code":"rate_limit_reached"})", {too_many_requests({})}, seven},
        {200, R"({"status":"error","code":"service_unsupported"})", {NotSupported{}}},
        {500, R"({"status":"error","code":"authentication_failed","message":"Not logged in."})", {ErrorKind::SignIn}},
        {200, R"({"status":"error","message":"Something went wrong."})", {other_error("Something went wrong.")}},
        {200, R"({"status":"error"})", {other_error("")}},
        {200, R"({"status":"error","code":"NOT_FOUND"})", {other_error("NOT_FOUND")}},
        {200, R"({"status":"Success","code":"not_found"})", {ErrorKind::FileUnavailable}},
        {200, R"({"status":"Success"})", {other_error("")}},
        {200, R"({"status":"success","message":null})", {rig::unreadable}},
        {500, R"({"status":"success","message":null})", {ErrorKind::ServiceDown}},
        {200, R"({"message":"x"})", {rig::unreadable}},
        {200, R"({"status":"success","status":"success"})", {rig::unreadable}},
        {200, R"({"status":"success"})", {[](const List& l) { EXPECT_TRUE(l.transfers.empty()); }}},
        {200, R"({"status":"success","transfers":null})", {rig::unreadable}},
        {503, R"({"status":"success","transfers":null})", {rig::unreadable}},
        {200, R"({"status":"success","transfers":[{"progress":null}]})",
         {[](const List& l) { EXPECT_FALSE(l.transfers[0].progress); }}},
        {200, R"({"status":"success","transfers":[{"progress":"0.5"}]})", {rig::unreadable}},
        {200, R"({"status":"success","transfers":[["t","n","s"]]})", {rig::unreadable}},
        {200, R"({"status":"success","transfers":[["t","n","s",0.5,null,"f",null]]})",
         {[](const List& l) { EXPECT_EQ(l.transfers[0].folder_id, "f"); }}},
    };
    run<List>(cases);
}

TEST(debrid_premiumize, ResultRecords) {
    const Case<Account> accounts[] = {
        {200, R"({"status":"success","customer_id":12345,"premium_until":1767225600})", {[](const Account& a) {
             EXPECT_EQ(a.customer_id.kind, JsonNode::Kind::Unsigned);
             EXPECT_EQ(a.customer_id.unsigned_number, 12345u);
             EXPECT_EQ(a.premium_until, 1767225600);
         }}},
        {200, R"({"status":"success","customer_id":"c-9","premium_until":null})", {[](const Account& a) {
             EXPECT_EQ(a.customer_id.text, "c-9");
             EXPECT_FALSE(a.premium_until);
         }}},
        {200, R"({"status":"success"})", {[](const Account& a) {
             EXPECT_EQ(a.customer_id.kind, JsonNode::Kind::Null);
             EXPECT_FALSE(a.premium_until);
         }}},
        {200, R"({"status":"success","customer_id":true})",
         {[](const Account& a) { EXPECT_EQ(a.customer_id.kind, JsonNode::Kind::Boolean); }}},
    };
    run<Account>(accounts);
    const Case<Created> created[] = {
        {200, R"({"status":"success","id":42,"name":"x","type":"torrent"})",
         {[](const Created& c) { EXPECT_EQ(c.id.unsigned_number, 42u); }}},
        {200, R"({"status":"success","id":"abc"})", {[](const Created& c) { EXPECT_EQ(c.id.text, "abc"); }}},
        {200, R"({"status":"success","id":null})",
         {[](const Created& c) { EXPECT_EQ(c.id.kind, JsonNode::Kind::Null); }}},
        {200, R"({"status":"success"})", {rig::unreadable}},
    };
    run<Created>(created);
    const Case<DirectDl> direct[] = {
        {200, R"({"status":"success","content":[{"path":"a/b.bin","size":-1,"link":"https://l"}]})",
         {[](const DirectDl& d) { EXPECT_EQ(d.content[0].size, -1); }}},
        {200, R"({"status":"success","content":null})", {rig::unreadable}},
    };
    run<DirectDl>(direct);
    const Case<Item> items[] = {
        {200, R"({"status":"success","name":"f.mkv","size":5,"link":"https://l","id":"i","type":"file"})",
         {[](const Item& i) { EXPECT_EQ(i.name, "f.mkv"); }}},
        {200, R"({"status":"success","size":-1})", {rig::unreadable}},
        {200, R"({"status":"success","size":1.5})", {rig::unreadable}},
        {200, R"({"status":"success","size":"5"})", {rig::unreadable}},
    };
    run<Item>(items);
    const Case<Folder> folders[] = {
        {200, R"({"status":"success","content":[{"name":"d","type":"folder","id":"x"},{"name":"f","link":"https://l"}]})",
         {[](const Folder& f) {
             ASSERT_EQ(f.content.size(), 2u);
             EXPECT_EQ(f.content[0].type, "folder");
         }}},
    };
    run<Folder>(folders);
    const Case<JsonValue> deleted[] = {
        {200, R"({"status":"success"})", {[](const JsonValue&) {}}},
        {200, R"({"status":"error","code":"not_found"})", {ErrorKind::FileUnavailable}},
    };
    run<JsonValue>(deleted);
}

TEST(debrid_premiumize, EveryCodeOfTheTable) {
    const std::pair<std::string_view, Failure> rows[] = {
        {"not_found", error_of(ErrorKind::FileUnavailable)},
        {"service_down", error_of(ErrorKind::HostDown)},
        {"unknown_error", error_of(ErrorKind::ServiceDown)},
        {"transient_error", error_of(ErrorKind::ServiceDown)},
        {"permission_denied", error_of(ErrorKind::AccountBlocked)},
        {"rate_limit_reached", too_many_requests({})},
        {"service_unsupported", NotSupported{}},
        {"authentication_failed", error_of(ErrorKind::SignIn)},
        {"service_limit_reached", error_of(ErrorKind::LimitReached)},
        {"account_limit_reached", error_of(ErrorKind::LimitReached)},
        {"link_generation_failed", error_of(ErrorKind::ServiceDown)},
    };
    for (const auto& [code, expected] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(premiumize_error_kind(code, "message"), expected);
    }
}

TEST(debrid_premiumize, TransfersAreFoundByIdAndHostsListedWithAliases) {
    std::vector<PmTransfer> transfers(3);
    transfers[0].id = "Ab";
    transfers[1].id = "ab";
    transfers[1].name = "first";
    transfers[2].id = "ab";
    transfers[2].name = "second";
    EXPECT_EQ(premiumize_find_transfer(transfers, "ab")->name, "first");
    EXPECT_FALSE(premiumize_find_transfer(transfers, "AB"));
    EXPECT_FALSE(premiumize_find_transfer({}, "ab"));

    const auto services = premiumize_answer_check<Services>(
        200,
        R"({"status":"success","directdl":["one.example","nodot","Two.example"],
            "aliases":{"nodot":["nd1.example","nd2"],"Two.example":["two-alias.example"],"absent.example":["x"]},
            "cache":["c.example"]})",
        {});
    ASSERT_TRUE(services) << rig::shown(services.error());
    EXPECT_EQ(premiumize_host_list(*services),
              (std::vector<std::string>{"one.example", "nd1.example", "nd2", "Two.example", "two-alias.example"}));
    rig::expect_outcome(premiumize_answer_check<Services>(200, R"({"status":"success","aliases":null})", {}),
                        Expected<Services>(rig::unreadable));
}

}  // namespace
