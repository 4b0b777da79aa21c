// A message is read whole or not at all: a fault anywhere, in a nested
// record too, leaves no partly read message behind. A newer extension may
// send members this host does not know, nested as deep as it likes.

#include "nmhost/message.h"

#include "nmhost/detail/message_fields.h"

namespace harvel::nmhost {

std::expected<Message, MessageError> parse_message(std::string_view text) {
    auto read = json::read_record<Message>(text, json::SkippedNesting::Unlimited);
    if (!read) return std::unexpected(MessageError{json::describe(read.error(), text)});
    return std::move(*read);
}

}  // namespace harvel::nmhost
