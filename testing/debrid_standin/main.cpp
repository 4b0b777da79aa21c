// The services' stand-in of testing/ as a program, for tests written in
// other languages. It writes the test-switch file (QRV_TEST_DEBRID) into
// FOLDER, answers from SCRIPT, prints "port N" and "switch PATH" once it
// listens, prints every request so far as JSON lines and then "end" for
// each input line "requests", and stops when its standard input closes.
//
//   debrid_standin FOLDER [SCRIPT]
//
// SCRIPT is a JSON object from a route ("POST /rest/1.0/unrestrict/link",
// "POST /api.php?action=getLink") to a list of answers, each
// {"status": 200, "body": "text" or any JSON value, "retry_after": "120",
//  "fault": "stall" | "cut" | "endless", "bytes": N, "repeat": true}; the
// answers are given in order, and one with "repeat" answers every later
// request.

#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "testing/debrid_standin.h"

namespace {

using harvel::testing::StandinAnswer;
using Json = nlohmann::json;

constexpr int exit_bad_arguments = 2;
constexpr int exit_no_server = 1;

StandinAnswer answer_of(const Json& given) {
    StandinAnswer answer;
    answer.status = given.value("status", 200);
    if (given.contains("body"))
        answer.body = given["body"].is_string() ? given["body"].get<std::string>() : given["body"].dump();
    if (given.contains("retry_after")) answer.retry_after = given["retry_after"].get<std::string>();
    if (given.contains("content_type")) answer.content_type = given["content_type"].get<std::string>();
    const std::string fault = given.value("fault", "");
    if (fault == "stall") answer.fault = StandinAnswer::Fault::Stall;
    if (fault == "cut") answer.fault = StandinAnswer::Fault::CutShort;
    if (fault == "endless") answer.fault = StandinAnswer::Fault::Endless;
    answer.endless_bytes = given.value("bytes", std::uint64_t{0});
    return answer;
}

Json request_json(const harvel::testing::StandinRequest& request) {
    return Json{{"route", request.route},       {"host", request.host},
                {"method", request.method},     {"path", request.path},
                {"query", request.query},       {"form", request.form},
                {"body", request.body},         {"authorization", request.authorization},
                {"user_agent", request.user_agent}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: debrid_standin FOLDER [SCRIPT]\n";
        return exit_bad_arguments;
    }
    auto standin = harvel::testing::DebridStandin::start();
    if (!standin) {
        std::cerr << "debrid_standin: " << standin.error() << "\n";
        return exit_no_server;
    }
    if (argc == 3) {
        try {
            std::ifstream in(argv[2]);
            const Json script = Json::parse(in);
            for (const auto& [route, answers] : script.items())
                for (const auto& given : answers) {
                    if (given.value("repeat", false))
                        (*standin)->fallback(route, answer_of(given));
                    else
                        (*standin)->queue(route, answer_of(given));
                }
        } catch (const Json::exception& error) {
            std::cerr << "debrid_standin: the script does not read: " << error.what() << "\n";
            return exit_bad_arguments;
        }
    }
    const auto path = (*standin)->write_switch_file(argv[1]);
    std::cout << "port " << (*standin)->port() << "\nswitch " << path.string() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "requests") continue;
        for (const auto& request : (*standin)->requests()) std::cout << request_json(request).dump() << "\n";
        std::cout << "end" << std::endl;
    }
    return 0;
}
