// Proxy scripts of the usual forms against their expected answers: the
// helper functions (with the clock fixed), what the script is handed, what
// its return value becomes, and the failures a script can cause.
#include <gtest/gtest.h>

#include <string>

#include "engine/tests/rig/pac.h"

namespace harvel::engine {
namespace {

using test::ask_pac;
using test::fixed_time;
using test::quiet_environment;

// The range cases need this: with the real clock their answers would change with the day and hour
// of the run.
PacEnvironment fixed_clock() {
    PacEnvironment environment = quiet_environment();
    environment.clock = fixed_time;
    return environment;
}

// Each condition runs as FindProxyForURL's whole decision.
std::string decide(const std::string& condition, std::string_view url) {
    return test::decide(condition, url, fixed_clock());
}

// Local time is two hours ahead of GMT here, which puts the two on different days. A last argument
// of "GMT" picks the GMT reading, so weekdayRange("FRI", "GMT") holds while weekdayRange("FRI")
// does not, and dateRange(15, "GMT") holds while dateRange(15) does not. Changing the fixed time
// means working out both columns again.
TEST(PacScript, HelperFunctionsAnswerAsScriptsExpect) {
    // Ranges whose start lies after their end wrap round. timeRange(22, 2) holds at 01:30 because
    // it runs through midnight, while timeRange(2, 22) does not; weekdayRange("FRI", "MON") takes
    // in Saturday; dateRange("NOV", "FEB") runs over the year's end and takes in November, but
    // "DEC" to "FEB" leaves it out.
    struct Case {
        // shExpMatch must match the whole text with case counted, and its special characters are
        // those of a shell pattern: "." stands for itself, so "a.b" refuses "axb", while "?" takes
        // one character. "+", brackets and parentheses are literal too, so a version built on
        // regular expressions has to escape them. dnsDomainIs compares endings without regard to
        // case, dot included: "example.com" does not end in ".example.com".
        const char* condition;
        bool holds;
    };
    // The clock: Friday 15 November 2024 23:30:15 GMT, which is Saturday
    // 16 November 01:30:15 local time.
    const Case cases[] = {
        {R"(shExpMatch(host, "*.example.com"))", true},
        {R"(shExpMatch("example.com", "*.example.com"))", false},
        {R"(shExpMatch(url, "http://*/docs/*"))", true},
        {R"(shExpMatch("axb", "a.b"))", false},
        {R"(shExpMatch("axb", "a?b"))", true},
        {R"(shExpMatch("ABC", "abc"))", false},
        {R"(shExpMatch("a+b(c)[d]", "a+b(c)[d]"))", true},
        {R"(isInNet("10.1.2.3", "10.0.0.0", "255.0.0.0"))", true},
        {R"(isInNet("11.1.2.3", "10.0.0.0", "255.0.0.0"))", false},
        {R"(isInNet("192.168.1.200", "192.168.1.128", "255.255.255.128"))", true},
        {R"(isInNet("10.1.2.3", "10.0.0.0", "255.0"))", false},
        {R"(isInNet("name.test", "10.0.0.0", "255.0.0.0"))", false},
        {R"(dnsDomainIs(host, ".example.com"))", true},
        {R"(dnsDomainIs("WWW.Example.COM", ".example.com"))", true},
        {R"(dnsDomainIs("example.com", ".example.com"))", false},
        {R"(dnsDomainIs("ab.c", "b.c"))", true},
        {R"(localHostOrDomainIs("www", "www.example.com"))", true},
        {R"(localHostOrDomainIs("www.example.com", "www.example.com"))", true},
        {R"(localHostOrDomainIs("www.other.com", "www.example.com"))", false},
        {R"(localHostOrDomainIs("home", "www.example.com"))", false},
        {R"(isPlainHostName("intranet"))", true},
        {R"(isPlainHostName(host))", false},
        {R"(dnsDomainLevels(host) === 2 && dnsDomainLevels("www") === 0)", true},
        {R"(convert_addr("1.2.3.4") === 16909060 && convert_addr("1.2.3") === 0)", true},
        {R"(dnsResolve("10.0.0.1") === "10.0.0.1" && isResolvable("10.0.0.1"))", true},
        {R"(dnsResolve("::1") === null)", true},
        {R"(/^\d+\.\d+\.\d+\.\d+$/.test(myIpAddress()))", true},
        {R"(alert("seen") === undefined)", true},
        {R"(weekdayRange("FRI", "GMT"))", true},
        {R"(weekdayRange("FRI"))", false},
        {R"(weekdayRange("SAT"))", true},
        {R"(weekdayRange("fri", "mon", "gmt"))", true},
        {R"(weekdayRange("FRI", "MON"))", true},
        {R"(weekdayRange("MON", "THU", "GMT"))", false},
        {R"(weekdayRange("SUN", "THU"))", false},
        {R"(weekdayRange("XYZ"))", false},
        {R"(timeRange(23, "GMT"))", true},
        {R"(timeRange(1))", true},
        {R"(timeRange("1"))", true},
        {R"(timeRange(22, 2))", true},
        {R"(timeRange(2, 22))", false},
        {R"(timeRange(22, 23, "GMT"))", true},
        {R"(timeRange(23, 30, 23, 31, "GMT"))", true},
        {R"(timeRange(23, 31, 23, 59, "GMT"))", false},
        {R"(timeRange(23, 30, 15, 23, 30, 15, "GMT"))", true},
        {R"(timeRange(23, 30, 16, 23, 31, 0, "GMT"))", false},
        {R"(timeRange(1, 2, 3))", false},
        {R"(timeRange(1, 2, 3, 4, 5))", false},
        {R"(dateRange(15, "GMT"))", true},
        {R"(dateRange(16))", true},
        {R"(dateRange(15))", false},
        {R"(dateRange("NOV", "GMT"))", true},
        {R"(dateRange("DEC", "GMT"))", false},
        {R"(dateRange("NOV", "FEB"))", true},
        {R"(dateRange("DEC", "FEB", "GMT"))", false},
        {R"(dateRange(2024))", true},
        {R"(dateRange(2023, "GMT"))", false},
        {R"(dateRange(1, "NOV", 2024, 30, "NOV", 2024, "GMT"))", true},
        {R"(dateRange(16, "NOV", 2024, 30, "NOV", 2024, "GMT"))", false},
        {R"(dateRange("DEC", 2023, "FEB", 2025, "GMT"))", true},
        // Three parts: the first is one end, the other two the other end.
        {R"(dateRange(10, "NOV", "DEC", "GMT"))", true},
        {R"(dateRange(20, "NOV", "DEC", "GMT"))", false},
        {R"(dateRange("GMT"))", true},
    };
    // Both ends of a range count. At 23:30:15 the range from 23:30:15 to 23:30:15 holds and one
    // starting at 23:30:16 does not, and an end given as a bare hour covers that hour, so 22 to 23
    // still holds at 23:30. Three or five numbers fit no form of timeRange and answer false, not
    // an error.
    for (const Case& c : cases) {
        EXPECT_EQ(decide(c.condition, "http://www.example.com/docs/a.html"),
                  c.holds ? "http://yes.test:1" : "DIRECT")
            << c.condition;
    }
}

TEST(PacScript, ScriptIsHandedTheAddressAndHostItMayKnow) {
    struct Case {
        const char* address;
        const char* condition;
    };
    // An https address is cut to its root before the script sees it, so "/a/b?q=1" becomes "/",
    // while an http address keeps its path and query. The host is in lower case and without the
    // port, which stays in the url, and an IPv6 host keeps its brackets.
    const Case cases[] = {
        {"https://user:pw@Files.Example.com:8443/a/b?q=1",
         R"(url === "https://user:pw@files.example.com:8443/" && host === "files.example.com")"},
        {"http://www.example.com/a?b=1",
         R"(url === "http://www.example.com/a?b=1" && host === "www.example.com")"},
        {"http://[::1]:8080/", R"(host === "[::1]")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide(c.condition, c.address), "http://yes.test:1") << c.address;
    }
}

TEST(PacScript, ReturnValueIsReadAsText) {
    struct Case {
        const char* returned;
        const char* entries;
    };
    // null, undefined and a number all end as DIRECT, not as errors. An object is converted
    // through its own toString, so script code can still run after FindProxyForURL has returned. A
    // Symbol refuses implicit conversion to a string, and that TypeError becomes the answer.
    const Case cases[] = {
        {R"("PROXY 10.0.0.1:3128; SOCKS 10.0.0.2:1080; DIRECT")",
         "http://10.0.0.1:3128; socks5://10.0.0.2:1080; DIRECT"},
        {"null", "DIRECT"},
        {"undefined", "DIRECT"},
        {"42", "DIRECT"},
        {R"({ toString: function () { return "HTTPS a.test:443"; } })", "https://a.test:443"},
        {"Symbol(\"s\")", "error: TypeError"},
    };
    for (const Case& c : cases) {
        // The text is spliced in as source, so the strings in the table carry their own JavaScript
        // quotes.
        const std::string answer = ask_pac(
            std::string("function FindProxyForURL(url, host) { return ") + c.returned + "; }",
            "http://www.example.com/");
        // The answer is cut to the expected text's length before comparing, which leaves room for
        // the engine's wording after "error: TypeError".
        EXPECT_EQ(answer.substr(0, std::string_view(c.entries).size()), c.entries) << c.returned;
    }
}

TEST(PacScript, ScriptsReplacePreludeFunctionsAndFindOnlyTheStandardOnes) {
    // The host has dots, so the prelude's isPlainHostName would answer false and give DIRECT. The
    // proxy can appear only if the script's own definition took its place.
    const std::string replaced = ask_pac(
        "function isPlainHostName(host) { return true; }\n"
        "function FindProxyForURL(url, host) {\n"
        "    return isPlainHostName(host) ? \"PROXY replaced.test:1\" : \"DIRECT\";\n"
        "}\n",
        "http://www.example.com/");
    EXPECT_EQ(replaced, "http://replaced.test:1");

    // Nothing that reaches files, processes or the network of its own.
    const std::string sandboxed = decide(
        "[typeof load, typeof read, typeof readFile, typeof os, typeof system,"
        " typeof require, typeof fetch, typeof XMLHttpRequest, typeof WebAssembly]"
        ".every(function (kind) { return kind === \"undefined\"; })"
        " && typeof Date === \"function\" && typeof RegExp === \"function\"",
        "http://www.example.com/");
    // typeof on an undeclared name gives "undefined" and does not throw, so the list can probe for
    // globals even in strict mode. The Date and RegExp checks show that the standard objects are
    // still there.
    EXPECT_EQ(sandboxed, "http://yes.test:1");
}

TEST(PacScript, BrokenScriptsFailWithTheEnginesText) {
    struct Case {
        const char* script;
        const char* text;
    };
    // A FindProxyForURL that isn't a function is reported like a missing one. The bare throw fails
    // while the script is loading, before there is a function to call, and throws a string, so the
    // error text can't depend on an Error object with a message.
    const Case cases[] = {
        {"var x = 1;", "the script has no FindProxyForURL"},
        {"var FindProxyForURL = 5;", "the script has no FindProxyForURL"},
        {"function FindProxyForURL(url, host {", "SyntaxError"},
        {"throw \"no script today\";", "no script today"},
        {"function FindProxyForURL(url, host) { throw new Error(\"no proxy today\"); }",
         "no proxy today"},
        // Strict mode: no assignment reaches an undeclared global.
        {"function FindProxyForURL(url, host) { leaked = 1; return \"DIRECT\"; }",
         "ReferenceError"},
    };
    for (const Case& c : cases) {
        const std::string answer = ask_pac(c.script, "http://www.example.com/");
        // rfind with position 0 can match only at the very start, so this asks for the prefix. The
        // next check looks anywhere in the answer, since the engine may put more text around the
        // message.
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << c.script << " -> " << answer;
        EXPECT_NE(answer.find(c.text), std::string::npos) << c.script << " -> " << answer;
    }
}

}  // namespace
}  // namespace harvel::engine
