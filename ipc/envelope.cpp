// One sink for the envelope: "token" and "hello" kept for itself, every other
// member handed to the request's reader; a hello holds nothing else.

#include "ipc/envelope.h"

#include "ipc/detail/request_fields.h"
#include "ipc/handshake.h"
#include "json/record_writer.h"

namespace harvel::ipc {

namespace {

constexpr std::string_view token_key = "token";
constexpr std::string_view hello_key = "hello";

// The envelope object: its own keys, and every other one handed to the
// request's reader as if it stood in an object of its own.
class EnvelopeSink final : public json::ValueSink, public json::MemberSink {
public:
    // Holds references into both targets, so they must outlive the sink and stay in place until
    // the parse is over.
    EnvelopeSink(Envelope& target, Hello& hello)
        : request_(target.request), token_(target.token), hello_(hello) {}

    bool got_hello() const { return hello_seen_; }

    json::JsonRead<void> scalar(json::JsonNode& value) override {
        return std::unexpected(json::invalid_type(value, "struct Envelope"));
    }
    // The request's reader is opened too, so that it is ready for the members passed on later. The
    // sink it returns is dropped, because the keys must come through `member` here first.
    json::JsonRead<json::MemberSink*> open_object(const json::JsonNode& opening) override {
        if (auto opened = request_.open_object(opening); !opened) {
            return std::unexpected(std::move(opened.error()));
        }
        return this;
    }
    // Keys may come in any order, so nothing is refused yet for standing beside a hello; `others_`
    // only counts, and `end_object` judges once the whole object is known.
    json::JsonRead<json::ValueSink*> member(const json::JsonMember& key) override {
        if (key.key == token_key) return own(token_seen_, token_, key);
        if (key.key == hello_key) return own(hello_seen_, hello_.nonce, key);
        ++others_;
        return request_.member(key);
    }
    // A hello is settled without asking the request's reader, whose own closing step runs only for
    // an envelope. A line with both `hello` and `token` is refused in either order, since the
    // flags and not the sequence decide.
    json::JsonRead<void> end_object(std::size_t end) override {
        if (hello_seen_) {
            if (token_seen_ || others_ > 0) {
                return std::unexpected(json::JsonReadError{"a hello holds nothing else", end});
            }
            if (!is_nonce(hello_.nonce)) {
                return std::unexpected(json::JsonReadError{"invalid value: hello nonce", end});
            }
            return {};
        }
        if (!token_seen_) return std::unexpected(json::JsonReadError{"missing field `token`", end});
        return request_.end_object(end);
    }

private:
    // The flag, not the target's content, marks a key as seen, so an empty string followed by the
    // same key is still a duplicate. `text_` is a member because the returned pointer must outlive
    // this call; one slot serves both keys, as each string is finished before the next key
    // arrives.
    json::JsonRead<json::ValueSink*> own(bool& seen, std::string& target,
                                         const json::JsonMember& key) {
        if (seen) {
            return std::unexpected(json::JsonReadError{"duplicate field `" + key.key + "`", key.key_end});
        }
        seen = true;
        text_.emplace(target);
        return &*text_;
    }

    json::RecordSink<IpcRequest> request_;
    std::string& token_;
    Hello& hello_;
    std::optional<json::SinkOf<std::string>::type> text_;
    bool token_seen_ = false;
    bool hello_seen_ = false;
    std::size_t others_ = 0;
};

}  // namespace

// The token and the request's members share one object, so `write_members` runs between its begin
// and end. The writer's fault is checked once at the end, and then the partial text is dropped.
std::expected<std::string, std::string> write_envelope(const Envelope& envelope) {
    std::string out;
    json::CompactWriter writer(out);
    writer.begin_object();
    writer.key(token_key);
    writer.string(envelope.token);
    json::write_members(writer, envelope.request);
    writer.end_object();
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

// Which alternative applies is known only after a successful parse, so both targets are filled in
// place and one is moved out.
json::JsonRead<ClientLine> read_client_line(std::string_view line) {
    Envelope envelope;
    Hello hello;
    EnvelopeSink sink(envelope, hello);
    if (auto read = json::read_json(line, sink); !read) return std::unexpected(std::move(read.error()));
    if (sink.got_hello()) return ClientLine(std::move(hello));
    return ClientLine(std::move(envelope));
}

}  // namespace harvel::ipc
