// The loopback HTTP server of testing/ as a program, for tests written in
// other languages: it serves generated content at each path it is given,
// prints "port N" once it listens, and stops when its standard input closes.
// The query keys of the server (rate=, cut=, ...) work as in-process.
//
//   http_serve /PATH=SIZE...

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "testing/http_server.h"

namespace {

constexpr std::uint64_t content_seed = 7;
constexpr int exit_bad_arguments = 2;
constexpr int exit_no_server = 1;

}  // namespace

int main(int argc, char** argv) {
    auto server = harvel::testing::HttpServer::start();
    if (!server) {
        std::cerr << "http_serve: " << server.error().message() << "\n";
        return exit_no_server;
    }
    for (int at = 1; at < argc; ++at) {
        const std::string_view given = argv[at];
        const std::size_t equals = given.rfind('=');
        std::uint64_t size = 0;
        if (equals == std::string_view::npos ||
            std::from_chars(given.data() + equals + 1, given.data() + given.size(), size).ec != std::errc{}) {
            std::cerr << "http_serve: not /PATH=SIZE: " << given << "\n";
            return exit_bad_arguments;
        }
        (*server)->put(std::string(given.substr(0, equals)), harvel::testing::Body::generated(content_seed, size));
    }
    std::cout << "port " << (*server)->port() << std::endl;
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
