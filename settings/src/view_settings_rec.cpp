/// @file Font face limit of the view settings block.
#include "settings/view_settings_rec.h"

namespace app {

std::string LimitFontFace(const std::string& face)
{
    if (face.size() <= kFontFaceMaxBytes)
        return face;
    std::size_t cut = kFontFaceMaxBytes;
    // Step back over continuation bytes (10xxxxxx) so the cut lands before the
    // lead byte of a sequence that would not fit whole.
    while (cut > 0 && (static_cast<unsigned char>(face[cut]) & 0xC0) == 0x80)
        --cut;
    return face.substr(0, cut);
}

}  // namespace app
