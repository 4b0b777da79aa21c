// ipc.json's members as a record of the JSON library, which reads and
// writes it; port, token and pid are each required.

#include "ipc/endpoint.h"

#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::json {

template <>
struct RecordFields<ipc::Endpoint> {
    using R = ipc::Endpoint;
    static constexpr std::string_view name = "Endpoint";
    static constexpr std::tuple fields{required_field<&R::port>("port"),
                                       required_field<&R::token>("token"),
                                       required_field<&R::pid>("pid")};
};

}  // namespace harvel::json

namespace harvel::ipc {

std::expected<std::string, std::string> endpoint_json(const Endpoint& endpoint) {
    return json::write_record(endpoint);
}

json::JsonRead<Endpoint> read_endpoint(std::string_view text) {
    return json::read_record<Endpoint>(text);
}

}  // namespace harvel::ipc
