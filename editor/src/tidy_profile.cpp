/// @file Tidy profiles read and written through libtidy; the file replaced atomically.
#include "editor/tidy_profile.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tidy/tidybuffio.h>
#include <unistd.h>

namespace editor {

namespace {

// Moves a document's option values between a profile file and libtidy, and turns single options
// into text. Loading turns away an existing path that is not a regular file before libtidy opens
// it, then sorts the outcome by libtidy's return code and its count of configuration errors.
// Saving first collects libtidy's output in a string, one byte at a time through a sink, so a
// failed export never reaches the file on disk.
void TIDY_CALL PutByte(void* sinkData, byte value) { static_cast<std::string*>(sinkData)->push_back(char(value)); }

std::string TrimEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

// True does not promise that the file exists: a missing one passes too, and the caller's load must
// cope with it. The error text is written only when the answer is false.
bool IsReadableTidyProfile(const std::string& path, std::string* error)
{
    // Opened without blocking and judged by what was opened: a named pipe
    // or a device would hang libtidy's read for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular && error)
        *error = "It is not a regular file.";
    return regular;
}

TidyProfileLoad LoadTidyProfile(TidyDoc doc, const std::string& path, std::string* error)
{
    struct stat info {};
    // Only a missing file ends here. Other failures, such as a denied folder, go on to the open in
    // IsReadableTidyProfile, which supplies the reason.
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return TidyProfileLoad::Missing;
    if (!IsReadableTidyProfile(path, error))
        return TidyProfileLoad::Unreadable;
    // Tidy keeps writing to the error buffer it was given for the rest of
    // the document's life: one buffer outlives every document (main thread).
    static TidyBuffer messages = [] {
        TidyBuffer buffer;
        tidyBufInit(&buffer);
        return buffer;
    }();
    // The buffer is shared by all loads, so text left by an earlier document would otherwise be
    // reported as this one's.
    tidyBufClear(&messages);
    tidySetErrorBuffer(doc, &messages);
    const int rc = tidyLoadConfig(doc, path.c_str());
    const uint refused = tidyConfigErrorCount(doc);
    std::string text = messages.bp ? std::string(reinterpret_cast<const char*>(messages.bp), messages.size) : "";
    tidyBufClear(&messages);
    if (rc == 0 && refused == 0)
        return TidyProfileLoad::Loaded;
    const int saved = errno;
    if (error) {
        *error = TrimEnd(text);
        // Tidy's own words come first. Without them a failed load gives the system's reason, with
        // EIO standing in for errno 0, whose text would read like success.
        if (error->empty())
            *error = rc < 0 ? std::strerror(saved ? saved : EIO) : "Tidy could not use some of its settings.";
    }
    // A load that returns 0 but counts two refused settings ends here as WithErrors; only a
    // negative code means Unreadable.
    return rc < 0 ? TidyProfileLoad::Unreadable : TidyProfileLoad::WithErrors;
}

bool SaveTidyProfile(TidyDoc doc, const std::string& path, std::string* error)
{
    std::string bytes;
    TidyOutputSink sink;
    tidyInitSink(&sink, &bytes, &PutByte);
    if (tidyOptSaveSink(doc, &sink) < 0) {
        if (error)
            *error = "Tidy could not write its settings.";
        return false;
    }
    return platform::WriteFileAtomically(path, bytes, error);
}

std::string TidyOptionText(TidyDoc doc, TidyOption option)
{
    const TidyOptionId id = tidyOptGetId(option);
    switch (tidyOptGetType(option)) {
    case TidyBoolean: return tidyOptGetBool(doc, id) ? "yes" : "no";
    case TidyInteger:
        // An integer option with a pick list is shown by its label, not its number, so that it
        // matches the labels offered for choice.
        if (tidyOptGetPickList(option)) {
            const char* pick = tidyOptGetCurrPick(doc, id);
            return pick ? pick : "";
        }
        return std::to_string(tidyOptGetInt(doc, id));
    case TidyString:
    default: {
        const char* value = tidyOptGetValue(doc, id);
        if (!value && tidyOptGetPickList(option))
            value = tidyOptGetCurrPick(doc, id);
        return value ? value : "";
    }
    }
}

bool IsShownTidyOption(TidyOption option)
{
    return option && tidyOptGetId(option) != TidyUnknownOption && tidyOptGetCategory(option) != TidyInternalCategory &&
           !tidyOptIsReadOnly(option);
}

}  // namespace editor
