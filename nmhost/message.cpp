// A message is read whole or not at all: a fault anywhere, in a nested
// record too, leaves no partly read message behind.

#include "nmhost/message.h"

#include "nmhost/detail/message_fields.h"

namespace harvel::nmhost {

std::expected<Message, MessageError> parse_message(std::string_view text) {
    auto read = json::read_record<Message>(text);
    if (!read) return std::unexpected(MessageError{json::describe(read.error(), text)});
    return std::move(*read);
}

}  // namespace harvel::nmhost
