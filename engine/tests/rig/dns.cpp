// The DNS-over-HTTPS exchange the DNS tests hand the resolver: curl posts
// over HTTP/2 to the address the request names, trusting the test's roots.

#include "engine/tests/rig/dns.h"

#include <curl/curl.h>

#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>

namespace harvel::engine::test {
namespace {

// curl may call this many times for one response, so each piece is appended to the vector passed
// as CURLOPT_WRITEDATA. Returning any other number than the bytes offered would make curl abort
// the transfer with a write error.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* sink) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(sink);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// IPv6 text needs brackets, or its colons would run into the port's: ::1 with port 8443 becomes
// "[::1]:8443".
std::string host_part(const asio::ip::address& address) {
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

// Blocks the calling thread for the whole exchange. An error text means that no complete response
// came; an HTTP error status such as 404 still counts as an answer.
std::expected<DohAnswer, std::string> post_now(const DohRequest& request,
                                               const std::string& ca_pem) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::unexpected(std::string("curl_easy_init failed"));
    // The request names where to connect: curl must not resolve the host.
    const std::string connect_to =
        "::" + host_part(request.server) + ":" + std::to_string(request.port);
    curl_slist* connect_list = curl_slist_append(nullptr, connect_to.c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/dns-message");
    headers = curl_slist_append(headers, "Accept: application/dns-message");
    curl_blob ca{
        .data = const_cast<char*>(ca_pem.data()), .len = ca_pem.size(), .flags = CURL_BLOB_COPY};
    DohAnswer answer;

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connect_list);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    // curl keeps only this pointer, so the request must outlive the perform call. DNS messages can
    // hold zero bytes, hence the explicit size.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2TLS);
    curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &ca);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // Transfers run on pool threads, where signal-based timeouts would be unsafe.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);
    const CURLcode done = curl_easy_perform(handle);
    // Freed before the result is looked at, so success and failure both release the lists.
    curl_slist_free_all(connect_list);
    curl_slist_free_all(headers);
    if (done != CURLE_OK) return std::unexpected(std::string(curl_easy_strerror(done)));

    long status = 0;
    char* content_type = nullptr;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // The text belongs to the handle and is null without such a header, so it is copied while the
    // handle lives.
    curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &content_type);
    answer.status = static_cast<std::uint16_t>(status);
    answer.content_type = content_type != nullptr ? content_type : "";
    return answer;
}

// Shared by all exchanges: two run at once, and a third waits for a thread before its curl timeout
// starts.
asio::thread_pool& blocking_pool() {
    static asio::thread_pool pool(2);
    return pool;
}

// Parameters are taken by value so that the coroutine frame owns them while the work is queued.
asio::awaitable<std::expected<DohAnswer, std::string>> post_on_pool(DohRequest request,
                                                                    std::string ca_pem) {
    co_return post_now(request, ca_pem);
}

}  // namespace

// The exchange moves the blocking call to the pool, and the awaiting coroutine resumes on its own
// executor.
DohExchange curl_doh_exchange(std::string ca_pem) {
    return [ca_pem](DohRequest request) -> asio::awaitable<std::expected<DohAnswer, std::string>> {
        return asio::co_spawn(blocking_pool(), post_on_pool(std::move(request), ca_pem),
                              asio::use_awaitable);
    };
}

}  // namespace harvel::engine::test
