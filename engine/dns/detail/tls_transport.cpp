// The resolver's questions put to a server over TLS: the server's name or IP
// address is held to its certificate before any query goes out.

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <asio/ssl.hpp>

#include "engine/dns/detail/transports.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine::detail {
namespace {

// The name goes into the certificate check, and as the server name (SNI)
// when it is a host name; an IP address is checked against the
// certificate's IP entries instead.
bool expect_name(SSL* ssl, const std::string& tls_name) {
    if (parse_ip(tls_name)) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), tls_name.c_str()) == 1;
    }
    return SSL_set1_host(ssl, tls_name.c_str()) == 1 &&
           SSL_set_tlsext_host_name(ssl, tls_name.c_str()) == 1;
}

std::string handshake_error_text(SSL* ssl, const asio::error_code& error) {
    const long verified = SSL_get_verify_result(ssl);
    if (verified != X509_V_OK) {
        return std::string("the server's certificate was refused (") +
               X509_verify_cert_error_string(verified) + ")";
    }
    return "TLS handshake failed: " + stream_error_text(error);
}

}  // namespace

asio::awaitable<Exchanged> exchange_over_tls(DnsConnector connector, TlsClientConfig tls,
                                             std::string tls_name, asio::ip::tcp::endpoint server,
                                             std::vector<DnsMessage> queries,
                                             std::chrono::milliseconds connect_timeout) {
    auto socket = co_await connector.connect_tcp(server, connect_timeout);
    if (!socket) co_return std::unexpected(socket.error().text());

    // The context takes a reference of its own and gives it back when dropped.
    SSL_CTX_up_ref(tls.get());
    asio::ssl::context context(tls.get());
    asio::ssl::stream<asio::ip::tcp::socket> stream(std::move(*socket), context);
    if (!expect_name(stream.native_handle(), tls_name)) {
        co_return std::unexpected("\"" + tls_name + "\" can't be checked in a certificate");
    }
    auto [handshake_error] = co_await stream.async_handshake(
        asio::ssl::stream_base::client, asio::experimental::as_tuple(asio::use_awaitable));
    if (handshake_error) {
        co_return std::unexpected(handshake_error_text(stream.native_handle(), handshake_error));
    }
    co_return co_await framed_exchange(stream, queries);
}

}  // namespace harvel::engine::detail
