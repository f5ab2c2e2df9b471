// Field kinds are header-only but for the line rule that a text box and its skin share.
#include "forms/Fields.h"

namespace vx {

size_t PastLineEnd(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\n')
            return i + 1;
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
    }
    return std::string_view::npos;
}

size_t CountLineEnds(std::string_view text, size_t from) {
    if (from > 0 && from < text.size() && text[from - 1] == '\r' && text[from] == '\n')
        ++from;
    size_t count = 0;
    for (size_t at = PastLineEnd(text, from); at != std::string_view::npos; at = PastLineEnd(text, at))
        ++count;
    return count;
}

} // namespace vx
