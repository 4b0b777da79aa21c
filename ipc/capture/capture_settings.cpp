// The list file as a record of one member, `settings`, itself the record
// of the ten keys; the shared record sinks give both their object and array
// forms, repeated keys and the skipping of every other member.

#include "ipc/capture/capture_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include "ipc/data_dir.h"
#include "ipc/file_type_lists.h"
#include "json/container_sinks.h"
#include "json/record_sink.h"

namespace harvel::ipc {

namespace {

constexpr std::string_view list_file_name = "downloads.json";

struct StoredList {
    CaptureRules settings = default_capture_rules();
};

}  // namespace

}  // namespace harvel::ipc

namespace harvel::json {

template <>
struct RecordFields<ipc::CaptureRules> {
    using R = ipc::CaptureRules;
    static constexpr std::string_view name = "CaptureRules";
    static constexpr std::tuple fields{
        field<&R::advanced_integration>("advanced_integration"),
        field<&R::browsers>("browsers"),
        field<&R::auto_types>("auto_types"),
        field<&R::excluded_sites>("excluded_sites"),
        field<&R::excluded_addresses>("excluded_addresses"),
        field<&R::video_panel>("video_panel"),
        field<&R::video_panel_sites>("video_panel_sites"),
        field<&R::capture_opened>("capture_opened"),
        field<&R::capture_min_kb>("capture_min_kb"),
        field<&R::torrent_handler>("torrent_handler"),
    };
};

template <>
struct RecordFields<ipc::StoredList> {
    using R = ipc::StoredList;
    static constexpr std::string_view name = "Stored";
    static constexpr std::tuple fields{field<&R::settings>("settings")};
};

}  // namespace harvel::json

namespace harvel::ipc {

namespace {

// Closes the list file however the read ends.
class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

CaptureRules load_capture_rules_from(const std::filesystem::path& list_file) {
    const OpenFile file(list_file);
    if (file.descriptor() < 0) return default_capture_rules();
    StoredList stored;
    json::RecordSink<StoredList> sink(stored);
    if (!json::read_json_file(file.descriptor(), sink)) return default_capture_rules();
    if (auto today = upgraded_auto_types(stored.settings.auto_types)) stored.settings.auto_types = std::move(*today);
    return std::move(stored.settings);
}

CaptureRules load_capture_rules() {
    const auto folder = data_dir();
    if (!folder) return default_capture_rules();
    return load_capture_rules_from(*folder / list_file_name);
}

}  // namespace harvel::ipc
