#pragma once
// What curl's header callback shows of an FTP exchange: every line of the
// server's replies (and a few lines curl writes itself in the form of HTTP
// headers, which are skipped). This reads them into what the engine wants
// to know.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::engine {

struct FtpReply {
    std::uint32_t code = 0;
    std::string text;  // every line, joined by "\n", codes included
};

class FtpReplies {
  public:
    // One line, with or without its line end. The reply it completes, if it
    // does.
    const FtpReply* add_line(std::string_view line);

    // The last reply read to its final line.
    const std::optional<FtpReply>& last() const { return last_; }
    // The server greeted us: this exchange opened a new control connection.
    bool greeted() const { return greeted_; }
    // A reply that opened the data transfer (125 or 150) was read.
    bool transfer_opened() const { return transfer_opened_; }
    // The server accepted a restart at an offset (350).
    bool restart_accepted() const { return restart_accepted_; }
    // The FEAT answer lists EPSV.
    bool lists_epsv() const { return lists_epsv_; }

  private:
    const FtpReply* finish_reply();

    std::optional<FtpReply> open_;  // a reply whose final line is still to come
    std::optional<FtpReply> last_;
    bool greeted_ = false;
    bool transfer_opened_ = false;
    bool restart_accepted_ = false;
    bool lists_epsv_ = false;
};

}  // namespace harvel::engine
