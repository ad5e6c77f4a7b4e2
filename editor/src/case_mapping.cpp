/// @file Letter case of UTF-8 text by Unicode's simple case mapping (glib's tables).
#include "editor/case_mapping.h"

#include <glib.h>

namespace editor {

// Changes the letter case of UTF-8 text character by character: ASCII bytes take a short path,
// well-formed sequences go through glib's one-to-one mapping, and a byte that starts no valid
// character is copied unchanged, so malformed input keeps its bytes.
std::string MapLetterCase(std::string_view utf8, bool upper)
{
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            out += char(upper ? g_ascii_toupper(char(lead)) : g_ascii_tolower(char(lead)));
            ++at;
            continue;
        }
        const gunichar ch = g_utf8_get_char_validated(utf8.data() + at, gssize(utf8.size() - at));
        if (ch == gunichar(-1) || ch == gunichar(-2)) {
            out += char(lead);
            ++at;
            continue;
        }
        const size_t length = size_t(g_unichar_to_utf8(ch, nullptr));
        const gunichar mapped = upper ? g_unichar_toupper(ch) : g_unichar_tolower(ch);
        char buffer[6];
        out.append(buffer, size_t(g_unichar_to_utf8(mapped, buffer)));
        at += length;
    }
    return out;
}

}  // namespace editor
