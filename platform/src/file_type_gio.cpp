/// @file File type names and icons from GIO's content types.
#include "platform/file_type.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

namespace platform {

bool GetFileTypeInfo(const std::string& path, FileTypeInfo& info)
{
    // The first bytes help the guess; a file that cannot be read is guessed by its name.
    unsigned char sample[4096];
    gsize sampleSize = 0;
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0) {
        const ssize_t got = ::read(fd, sample, sizeof sample);
        sampleSize = got > 0 ? gsize(got) : 0;
        ::close(fd);
    }
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(path.c_str(), sampleSize ? sample : nullptr, sampleSize, &uncertain);
    if (!type)
        return false;
    if (gchar* description = g_content_type_get_description(type)) {
        info.description = description;
        g_free(description);
    }
    info.iconNames.clear();
    if (GIcon* icon = g_content_type_get_icon(type)) {
        if (G_IS_THEMED_ICON(icon))
            for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name)
                info.iconNames.emplace_back(*name);
        g_object_unref(icon);
    }
    g_free(type);
    return !info.description.empty();
}

}  // namespace platform
