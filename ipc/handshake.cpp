// The proof is OpenSSL's HMAC over a fixed label and the nonce; the hello
// and proof lines are one-member records of the JSON library.

#include "ipc/handshake.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <memory>

#include "ipc/token.h"
#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::ipc {

namespace {

// Hashed ahead of the nonce, so it is part of what both ends must agree on: changing a byte
// changes every proof.
constexpr std::string_view proof_label = "harvel-ipc-proof\n";
constexpr std::size_t sha256_size = 32;

struct HelloLine {
    std::string hello;
};

struct ProofLine {
    std::string proof;
};

}  // namespace

}  // namespace harvel::ipc

namespace harvel::json {

// The specialisations stand before the functions that read and write these records, since a
// template must be specialised before its first use; they belong to the json namespace, hence the
// break in this one.
template <>
struct RecordFields<ipc::HelloLine> {
    static constexpr std::string_view name = "HelloLine";
    static constexpr std::tuple fields{required_field<&ipc::HelloLine::hello>("hello")};
};

template <>
struct RecordFields<ipc::ProofLine> {
    static constexpr std::string_view name = "ProofLine";
    static constexpr std::tuple fields{required_field<&ipc::ProofLine::proof>("proof")};
};

}  // namespace harvel::json

namespace harvel::ipc {

namespace {

// One deleter with two overloads serves both OpenSSL handles, so every early return in proof_for
// frees what it holds.
struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

}  // namespace

std::string new_nonce() { return new_token(); }

// Upper-case hex digits are refused, as is any other length than a token's.
bool is_nonce(std::string_view text) { return text.size() == token_length && is_lower_hex(text); }

// Any OpenSSL failure gives an empty string, which can't be mistaken for a proof: a finished one
// has 64 digits, two for each of 32 bytes.
std::string proof_for(std::string_view token, std::string_view nonce) {
    std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) return {};
    std::unique_ptr<EVP_MAC_CTX, MacDeleter> context(EVP_MAC_CTX_new(mac.get()));
    if (!context) return {};
    // A writable array because the parameter constructor takes a non-const pointer; it keeps that
    // pointer, so the array must live until the init call. The size 0 lets OpenSSL measure the
    // string.
    char digest[] = "SHA256";
    const std::array<OSSL_PARAM, 2> params = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    std::array<unsigned char, sha256_size> out{};
    std::size_t out_size = 0;
    const auto* key = reinterpret_cast<const unsigned char*>(token.data());
    // The calls run in this order and stop at the first failure. The two updates form one message,
    // label then nonce, without a copy to join them.
    if (EVP_MAC_init(context.get(), key, token.size(), params.data()) != 1 ||
        EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(proof_label.data()),
                       proof_label.size()) != 1 ||
        EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(nonce.data()),
                       nonce.size()) != 1 ||
        EVP_MAC_final(context.get(), out.data(), &out_size, out.size()) != 1) {
        return {};
    }
    return lower_hex(std::span(out.data(), out_size));
}

// Nonces and proofs are hex digits, which always write.
std::string hello_line(std::string_view nonce) {
    return json::write_record(HelloLine{std::string(nonce)}).value_or(std::string());
}

std::string proof_line(std::string_view proof) {
    return json::write_record(ProofLine{std::string(proof)}).value_or(std::string());
}

// Reads only the record's form; the text is not compared with an expected proof here.
json::JsonRead<std::string> read_proof_line(std::string_view line) {
    auto read = json::read_record<ProofLine>(line);
    if (!read) return std::unexpected(std::move(read.error()));
    return std::move(read->proof);
}

}  // namespace harvel::ipc
