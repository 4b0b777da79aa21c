// The tray icon driven from standard input, for the tests that read it as
// a panel would: each line sets what the window thread would publish, each
// command the icon sends is printed as "command NAME PAYLOAD".
//   tooltip TEXT          (a "|" stands for a line break)
//   limiter on|off
//   queue on|off
//   downloads ID=LABEL|ID=LABEL...   (nothing after the word: none)
//   state                 prints "state shown=0|1 gone=0|1"
//   language CODE         the interface language changed ("en", "fa")
//   translate EN=TEXT     a catalogue whose translation of EN is TEXT, then
//                         the relabel a language change makes
//   detach                the application's end stops taking commands, as
//                         when its window thread has ended; they are lost
//   wakes                 prints "wakes N", the frames the icon asked for

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <map>
#include <string>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "platform/desktop/desktop_icon.h"
#include "platform/tray/tray.h"

namespace tray = harvel::platform::tray;

namespace {

std::string lines_of(std::string text) {
    for (char& c : text)
        if (c == '|') c = '\n';
    return text;
}

std::vector<tray::MenuDownload> downloads_of(const std::string& text) {
    std::vector<tray::MenuDownload> downloads;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('|', at), text.size());
        const std::string entry = text.substr(at, end - at);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) downloads.push_back({std::stoull(entry.substr(0, eq)), entry.substr(eq + 1)});
        at = end + 1;
    }
    return downloads;
}

}  // namespace

int main() {
    static std::atomic<int> wakes{0};
    auto icon = tray::make_sni_tray({.limiter_on = false,
                                     .tooltip = "Harvel 0.5.3",
                                     .png = harvel::platform::desktop_icon_png(),
                                     .wake = [] { ++wakes; }});
    if (!icon) return 1;
    std::cout << "ready" << std::endl;
    std::string pending;
    static std::map<std::string, std::string, std::less<>> translations;
    bool taking = true;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 50) > 0) {
            char buffer[4096];
            const auto got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) return 0;
            pending.append(buffer, static_cast<std::size_t>(got));
        }
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            const std::size_t space = line.find(' ');
            const std::string word = line.substr(0, space);
            const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            if (word == "tooltip") icon->set_tooltip(lines_of(rest));
            else if (word == "limiter") icon->set_limiter(rest == "on");
            else if (word == "queue") icon->set_queue_running(rest == "on");
            else if (word == "downloads") icon->set_downloads(downloads_of(rest));
            else if (word == "language") {
                harvel::i18n::set_ui_language(rest);
                icon->relabel();
            } else if (word == "translate") {
                const std::size_t eq = rest.find('=');
                translations[rest.substr(0, eq)] = rest.substr(eq + 1);
                harvel::i18n::set_catalogue([](std::string_view english) -> std::optional<std::string> {
                    const auto found = translations.find(english);
                    if (found == translations.end()) return std::nullopt;
                    return found->second;
                });
                icon->relabel();
            } else if (word == "detach") taking = false;
            else if (word == "wakes") std::cout << "wakes " << wakes.load() << std::endl;
            else if (word == "state") std::cout << "state shown=" << icon->shown() << " gone=" << icon->icon_gone() << " visibility="
                          << static_cast<int>(harvel::platform::tray::tray_visibility(*icon)) << std::endl;
        }
        // A tooltip held back by the once-a-second pace goes out on a later pass.
        if (!taking) continue;
        for (const auto& event : icon->take_commands())
            std::cout << "command " << tray::command_name(event.command) << ' ' << event.payload << std::endl;
    }
}
