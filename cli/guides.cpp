/*
 * Turns a guide page's name into a place the user can open, and a typed topic into a sentence
 * giving that place. The topic table joins the two: the list of topics and the lookup both read
 * it, so a new row shows up in both.
 */
#include "cli/guides.h"

#include <array>
#include <utility>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "model/guides/guide_address.h"

namespace harvel::cli {
namespace {

// What is typed after `help`, and the guide page it names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> topics{{
    {"torrents", "torrents.md"},
    {"video", "video.md"},
    {"galleries", "galleries.md"},
    {"archives", "archives.md"},
    {"link-grabber", "link-grabber.md"},
    {"feeds", "feeds.md"},
    {"queues", "queues-and-scheduler.md"},
    {"click-and-load", "click-and-load.md"},
    {"phone-remote", "phone-remote.md"},
    {"premium-accounts", "premium-accounts.md"},
    {"command-line", "command-line.md"},
    {"options", "options.md"},
    {"main-window", "main-window.md"},
}};

}  // namespace

std::string guide_place(std::string_view page) {
    const auto program = model::running_program();
    const auto file = model::guide_file(page, program, i18n::ui_language());
    return file ? file->string() : model::guide_address(page, program, i18n::ui_language());
}

std::string guide_topic_list() {
    std::string list;
    // Table order is the order shown, and the separator goes before each name but the first.
    for (const auto& [topic, page] : topics) {
        if (!list.empty()) list += ", ";
        list += topic;
    }
    return list;
}

std::optional<std::string> topic_guide(std::string_view topic) {
    for (const auto& [name, page] : topics) {
        // The whole name must match, case included: "queues" leads to queues-and-scheduler.md,
        // while "Queues" and "queue" find nothing.
        if (name != topic) continue;
        return i18n::format_named(i18n::tr("The guide to {topic}: {place}"),
                                  {{"topic", std::string(name)}, {"place", guide_place(page)}}) +
               "\n";
    }
    return std::nullopt;
}

}  // namespace harvel::cli
