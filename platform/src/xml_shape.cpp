/// @file The pre-parse scan of XML bytes and setting aside of unusable files.
#include "platform/xml_shape.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Lines count from 1: position 3 in "a\nb<" has one newline before it and gives 2.
std::size_t LineAt(std::string_view bytes, std::size_t pos)
{
    return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + std::min(pos, bytes.size()), '\n'));
}

// Position just after `end` from `pos`, or the end of the bytes.
std::size_t SkipPast(std::string_view bytes, std::size_t pos, std::string_view end)
{
    // Without a terminator the result is the size, which ends the caller's scan.
    const std::size_t found = bytes.find(end, pos);
    return found == std::string_view::npos ? bytes.size() : found + end.size();
}

}  // namespace

// One pass over the raw bytes that keeps only a depth counter and no recursion, so deep nesting
// costs it no stack. It refuses for two reasons, too many attributes or too many levels, and
// writes `why` only then. True does not mean well-formed: tag names are not compared and unclosed
// elements pass, which is left to the parser.
bool CheckXmlShape(std::string_view bytes, std::string* why, const XmlShapeLimits& limits)
{
    auto refuse = [&](const std::string& what, std::size_t pos) {
        if (why)
            *why = what + " (line " + std::to_string(LineAt(bytes, pos)) + ")";
        return false;
    };
    std::size_t depth = 0;
    std::size_t pos = 0;
    const std::size_t size = bytes.size();
    while (pos < size) {
        const void* next = std::memchr(bytes.data() + pos, '<', size - pos);
        if (!next)
            break;
        pos = static_cast<std::size_t>(static_cast<const char*>(next) - bytes.data());
        // Kept because pos moves on through the tag, while a refusal names the line where the
        // element starts.
        const std::size_t tag = pos;
        ++pos;
        if (pos >= size)
            break;
        const char c = bytes[pos];
        if (c == '!') {
            if (bytes.substr(pos, 3) == "!--") {
                pos = SkipPast(bytes, pos + 3, "-->");
            } else if (bytes.substr(pos, 8) == "![CDATA[") {
                pos = SkipPast(bytes, pos + 8, "]]>");
            } else {
                // A declaration such as DOCTYPE, with an optional internal subset.
                int brackets = 0;
                char quote = 0;
                // In `<!DOCTYPE a [<!ENTITY b "c>">]>` the first '>' is quoted and the second has
                // brackets at 1, so only the last one ends the declaration.
                for (; pos < size; ++pos) {
                    const char d = bytes[pos];
                    if (quote) {
                        if (d == quote)
                            quote = 0;
                    } else if (d == '"' || d == '\'') {
                        quote = d;
                    } else if (d == '[') {
                        ++brackets;
                    } else if (d == ']') {
                        --brackets;
                    } else if (d == '>' && brackets <= 0) {
                        ++pos;
                        break;
                    }
                }
            }
            continue;
        }
        if (c == '?') {
            pos = SkipPast(bytes, pos + 1, "?>");
            continue;
        }
        if (c == '/') {
            // depth is unsigned: a surplus end tag would otherwise wrap it to a huge value and the
            // next start tag would be refused.
            if (depth > 0)
                --depth;
            pos = SkipPast(bytes, pos + 1, ">");
            continue;
        }
        // A start tag: count its attributes by their '=' outside quotes.
        std::size_t attributes = 0;
        char quote = 0;
        char last = 0;
        bool closed = false;
        for (; pos < size; ++pos) {
            const char d = bytes[pos];
            if (quote) {
                if (d == quote)
                    quote = 0;
                continue;
            }
            if (d == '"' || d == '\'') {
                quote = d;
            } else if (d == '=') {
                // The limit itself is allowed: with a maximum of 2, the third '=' refuses.
                if (++attributes > limits.maxAttributes)
                    return refuse("more than " + std::to_string(limits.maxAttributes) + " attributes on one element",
                                  tag);
            } else if (d == '>') {
                closed = true;
                ++pos;
                break;
            } else if (d == '<') {
                // pos stays on this '<', so the outer loop takes it as the start of the next tag.
                break;  // not well-formed; the parser says so
            }
            // Quoted characters never get here, so `<a b="/">` leaves last at the opening quote
            // and counts as open, while `<a / >` leaves it at the slash and counts as
            // self-closing.
            if (d != ' ' && d != '\t' && d != '\r' && d != '\n')
                last = d;
        }
        // The order of the tests matters: depth grows only for a closed tag that is not
        // self-closing, as no end tag would bring it down again.
        if (closed && last != '/' && ++depth > limits.maxDepth)
            return refuse("elements nested deeper than " + std::to_string(limits.maxDepth) + " levels", tag);
    }
    return true;
}

// Tries path.bad, then path.bad.2 up to path.bad.999, and returns the name the file now has, or an
// empty string when it could not be moved.
std::string SetFileAside(const std::string& path)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string name = path + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
        // Never over an earlier one: the link fails when the name is taken.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        // These two errors mean that the kernel or file system lacks RENAME_NOREPLACE, so a hard
        // link does the job; another error would meet the next name as well.
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        if (::link(path.c_str(), name.c_str()) == 0) {
            ::unlink(path.c_str());
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    // All 999 names are taken, and errno tells the caller so.
    errno = EEXIST;
    return {};
}

}  // namespace platform
