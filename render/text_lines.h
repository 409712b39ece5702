#pragma once

#include <string_view>
#include <vector>

// The lines a canvas writes for one writeLine: the text cut at CR LF, a lone
// CR or a lone LF, so one more line than breaks. A GBK trail byte is never CR
// or LF, so a byte scan cannot cut a character.
inline std::vector<std::string_view> textLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}
