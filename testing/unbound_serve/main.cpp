// The unbound fixture of testing/ as a program, for tests written in other
// languages: it starts unbound with the local records it is given, writes
// the root that signed the server's certificate to FOLDER/ca.pem, prints
// "ports TCP TLS HTTPS" once all three accept, stops the server at a line
// "stop" on its standard input (answering "stopped") and ends when its
// standard input closes.
//
//   unbound_serve FOLDER RECORD...

#include <fstream>
#include <iostream>
#include <string>

#include "testing/unbound_fixture.h"

namespace {

constexpr int exit_bad_arguments = 2;
constexpr int exit_no_server = 1;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: unbound_serve FOLDER RECORD...\n";
        return exit_bad_arguments;
    }
    harvel::testing::UnboundOptions options;
    for (int at = 2; at < argc; ++at) options.records.emplace_back(argv[at]);
    auto server = harvel::testing::UnboundServer::start(std::move(options));
    if (!server) {
        std::cerr << "unbound_serve: " << server.error() << "\n";
        return exit_no_server;
    }
    const std::string ca = std::string(argv[1]) + "/ca.pem";
    std::ofstream(ca, std::ios::binary) << (*server)->ca_pem();
    std::cout << "ports " << (*server)->tcp_port() << ' ' << (*server)->tls_port() << ' '
              << (*server)->https_port() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "stop") continue;
        (*server)->stop();
        std::cout << "stopped" << std::endl;
    }
    return 0;
}
