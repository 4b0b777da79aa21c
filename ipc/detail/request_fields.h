/*
 * Ties the members of the request and of its smaller records to JSON key strings at compile time,
 * as member pointers in constexpr tuples. `EnvelopeSink` reads through this table by way of
 * `RecordSink<IpcRequest>`, and `write_envelope` writes through it with `write_members`, so a key
 * changed here changes both directions together. The specialisations must be seen before anything
 * instantiates `RecordFields` for their types, which is why the smaller records stand ahead of the
 * request and users include this header first.
 */
#pragma once
// The request's members under their channel keys, in declaration order:
// the one table both the reader and the writer follow. Members left out
// when empty are the writer's exceptions; every other one is always written.

#include <tuple>

#include "ipc/request.h"
#include "json/record_sink.h"

namespace harvel::json {

template <>
struct RecordFields<ipc::LinksPart> {
    using R = ipc::LinksPart;
    static constexpr std::string_view name = "LinksPart";
    // The tuple's type is deduced from the entries, so adding one needs no other edit here. A
    // static constexpr member is implicitly inline, which lets several source files include the
    // table without a duplicate definition.
    static constexpr std::tuple fields{field<&R::batch>("batch"), field<&R::index>("index"),
                                       field<&R::count>("count")};
};

template <>
struct RecordFields<ipc::BrowserCookie> {
    using R = ipc::BrowserCookie;
    static constexpr std::string_view name = "BrowserCookie";
    // Two entries carry a second key: `hostOnly` and `expirationDate` are the spellings browsers
    // use in their extension cookie API.
    static constexpr std::tuple fields{
        field<&R::name>("name"),
        field<&R::value>("value"),
        field<&R::domain>("domain"),
        field<&R::host_only>("host_only", "hostOnly"),
        field<&R::path>("path"),
        field<&R::secure>("secure"),
        field<&R::expires>("expires", "expirationDate"),
    };
};

template <>
struct RecordFields<ipc::VideoLookup> {
    using R = ipc::VideoLookup;
    static constexpr std::string_view name = "VideoLookup";
    static constexpr std::tuple fields{field<&R::address>("address"), field<&R::title>("title"),
                                       field<&R::store_id>("store_id")};
};

template <>
struct RecordFields<ipc::VideoPick> {
    using R = ipc::VideoPick;
    static constexpr std::string_view name = "VideoPick";
    // This `token` is a key inside the nested object, so it does not meet the envelope's own
    // `token`, which is matched among the outermost keys only.
    static constexpr std::tuple fields{field<&R::token>("token"), field<&R::choice>("choice"),
                                       field<&R::store_id>("store_id")};
};

template <>
struct RecordFields<ipc::IpcRequest> {
    using R = ipc::IpcRequest;
    static constexpr std::string_view name = "IpcRequest";
    // No entry may use the key `token` or `hello`: `EnvelopeSink` takes both before the request
    // sees them, and `write_envelope` has already written `token` into the same object. The key
    // may differ from the member's name, as with `private`, a C++ keyword that cannot name a
    // member.
    static constexpr std::tuple fields{
        field<&R::url>("url"),
        field<&R::dir>("dir"),
        field<&R::name>("name"),
        field<&R::later>("later"),
        field<&R::silent>("silent"),
        field<&R::start_queue>("start_queue"),
        field<&R::referer>("referer"),
        omitted_when_empty<&R::page_url>("page_url"),
        omitted_when_empty<&R::origin>("origin"),
        field<&R::cookies>("cookies"),
        omitted_when_empty<&R::cookie_jar>("cookie_jar"),
        field<&R::user_agent>("user_agent"),
        field<&R::final_url>("final_url"),
        field<&R::size>("size"),
        field<&R::mime>("mime"),
        field<&R::post>("post"),
        field<&R::post_type>("post_type"),
        field<&R::private_window>("private"),
        field<&R::proxy>("proxy"),
        field<&R::proxy_pac>("proxy_pac"),
        field<&R::proxy_login>("proxy_login"),
        field<&R::query>("query"),
        field<&R::api>("api"),
        field<&R::action>("action"),
        field<&R::ids>("ids"),
        field<&R::category>("category"),
        field<&R::queue>("queue"),
        field<&R::pair>("pair"),
        field<&R::exit>("exit"),
        field<&R::startup>("startup"),
        field<&R::show>("show"),
        field<&R::video_page>("video_page"),
        field<&R::video_title>("video_title"),
        field<&R::video_lookup>("video_lookup"),
        field<&R::video_poll>("video_poll"),
        field<&R::video_pick>("video_pick"),
        field<&R::panel_hide_site>("panel_hide_site"),
        field<&R::panel_show_site>("panel_show_site"),
        field<&R::video_direct>("video_direct"),
        field<&R::show_download>("show_download"),
        field<&R::links>("links"),
        omitted_when_empty<&R::links_part>("links_part"),
        field<&R::exclude_site>("exclude_site"),
        omitted_when_empty<&R::include_site>("include_site"),
        omitted_when_empty<&R::password>("password"),
        omitted_when_empty<&R::client>("client"),
    };
};

}  // namespace harvel::json
