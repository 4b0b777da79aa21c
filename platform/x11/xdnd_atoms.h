#pragma once
// The names of the X atoms that drag and drop between X clients speaks
// (the XDND protocol, version 5), shared by our drop targets and the
// drag-out source so both intern the same strings.

#include <string_view>

namespace harvel::platform::xdnd {

inline constexpr long protocol_version = 5;

inline constexpr std::string_view aware = "XdndAware";
inline constexpr std::string_view proxy = "XdndProxy";
inline constexpr std::string_view enter = "XdndEnter";
inline constexpr std::string_view position = "XdndPosition";
inline constexpr std::string_view status = "XdndStatus";
inline constexpr std::string_view leave = "XdndLeave";
inline constexpr std::string_view drop = "XdndDrop";
inline constexpr std::string_view finished = "XdndFinished";
inline constexpr std::string_view selection = "XdndSelection";
inline constexpr std::string_view type_list = "XdndTypeList";
inline constexpr std::string_view action_copy = "XdndActionCopy";
inline constexpr std::string_view action_move = "XdndActionMove";
inline constexpr std::string_view action_link = "XdndActionLink";

// The data types drags offer that our windows read or serve.
inline constexpr std::string_view type_moz_url = "text/x-moz-url";
inline constexpr std::string_view type_utf8_string = "UTF8_STRING";
inline constexpr std::string_view type_plain_utf8 = "text/plain;charset=utf-8";
inline constexpr std::string_view type_plain = "text/plain";
inline constexpr std::string_view type_uri_list = "text/uri-list";

}  // namespace harvel::platform::xdnd
