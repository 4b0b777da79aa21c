#pragma once
// The guide topics the program's Help buttons, links and keys name, in one
// place: each has its page under docs/, made into HTML at build time and
// shipped with the program, so a test can walk every one of them.

#include <array>
#include <string_view>

namespace harvel::app::help {

inline constexpr std::string_view main_window_topic = "main-window.md";
inline constexpr std::string_view options_topic = "options.md";
inline constexpr std::string_view browser_guide_topic = "guide-catch-browser-downloads.md";
inline constexpr std::string_view credits_topic = "credits.md";
// The integration test window's rows add their anchor ("options",
// "not-installed") to this page.
inline constexpr std::string_view browser_help_page = "browser-help.md#";
// The schedule page's "How to allow it" under the wake box.
inline constexpr std::string_view wake_guide_topic = "queues-and-scheduler.md#wake-the-computer-to-run-a-queue";
// The scheduler window's Help button and F1.
inline constexpr std::string_view scheduler_topic = "queues-and-scheduler.md#the-scheduler-window";
// The empty topic: the program's own page.
inline constexpr std::string_view home_topic = "";

// Every topic a Help button, link or key of today opens.
inline constexpr std::array<std::string_view, 9> every_help_topic{
    main_window_topic,          options_topic, browser_guide_topic, credits_topic, "browser-help.md#options",
    "browser-help.md#not-installed", wake_guide_topic, scheduler_topic, home_topic};

}  // namespace harvel::app::help
