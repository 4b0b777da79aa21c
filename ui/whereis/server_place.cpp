// The Server row's place, reach and hover; see server_place.h.
#include "ui/whereis/server_place.h"

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/geo/geo_database.h"
#include "ui/whereis/country_names.h"

namespace harvel::ui::whereis {

namespace geo = model::geo;

std::string_view icon_name(PlaceIcon icon) {
    switch (icon) {
        case PlaceIcon::computer: return "computer";
        case PlaceIcon::network: return "network-workgroup";
        case PlaceIcon::none: break;
    }
    return {};
}

PlaceIcon address_class(const geo::IpAddress& address) {
    const auto& b = address.bytes;
    if (!address.v6) {
        if (b[0] == 127) return PlaceIcon::computer;
        if (b[0] == 10 || (b[0] == 172 && (b[1] & 0xf0) == 16) || (b[0] == 192 && b[1] == 168) ||
            (b[0] == 169 && b[1] == 254))
            return PlaceIcon::network;
        return PlaceIcon::none;
    }
    bool zero_to_14 = true;
    for (int i = 0; i < 15; ++i) zero_to_14 = zero_to_14 && b[static_cast<std::size_t>(i)] == 0;
    // The last byte tells ::1 from ::, which falls through to none.
    if (zero_to_14 && b[15] == 1) return PlaceIcon::computer;
    // Only IPv4-mapped loopback counts: a mapped private address stays
    // unknown, as the database has no country for it either.
    const geo::IpAddress unmapped = address.unmapped();
    if (!unmapped.v6 && unmapped.bytes[0] == 127) return PlaceIcon::computer;
    // The mask 0xc0 accepts fe80 to febf; the mask 0xfe accepts both fc and fd as the first byte.
    if ((b[0] == 0xfe && (b[1] & 0xc0) == 0x80) || (b[0] & 0xfe) == 0xfc) return PlaceIcon::network;
    return PlaceIcon::none;
}

// The order matters: a record without an address is answered before the database is asked about,
// so it never waits. An address of any kind waits, even loopback, because the country lookup comes
// before the classification by bytes.
Place place_of(const model::Seen& seen) {
    if (!seen.ip) return Place{.loading = false, .text = i18n::tr("unknown"), .icon = PlaceIcon::none, .flag = {}};
    if (!geo::is_ready()) {
        // Reached again on every call until is_ready() turns true, so a row drawn each frame
        // repeats it.
        geo::start_loading();
        return Place{.loading = true, .text = "...", .icon = PlaceIcon::none, .flag = {}};
    }
    const auto address = geo::parse_ip_address(*seen.ip);
    // Text that does not parse gives no country and later no icon, and so ends as "unknown".
    const auto country = address ? geo::lookup(*address) : std::nullopt;
    if (country) {
        const std::string code = geo::code_text(country->code);
        // A code missing from the name table is shown as the code itself.
        const std::string name = country_name(code).value_or(code);
        Place place{.loading = false, .text = name, .icon = PlaceIcon::none, .flag = {}};
        // Without a flag cell the country is still named, but the row has no picture.
        if (geo::flag_cell(country->number)) place.flag = country->number;
        if (seen.proxied) place.text = i18n::format_named(i18n::tr("through a proxy in {country}"), {{"country", name}});
        return place;
    }
    Place place{.loading = false, .text = {}, .icon = address ? address_class(*address) : PlaceIcon::none, .flag = {}};
    switch (place.icon) {
        case PlaceIcon::computer: place.text = i18n::tr("this computer"); break;
        case PlaceIcon::network: place.text = i18n::tr("the local network"); break;
        case PlaceIcon::none: place.text = i18n::tr("unknown"); break;
    }
    if (seen.proxied) place.text = i18n::tr("through a proxy");
    return place;
}

// Each bound belongs to the slower class: 59 is near, 60 medium, 149 medium and 150 far.
Reach reach_for(std::uint32_t ms) {
    if (ms < 60) return Reach::near;
    if (ms < 150) return Reach::medium;
    return Reach::far;
}

std::optional<ReachText> reach_of(const model::Seen& seen) {
    if (!seen.rtt_ms) return std::nullopt;
    // A measured 0 is written as 1, so the text never says 0 ms; a missing measurement has already
    // returned no reach.
    const std::uint32_t ms = std::max<std::uint32_t>(*seen.rtt_ms, 1);
    const Reach reach = reach_for(ms);
    const std::string word = reach == Reach::near     ? i18n::tr("near")
                             : reach == Reach::medium ? i18n::tr("medium")
                                                      : i18n::tr("far");
    const std::string digits = i18n::format_integer(ms);
    return ReachText{
        .text = i18n::format_named(i18n::tr("about {ms} ms ({reach})"), {{"ms", digits}, {"reach", word}}),
        .reach = reach};
}

std::string hover_text(const model::Seen& seen) {
    std::string lines;
    const auto add = [&lines](std::string_view line) {
        // The break goes before each line but the first, so the result has no trailing newline.
        if (!lines.empty()) lines += '\n';
        lines += line;
    };
    if (seen.ip) {
        const auto address = geo::parse_ip_address(*seen.ip);
        // A parsed address is written in its normal form, 2001:0db8:0::1 as 2001:db8::1; one that
        // does not parse is shown as recorded.
        const std::string shown = address ? address->text() : *seen.ip;
        // The isolate keeps the address in left-to-right order inside a right-to-left sentence.
        add(i18n::format_named(i18n::tr("Address: {address}"), {{"address", i18n::isolate_ltr(shown)}}));
    }
    if (seen.cdn)
        add(i18n::format_named(
            i18n::tr("{cdn} serves this file: the place is its server's, often near you, not the site owner's."),
            {{"cdn", *seen.cdn}}));
    if (seen.proxied) add(i18n::tr("A proxy carries this download: the place and the time are the proxy's, not the server's."));
    if (seen.rtt_ms) add(i18n::tr("The time is a round trip, measured as this download's own connections opened."));
    add(geo::data_credit());
    return lines;
}

}  // namespace harvel::ui::whereis
