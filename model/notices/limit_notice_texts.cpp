#include "model/notices/limit_notice_texts.h"

#include <locale.h>

#include <array>
#include <limits>
#include <optional>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"

namespace harvel::model {

namespace {

constexpr std::uint64_t nanoseconds_per_second = 1'000'000'000;
constexpr std::size_t clock_text_room = 32;

// The moment `wait` after `now`, none when it is past what time_t holds.
std::optional<std::time_t> resume_moment(std::timespec now, ResumeWait wait) {
    if (now.tv_sec < 0) return std::nullopt;
    const auto room = static_cast<std::uint64_t>(std::numeric_limits<std::time_t>::max() - now.tv_sec);
    const std::uint64_t carry = (static_cast<std::uint64_t>(now.tv_nsec) + wait.nanoseconds) / nanoseconds_per_second;
    if (wait.seconds > room || carry > room - wait.seconds) return std::nullopt;
    return now.tv_sec + static_cast<std::time_t>(wait.seconds + carry);
}

std::optional<std::tm> local_fields(std::time_t moment) {
    std::tm fields{};
    if (localtime_r(&moment, &fields) == nullptr) return std::nullopt;
    return fields;
}

// strftime in the C locale, so "AM" and "PM" stay English whatever the
// process locale says.
std::string clock_text(const std::tm& fields, bool english) {
    const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c_locale == locale_t{}) return {};
    std::array<char, clock_text_room> buffer{};
    const std::size_t length = strftime_l(buffer.data(), buffer.size(), english ? "%-I:%M %p" : "%H:%M", &fields, c_locale);
    freelocale(c_locale);
    return std::string(buffer.data(), length);
}

}  // namespace

std::pair<std::string, std::string> limit_notice_texts_from(std::timespec now, std::uint32_t megabytes,
                                                            std::uint32_t hours, ResumeWait wait) {
    // A resume moment beyond any local date counts as no wait at all.
    std::optional<std::tm> fields;
    if (const auto moment = resume_moment(now, wait)) fields = local_fields(*moment);
    if (!fields) fields = local_fields(now.tv_sec);

    const std::string cap = i18n::format_named(
        i18n::tr("The download limit ({mb} MBytes every {hours} hours) has been reached."),
        {{"mb", i18n::format_integer(megabytes)}, {"hours", i18n::format_integer(hours)}});
    const std::string time = fields ? clock_text(*fields, i18n::ui_language() == "en") : std::string();
    const std::string resume =
        i18n::format_named(i18n::tr("Downloads stopped and will resume automatically at {time}."), {{"time", time}});
    return {cap, resume};
}

std::pair<std::string, std::string> limit_notice_texts(std::uint32_t megabytes, std::uint32_t hours, ResumeWait wait) {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return limit_notice_texts_from(now, megabytes, hours, wait);
}

}  // namespace harvel::model
