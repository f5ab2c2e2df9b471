// Paths shown as text, and file names made from text.
#include "base/PathText.h"

#include "base/TextFile.h"

namespace vx {

std::string PathToDisplay(const std::string& path) {
    return Utf8ToCp1252(path);
}

std::string PathFromText(const std::string& text) {
    return Cp1252ToUtf8(text);
}

} // namespace vx
