/// @file Text conversions: UTF-8 <-> UTF-16 and the one configurable "Ansi" charset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// UTF-8 to UTF-16. Invalid UTF-8 bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
/// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
/// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);

/// A file path's bytes as UTF-16 that PathFromUtf16 turns back into exactly
/// those bytes. A byte outside well-formed UTF-8 becomes U+100000 plus the
/// byte, the private-use form that PathToWx (native_path.h) gives it; the
/// rare well-formed characters U+100000..U+1000FF go byte by byte the same
/// way, so that no name is taken for another.
std::u16string PathToUtf16(std::string_view bytes);
/// The bytes of a path that PathToUtf16 made (any other UTF-16 as UTF-8).
std::string PathFromUtf16(std::u16string_view utf16);

/// Where a character that the Ansi charset cannot hold was found.
struct UnmappableChar {
    std::size_t byteOffset = 0;  ///< offset in the UTF-8 input
    char32_t codePoint = 0;
};

/// The single-byte "Ansi" charset of the program. Default Windows-1252 from our
/// own table, in which the five undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D
/// map to U+0081..U+009D so that every byte round-trips. Any other charset
/// name goes through iconv. Thread-safe: the current charset is immutable
/// once made; changing it swaps a shared pointer.
class AnsiCharset {
public:
    virtual ~AnsiCharset() = default;
    virtual std::string Name() const = 0;
    /// Bytes in this charset -> UTF-8. Never fails for single-byte charsets.
    virtual std::string Decode(std::string_view bytes) const = 0;
    /// UTF-8 -> bytes. Returns false and fills `bad` at the first character the
    /// charset cannot hold; `out` is then incomplete and must not be written.
    virtual bool Encode(std::string_view utf8, std::string& out, UnmappableChar* bad = nullptr) const = 0;
};

/// The charset currently in force (Windows-1252 unless changed).
std::shared_ptr<const AnsiCharset> GetAnsiCharset();
/// Switch the Ansi charset; returns false (and keeps the old one) for an
/// unknown name. "windows-1252" / "cp1252" select the built-in table.
bool SetAnsiCharset(const std::string& name);
/// Make a charset by name without installing it (null when unknown).
std::shared_ptr<const AnsiCharset> MakeAnsiCharset(const std::string& name);

/// Convenience wrappers over the current charset.
std::string AnsiToUtf8(std::string_view bytes);
bool Utf8ToAnsi(std::string_view utf8, std::string& out, UnmappableChar* bad = nullptr);

/// Decode one UTF-8 code point at `pos`; advances pos. Returns U+FFFD on error.
char32_t DecodeUtf8At(std::string_view s, std::size_t& pos);
/// Append a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
