// The texts made safe for either form (bad UTF-8 replaced, JSON escaped),
// the system's wording of an errno, and the exit after printing.

#include "launcher/launch_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace harvel::launcher {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, 0 for none.
std::size_t utf8_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so `text` must not be empty; the loop in lossy_utf8
    // guarantees that.
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t size = 0;
    // These bounds apply to the second byte alone, where overlong forms, surrogates and too large
    // values show; later bytes may be anything from 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (text.size() < size) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < size; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return size;
}

}  // namespace

std::string lossy_utf8(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t size = utf8_sequence(text);
        if (size == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is dropped before trying again, so a valid character right after a bad
            // byte survives; a trailing E2 82 becomes two U+FFFD.
            text.remove_prefix(1);
        } else {
            out += text.substr(0, size);
            text.remove_prefix(size);
        }
    }
    return out;
}

std::string json_escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

std::string launch_error_line(bool json, std::string_view message) {
    // Escaping leaves invalid UTF-8 as it is, so such text must go through lossy_utf8 first.
    if (json) return "{\"error\":\"" + json_escaped(message) + "\"}\n";
    return "Error: " + std::string(message) + "\n";
}

std::string system_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) +
           ")";
}

void print_launch_error(bool json, std::string_view message) {
    const std::string line = launch_error_line(json, message);
    std::FILE* stream = json ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
    // Never returning lets cli_launcher_main dereference its results after the failure checks.
    std::exit(1);
}

}  // namespace harvel::launcher
