// Walks a program text line by line. CR LF, LF and CR each end a line; the
// text after the last line end is one more line (possibly empty), so a text
// with n line ends has n + 1 lines. A raised stop flag ends the text early.
#pragma once

#include "rastrel/StopFlag.h"

#include <string_view>

namespace rastrel {

class LineCursor {
public:
    explicit LineCursor(std::string_view text, StopFlag stop = {}) : text_(text), stop_(stop) {}

    // Gives the next line without its line end; false when all lines were given.
    bool Next(std::string_view& line)
    {
        if (done_ || stop_.Raised())
            return false;
        const std::size_t end = text_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) {
            line = text_.substr(pos_);
            done_ = true;
            return true;
        }
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
            ++pos_;
        return true;
    }

private:
    std::string_view text_;
    StopFlag stop_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

}  // namespace rastrel
