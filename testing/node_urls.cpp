/*
 * Passes a list of addresses to one node process and pairs its answers with them by position. Each
 * text travels as one hexadecimal argument and returns as one output line, where "-" stands for a
 * refusal. That sign can't be mistaken for data, as it is no hexadecimal digit.
 */
#include "testing/node_urls.h"

#include <sstream>

#include "testing/program_output.h"

namespace harvel::testing {
namespace {

// Texts go to node and back as hexadecimal, so no byte is lost to the
// command line or to a line break inside an address.
std::string to_hex(const std::string& bytes) {
    constexpr const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, because a negative char would index before the table: byte 0xE9 gives 14 and 9, so
    // "e9".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

std::string from_hex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Under `node -e` no script path takes up a place, so argv[1] is the base and the texts start at
// argv[2].
constexpr const char* script =
    "const text = (hex) => Buffer.from(hex, 'hex').toString('utf8');"
    "const base = process.argv[1] === '-' ? undefined : text(process.argv[1]);"
    "for (const hex of process.argv.slice(2)) {"
    "  let line = '-';"
    "  try { line = Buffer.from(new URL(text(hex), base).href, 'utf8').toString('hex'); } catch (e) {}"
    "  process.stdout.write(line + '\\n');"
    "}";

}  // namespace

std::expected<std::vector<std::optional<std::string>>, std::string> node_url_hrefs(
    std::span<const std::string> texts, const std::optional<std::string>& base) {
    std::vector<std::string> arguments{"node", "-e", script, base ? to_hex(*base) : "-"};
    for (const std::string& text : texts) arguments.push_back(to_hex(text));
    auto run = program_output(std::move(arguments));
    if (!run) return std::unexpected(run.error());
    if (run->exit_code != 0) return std::unexpected("node failed: " + run->output);
    std::vector<std::optional<std::string>> hrefs;
    std::istringstream lines(run->output);
    for (std::string line; std::getline(lines, line);) {
        if (line == "-") hrefs.emplace_back();
        else hrefs.emplace_back(from_hex(line));
    }
    // A missing or extra line would shift later answers onto the wrong texts.
    if (hrefs.size() != texts.size()) return std::unexpected("node answered " + std::to_string(hrefs.size()) +
                                                            " of " + std::to_string(texts.size()) + " texts");
    return hrefs;
}

}  // namespace harvel::testing
