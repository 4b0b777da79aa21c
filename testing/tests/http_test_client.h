/*
 * Sends request bytes over one connection and takes the responses apart, one per call. Received
 * bytes gather in a single buffer, from which the head and then the body are removed; what remains
 * belongs to the next response, so a kept-alive connection can be reused. Status and headers
 * decide how the body is delimited, and the way reading ended is stored in the response, so a test
 * can expect a close or a reset. Responses must be read in the order of their requests.
 */
#pragma once
// A plain blocking HTTP/1.1 client over raw sockets, to check the server
// byte for byte. Reads time out so a broken server fails a test, not hangs it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/request_parser.h"

namespace harvel::testing::test {

// Complete also serves inside the client as "bytes arrived, carry on"; the other three mean that
// no more can be read now.
enum class End { Complete, Closed, Reset, TimedOut };

struct Response {
    int status = 0;
    std::vector<Header> headers;
    std::string body;
    End end = End::Complete;  // how the body ended

    // Gives the first match, ignoring case, so a repeated header shows only its first value.
    // nullopt tells an absent header from an empty one.
    std::optional<std::string> header(std::string_view name) const {
        for (const auto& h : headers) {
            // The sizes must be compared first: std::equal gets no end for h.name and would read
            // past a shorter one.
            if (h.name.size() == name.size() &&
                std::equal(name.begin(), name.end(), h.name.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                return h.value;
            }
        }
        return std::nullopt;
    }
};

class Client {
  public:
    explicit Client(std::uint16_t port, const char* address = "127.0.0.1")
        : host_(std::string(address) + ":" + std::to_string(port)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Twenty seconds for each blocking call, not for a whole response. Set before connect,
        // since on Linux the send timeout bounds that as well.
        timeval timeout{20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &peer.sin_addr);
        // A failed connect is only recorded; a test that depends on it asks connected().
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
    }
    ~Client() { ::close(fd_); }
    // The descriptor has one owner; a copy would close it a second time.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }

    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // write to a closed connection into an error return instead of a SIGPIPE that would
            // end the test process.
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // The exact bytes that get() sends, for tests that compare them with an echo or that send now
    // and read later.
    std::string request_head(std::string_view target, std::string_view extra_lines = "",
                             std::string_view method = "GET") const {
        return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: " + host_ +
               "\r\n" + std::string(extra_lines) + "\r\n";
    }

    // `extra_lines` are whole header lines, each ending in CRLF.
    Response get(std::string_view target, std::string_view extra_lines = "",
                 std::string_view method = "GET") {
        send(request_head(target, extra_lines, method));
        return read_response(method == "HEAD");
    }

    // `head_request` must be true for the answer to a HEAD: its Content-Length announces bytes
    // that do not follow, and waiting for them would run into the timeout.
    Response read_response(bool head_request = false) {
        Response response;
        std::size_t head_end = 0;
        // Zero means that input_ holds no complete head yet.
        while ((head_end = find_head_end(input_)) == 0) {
            if (auto end = read_more(); end != End::Complete) {
                // The connection ended before a full head, so status stays 0 and the headers stay
                // empty.
                response.end = end;
                return response;
            }
        }
        parse_head(input_.substr(0, head_end), response);
        input_.erase(0, head_end);
        if (head_request || response.status == 204 || response.status == 304) return response;
        if (auto length = response.header("Content-Length")) {
            response.end = read_exactly(std::stoull(*length), response.body);
        } else if (response.header("Transfer-Encoding")) {
            response.end = read_chunked(response.body);
        } else {
            // With neither header the body runs until the server closes, so Closed is the normal
            // result here.
            response.end = read_to_end(response.body);
        }
        return response;
    }

    // Whatever arrives until the server closes.
    End read_to_end(std::string& out) {
        for (;;) {
            // Part of the body may have arrived together with the head, so the buffer is handed
            // over before more is read.
            out += input_;
            input_.clear();
            if (auto end = read_more(); end != End::Complete) return end;
        }
    }

  private:
    End read_more() {
        char buffer[64 * 1024];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            input_.append(buffer, static_cast<std::size_t>(n));
            return End::Complete;
        }
        if (n == 0) return End::Closed;
        // An expired SO_RCVTIMEO shows up as one of these two; any other error counts as Reset.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return End::TimedOut;
        return End::Reset;
    }

    // On an early end the bytes that did arrive still go to `out`: with 1048576 announced and the
    // connection cut after 70000, `out` gains 70000. On success any surplus stays in input_.
    End read_exactly(std::uint64_t length, std::string& out) {
        while (input_.size() < length) {
            if (auto end = read_more(); end != End::Complete) {
                out += input_;
                input_.clear();
                return end;
            }
        }
        out.append(input_, 0, length);
        input_.erase(0, length);
        return End::Complete;
    }

    // Takes one line without its CRLF. If the connection ends first, `line` is unchanged and the
    // partial line stays in input_.
    End read_line(std::string& line) {
        std::size_t eol = 0;
        while ((eol = input_.find("\r\n")) == std::string::npos) {
            if (auto end = read_more(); end != End::Complete) return end;
        }
        line = input_.substr(0, eol);
        input_.erase(0, eol + 2);
        return End::Complete;
    }

    // Each round reads a hexadecimal size line, that many bytes ("1a" is 26) and the CRLF after
    // them. Chunks that arrived before a failure stay in `out`.
    End read_chunked(std::string& out) {
        for (std::string line;;) {
            if (auto end = read_line(line); end != End::Complete) return end;
            std::uint64_t size = 0;
            std::from_chars(line.data(), line.data() + line.size(), size, 16);
            if (size == 0) return read_line(line);  // the blank line after the last chunk
            if (auto end = read_exactly(size, out); end != End::Complete) return end;
            if (auto end = read_line(line); end != End::Complete) return end;
        }
    }

    static void parse_head(std::string_view head, Response& response) {
        auto eol = head.find("\r\n");
        std::string_view status_line = head.substr(0, eol);
        auto space = status_line.find(' ');
        // In "HTTP/1.1 206 Partial Content" the space is at 8, so parsing starts at 9 and stops
        // after 206.
        std::from_chars(status_line.data() + space + 1, status_line.data() + status_line.size(),
                        response.status);
        for (auto pos = eol + 2; pos < head.size();) {
            eol = head.find("\r\n", pos);
            std::string_view line = head.substr(pos, eol - pos);
            pos = eol + 2;
            auto colon = line.find(':');
            // The blank line that closes the head ends up here too.
            if (colon == std::string_view::npos) continue;
            // Split at the first colon only, so a value may contain more of them. Leading spaces
            // go, trailing ones stay.
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
        }
    }

    std::string host_;
    int fd_ = -1;
    bool connected_ = false;
    // Received but not yet consumed; may already hold the start of the next response.
    std::string input_;
};

}  // namespace harvel::testing::test
