/*
 * Maps the extension's JSON keys to the members of the message structs, one RecordFields
 * specialisation for each record. The tables hold no logic: each pairs a pointer to a member with
 * its key, and the JSON layer walks the tuple. Renaming a member without its entry fails to
 * compile, but changing a key string compiles and breaks the agreement with the extension. A
 * specialisation has to be visible before code first uses RecordFields for that type.
 */
#pragma once
// The extension's records under their JSON names, in declaration order:
// the one table the message reader follows for both forms.

#include <tuple>

#include "ipc/detail/request_fields.h"
#include "json/record_sink.h"
#include "nmhost/message.h"

namespace harvel::json {

// The record behind `declined`: dispatch looks `why` up as a reason word and logs it with the site
// and name.
template <>
struct RecordFields<nmhost::Notice> {
    using R = nmhost::Notice;
    static constexpr std::string_view name = "Notice";
    static constexpr std::tuple fields{field<&R::why>("why"), field<&R::site>("site"), field<&R::name>("name")};
};

// The key here is `referer`, with one r before the last e, while Message and LookupAsk spell
// theirs `referrer`. The two spellings are separate keys and can't be swapped.
template <>
struct RecordFields<nmhost::FetchedWith> {
    using R = nmhost::FetchedWith;
    static constexpr std::string_view name = "FetchedWith";
    static constexpr std::tuple fields{field<&R::referer>("referer"), field<&R::origin>("origin")};
};

// The member is store_id but the key is `storeId`: the C++ side uses underscores and the JSON side
// capitals inside the word.
template <>
struct RecordFields<nmhost::LookupAsk> {
    using R = nmhost::LookupAsk;
    static constexpr std::string_view name = "LookupAsk";
    static constexpr std::tuple fields{field<&R::page>("page"), field<&R::src>("src"), field<&R::title>("title"),
                                       field<&R::referrer>("referrer"), field<&R::store_id>("storeId")};
};

// Carries nothing but the token, under the same key as in PickAsk.
template <>
struct RecordFields<nmhost::PollAsk> {
    using R = nmhost::PollAsk;
    static constexpr std::string_view name = "PollAsk";
    static constexpr std::tuple fields{field<&R::token>("token")};
};

template <>
struct RecordFields<nmhost::PickAsk> {
    using R = nmhost::PickAsk;
    static constexpr std::string_view name = "PickAsk";
    // A choice counts places in a list, so it reads as the machine's word.
    static constexpr std::tuple fields{field<&R::token>("token"),
                                       hooked_field<&R::choice, &read_usize>("choice"),
                                       field<&R::store_id>("storeId")};
};

// The top-level record that every browser message is read into. Which kind of request it is
// follows from the members that are set, and dispatch tests those in an order of its own, so a
// place in this table gives no priority.
template <>
struct RecordFields<nmhost::Message> {
    using R = nmhost::Message;
    static constexpr std::string_view name = "Message";
    // `private` and `explicit` are C++ keywords, so those two keys map to private_window and
    // explicit_choice.
    static constexpr std::tuple fields{
        field<&R::rules>("rules"),
        field<&R::hello>("hello"),
        field<&R::v>("v"),
        field<&R::url>("url"),
        field<&R::referrer>("referrer"),
        field<&R::page_url>("pageUrl"),
        field<&R::cookies>("cookies"),
        field<&R::cookie_jar>("cookieJar"),
        field<&R::user_agent>("userAgent"),
        field<&R::brands>("brands"),
        field<&R::filename>("filename"),
        field<&R::name_guessed>("nameGuessed"),
        field<&R::final_url>("finalUrl"),
        field<&R::size>("size"),
        field<&R::mime>("mime"),
        field<&R::post>("post"),
        field<&R::post_type>("postType"),
        field<&R::private_window>("private"),
        field<&R::proxy>("proxy"),
        field<&R::proxy_pac>("proxyPac"),
        field<&R::proxy_login>("proxyLogin"),
        field<&R::explicit_choice>("explicit"),
        field<&R::panel>("panel"),
        field<&R::video>("video"),
        field<&R::src>("src"),
        field<&R::title>("title"),
        field<&R::direct>("direct"),
        field<&R::show_download>("showDownload"),
        field<&R::show_site>("showSite"),
        field<&R::hide_site>("hideSite"),
        field<&R::open_options>("openOptions"),
        field<&R::page>("page"),
        field<&R::links>("links"),
        field<&R::links_part>("linksPart"),
        field<&R::exclude_site>("excludeSite"),
        field<&R::include_site>("includeSite"),
        field<&R::open>("open"),
        field<&R::declined>("declined"),
        field<&R::video_lookup>("videoLookup"),
        field<&R::video_poll>("videoPoll"),
        field<&R::video_pick>("videoPick"),
        field<&R::fetched_with>("fetchedWith"),
    };
};

}  // namespace harvel::json
