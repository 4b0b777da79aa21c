// One exchange per command through the channel's client, with its 2 s
// answer wait; the answer is printed before it is judged, so a refusal
// still shows the program's own words.

#include "cli/automation_commands.h"

#include <nlohmann/json.hpp>

#include "cli/output.h"
#include "cli/password_prompt.h"
#include "engine/async/blocking_pool.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ipc/answers/answer_reading.h"
#include "ipc/client.h"
#include "ipc/data_dir.h"

namespace harvel::cli {
namespace {

// Turns each parsed command into one request, sends it to the running program and maps the answer
// to a success or a CommandError. The run_ coroutines at the end are the entry points; most pass
// through send_action or send_and_print, while pairing has a reader and a printed form of its own.
// A failed exchange becomes a sentence by way of not_running. An error answer is written out first
// and then returned as reported(), which carries no text of its own from here.
constexpr std::string_view list_query = "list";
constexpr std::string_view state_on = "on";
constexpr std::size_t code_group_size = 4;
constexpr std::string_view address_separator = "  or  ";

// Busy is handled first because its own text is enough and the advice about data folders would
// mislead. For the other kinds the sentence names the folder that was looked in, or says that none
// was found, so a wrong --data or QRV_DATA_DIR shows.
CommandError not_running(const ipc::IpcSendError& error) {
    if (error.kind == ipc::IpcSendError::Kind::Busy) return CommandError(error.user_text());
    const auto folder = ipc::data_dir();
    if (!folder) {
        return CommandError(i18n::format_named(
            i18n::tr("Harvel isn't running ({reason}); no data folder was found: give one with --data DIR or "
                     "QRV_DATA_DIR"),
            {{"reason", error.user_text()}}));
    }
    return CommandError(i18n::format_named(
        i18n::tr("Harvel isn't running with the data folder {folder} ({reason}); name the folder it runs with by "
                 "--data DIR or QRV_DATA_DIR"),
        {{"folder", folder->string()}, {"reason", error.user_text()}}));
}

// An error answer: the line itself for programs, else the sentence on
// standard error.
CommandError told_refusal(const ipc::ErrorAnswer& error, std::string_view answer, bool json) {
    if (json) {
        write_console({Stream::Out, std::string(answer) + "\n"});
    } else {
        write_console({Stream::Err, i18n::format_named(i18n::tr("Error: {error}"), {{"error", error.error}}) + "\n"});
    }
    // Used in this code only once the reason or the answer has been written.
    return CommandError::reported();
}

// The ids an action answer says were done, and those skipped with why; none
// when the answer is not one.
struct ActOutcome {
    std::vector<std::uint64_t> done;
    std::vector<std::pair<std::uint64_t, std::string>> skipped;
};

std::optional<ActOutcome> read_act_outcome(std::string_view answer) {
    // The false turns off exceptions: text that isn't JSON gives a discarded value, which is no
    // object, so it ends as nullopt on the next line.
    const auto json = nlohmann::json::parse(answer, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto done = json.find("done");
    const auto skipped = json.find("skipped");
    if (done == json.end() || !done->is_array() || skipped == json.end() || !skipped->is_array()) return std::nullopt;
    ActOutcome outcome;
    for (const auto& id : *done) {
        // Entries of the wrong type are dropped one by one and the rest kept: done [3, -1] gives
        // just 3, and a skipped entry {"id": 7} gives 7 with an empty reason.
        if (id.is_number_unsigned()) outcome.done.push_back(id.get<std::uint64_t>());
    }
    for (const auto& entry : *skipped) {
        // The key has to be tested before it is read, since operator[] on a const object doesn't
        // add a missing one.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_unsigned()) continue;
        const auto why = entry.find("why");
        outcome.skipped.emplace_back(entry["id"].get<std::uint64_t>(),
                                     why != entry.end() && why->is_string() ? why->get<std::string>() : std::string());
    }
    return outcome;
}

// In UTF-8 every byte after a character's first has the form 10xxxxxx: 0x85 masks to 0x80 and
// continues a character, 0xD9 masks to 0xC0 and begins one.
bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string joined_addresses(const std::vector<std::string>& urls) {
    std::string joined;
    for (const std::string& url : urls) {
        // The separator goes in only once something stands before it, so a single address is
        // printed bare.
        if (!joined.empty()) joined += address_separator;
        joined += url;
    }
    return joined;
}

void print_pairing(const ipc::PairAnswer& pairing) {
    // Both parts are views into pairing.code, which outlives them here.
    const auto [first, rest] = code_groups(pairing.code);
    std::string text = pairing.qr + "\n";
    text += i18n::format_named(i18n::tr("Open {urls} on the phone (or scan the code above),"),
                               {{"urls", joined_addresses(pairing.urls)}}) +
            "\n";
    const std::string minutes = std::to_string(pairing.minutes);
    text += i18n::format_named(i18n::tr("then enter the code {first} {rest} (it works once, for {minutes} minutes)."),
                               {{"first", first}, {"rest", rest}, {"minutes", minutes}}) +
            "\n";
    write_console({Stream::Out, std::move(text)});
}

ipc::IpcRequest action_request(std::string_view action, std::vector<std::uint64_t> ids,
                               std::optional<std::string> password) {
    ipc::IpcRequest request;
    request.action = std::string(action);
    request.ids = std::move(ids);
    request.password = std::move(password);
    return request;
}

// Reading a password waits for the user, so the read is wrapped as a callable that run_blocking
// can take off the coroutine's thread.
struct ReadPassword {
    std::optional<std::string> operator()() const { return read_password("archive password: "); }
};

}  // namespace

// Splits after four bytes: "12345678" gives "1234" and "5678", and a code of exactly four bytes
// gives an empty second part. A shorter code, or one whose fifth byte lies inside a UTF-8
// character, gives two empty parts, so no character is cut in half. The views are valid as long as
// the caller's text.
std::pair<std::string_view, std::string_view> code_groups(std::string_view code) {
    if (code.size() < code_group_size) return {};
    if (code.size() > code_group_size && continues_a_character(code[code_group_size])) return {};
    return {code.substr(0, code_group_size), code.substr(code_group_size)};
}

// For requests whose answer needs no further reading: whatever isn't an error answer is printed as
// it came and counts as success. The json flag changes only how a refusal is shown.
CommandOutcome send_and_print(const ipc::IpcRequest& request, bool json) {
    auto answer = ipc::exchange(request, ipc::answer_wait);
    if (!answer) return std::unexpected(not_running(answer.error()));
    if (auto error = ipc::read_error_answer(*answer)) return std::unexpected(told_refusal(*error, *answer, json));
    write_console({Stream::Out, *answer + "\n"});
    return {};
}

// Prints the answer like send_and_print, then reads it again for downloads that were skipped. When
// pausing 3 and 4 skips 4, the answer goes to standard output, a line about 4 to standard error,
// and the command succeeds.
CommandOutcome send_action(std::string_view action, std::vector<std::uint64_t> ids, bool json,
                           std::optional<std::string> password) {
    auto answer = ipc::exchange(action_request(action, std::move(ids), std::move(password)), ipc::answer_wait);
    if (!answer) return std::unexpected(not_running(answer.error()));
    if (auto error = ipc::read_error_answer(*answer)) return std::unexpected(told_refusal(*error, *answer, json));
    write_console({Stream::Out, *answer + "\n"});
    const auto outcome = read_act_outcome(*answer);
    // An answer without both lists has already been printed and is taken as success.
    if (!outcome) return {};
    // With json the skipped ids and reasons are already in the printed answer, so no sentences are
    // added for a program to stumble over.
    if (!json) {
        for (const auto& [id, why] : outcome->skipped) {
            write_console(
                {Stream::Err,
                 i18n::format_named(i18n::tr("download {id} skipped: {why}"),
                                    {{"id", i18n::ui_digits(std::to_string(id))}, {"why", why}}) +
                     "\n"});
        }
    }
    // A partly done command succeeds; one that did nothing fails, so
    // `harvel-cli delete 70 && ...` goes no further.
    if (outcome->done.empty() && !outcome->skipped.empty()) return std::unexpected(CommandError::reported());
    // Also reached when both lists are empty: nothing was done, but nothing was refused either.
    return {};
}

// The error form is tried first; otherwise a plain refusal would fail as a pairing and be told as
// an unexpected answer. What is neither becomes a string saying why it couldn't be read.
PairReading read_pair_answer(std::string_view answer) {
    if (auto error = ipc::read_error_answer(answer)) return std::move(*error);
    auto pairing = ipc::read_pair_answer(answer);
    if (pairing) return std::move(*pairing);
    return json::describe(pairing.error(), answer);
}

// Pairing has no JSON form: the answer is turned into text for a person, and a refusal goes to
// standard error in the program's own words.
CommandOutcome run_pair() {
    ipc::IpcRequest request;
    request.pair = true;
    auto answer = ipc::exchange(request, ipc::answer_wait);
    if (!answer) return std::unexpected(not_running(answer.error()));
    PairReading reading = read_pair_answer(*answer);
    if (const auto* error = std::get_if<ipc::ErrorAnswer>(&reading)) {
        write_console({Stream::Err, error->error + "\n"});
        return std::unexpected(CommandError::reported());
    }
    if (const auto* pairing = std::get_if<ipc::PairAnswer>(&reading)) {
        print_pairing(*pairing);
        return {};
    }
    return std::unexpected(CommandError(i18n::format_named(
        i18n::tr("unexpected answer ({reason}): {answer}"),
        {{"reason", std::get<std::string>(reading)}, {"answer", *answer}})));
}

asio::awaitable<CommandOutcome> run_status(CliCommand::Status, CommandContext context) {
    ipc::IpcRequest request;
    request.query = std::string(list_query);
    co_return send_and_print(request, context.json);
}

// Commands are taken by value, so their ids can be moved on into the request; start, remove and
// delete work the same way.
asio::awaitable<CommandOutcome> run_pause(CliCommand::Pause pause, CommandContext context) {
    co_return send_action("pause", std::move(pause.ids), context.json);
}

asio::awaitable<CommandOutcome> run_start(CliCommand::Start start, CommandContext context) {
    co_return send_action("start", std::move(start.ids), context.json);
}

asio::awaitable<CommandOutcome> run_remove(CliCommand::Remove remove, CommandContext context) {
    co_return send_action("remove", std::move(remove.ids), context.json);
}

asio::awaitable<CommandOutcome> run_delete(CliCommand::Delete del, CommandContext context) {
    co_return send_action("delete", std::move(del.ids), context.json);
}

asio::awaitable<CommandOutcome> run_extract(CliCommand::Extract given, CommandContext context) {
    std::optional<std::string> password;
    // Asked for only when the command calls for it; otherwise the request goes out with no
    // password at all.
    if (given.password) {
        password = co_await engine::run_blocking(ReadPassword{});
        // A failed read and an empty line both stop here, before anything is sent to the program.
        if (!password || password->empty()) co_return std::unexpected(CommandError(i18n::tr("no password was given")));
    }
    co_return send_action("extract", std::move(given.ids), context.json, std::move(password));
}

asio::awaitable<CommandOutcome> run_pair_command(CliCommand::Pair, CommandContext) { co_return run_pair(); }

asio::awaitable<CommandOutcome> run_api(CliCommand::Api api, CommandContext context) {
    ipc::IpcRequest request;
    // Only the exact word "on" gives true; any other state sends false.
    request.api = api.state == state_on;
    co_return send_and_print(request, context.json);
}

}  // namespace harvel::cli
