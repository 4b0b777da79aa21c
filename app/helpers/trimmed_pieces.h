#pragma once
// Texts cut into trimmed pieces the same way everywhere: hot-key texts at
// "+", feed episode filters at ";", host and codec lists at ",", and the
// one-entry-per-line boxes. White space is Unicode's White_Space; empty
// pieces are skipped. The pieces are borrowed from the text, read lazily.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::app {

class TrimmedPieces {
public:
    TrimmedPieces(std::string_view text, char separator) : text_(text), separator_(separator) {}

    class iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        std::string_view operator*() const { return piece_; }
        iterator& operator++() {
            advance();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            advance();
            return before;
        }
        bool operator==(const iterator& other) const { return done_ == other.done_ && (done_ || rest_ == other.rest_); }

    private:
        friend class TrimmedPieces;
        iterator(std::string_view rest, char separator) : rest_(rest), separator_(separator), done_(false) {
            advance();
        }
        void advance();

        std::string_view rest_;
        std::string_view piece_;
        char separator_ = 0;
        bool done_ = true;
        bool ended_ = false;  // the last piece was taken
    };

    iterator begin() const { return iterator(text_, separator_); }
    iterator end() const { return iterator(); }

private:
    std::string_view text_;
    char separator_;
};

inline TrimmedPieces split_trimmed(std::string_view text, char separator) { return {text, separator}; }
std::vector<std::string> split_trimmed_owned(std::string_view text, char separator);
// Lines; a "\r" before the "\n" goes with the trimming.
inline TrimmedPieces split_lines_trimmed(std::string_view text) { return {text, '\n'}; }

}  // namespace harvel::app
