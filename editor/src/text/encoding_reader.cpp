/// @file File blocks in the file's encoding -> the editor's UTF-8.
#include "editor/text/encoding.h"

#include "platform/text.h"

namespace editor {

namespace {

inline char* PutUnit(char* out, std::uint32_t u)
{
    if (u < 0x80) {
        *out++ = static_cast<char>(u);
    } else if (u < 0x800) {
        *out++ = static_cast<char>(0xC0 | (u >> 6));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        // Also a lone surrogate: its three-byte form goes back to the same unit.
        *out++ = static_cast<char>(0xE0 | (u >> 12));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (u >> 18));
        *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

inline bool IsHigh(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLow(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

bool IsUtf16(TextEncoding e) { return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be; }

}  // namespace

void CEncodingReader::Init(TextEncoding encoding, int bomLength, bool hasBom)
{
    m_encoding = encoding;
    m_bomLength = bomLength;
    m_hasBom = hasBom;
    m_firstBlock = true;
    m_output = nullptr;
    m_pendingByte = -1;
    m_pendingHigh = 0;
    m_trailingByte = false;
    m_trailingByteValue = -1;
    m_charset = platform::GetAnsiCharset();
}

void CEncodingReader::Reserve(std::size_t size)
{
    if (m_buffer.size() < size)
        m_buffer.resize(size);
}

std::size_t CEncodingReader::ConvertBlock(const char* bytes, std::size_t length)
{
    std::size_t skip = 0;
    if (m_firstBlock && m_hasBom && m_bomLength > 0)
        skip = static_cast<std::size_t>(m_bomLength) < length ? static_cast<std::size_t>(m_bomLength) : length;
    m_firstBlock = false;
    bytes += skip;
    length -= skip;

    if (m_encoding == TextEncoding::Utf8) {
        m_output = bytes;
        return length;
    }
    if (IsUtf16(m_encoding))
        return DecodeUtf16(reinterpret_cast<const unsigned char*>(bytes), length);

    // Ansi, and the codes that have no conversion of their own. Plain ASCII,
    // the common case for source files, is the same in UTF-8.
    if (skip == 0 || m_encoding == TextEncoding::Ansi) {
        unsigned char high = 0;
        for (std::size_t i = 0; i < length; ++i)
            high |= static_cast<unsigned char>(bytes[i]);
        if (high < 0x80) {
            m_output = bytes;
            return length;
        }
        m_decoded = m_charset->Decode(std::string_view(bytes, length));
    } else {
        // Keep the mark of a code without conversion in the text, so that
        // the save writes it back.
        m_decoded = m_charset->Decode(std::string_view(bytes - skip, length + skip));
    }
    m_output = m_decoded.data();
    return m_decoded.size();
}

std::size_t CEncodingReader::DecodeUtf16(const unsigned char* p, std::size_t length)
{
    // Each unit gives at most 3 bytes (a pair gives 4 for 2 units); the carried
    // byte and high surrogate add one unit.
    Reserve((length / 2 + 2) * 3 + 1);
    char* out = m_buffer.data();
    const bool little = m_encoding == TextEncoding::Utf16Le;
    std::size_t i = 0;

    auto take = [&](std::uint32_t u) {
        if (m_pendingHigh) {
            if (IsLow(u)) {
                out = PutUnit(out, 0x10000 + ((m_pendingHigh - 0xD800u) << 10) + (u - 0xDC00u));
                m_pendingHigh = 0;
                return;
            }
            out = PutUnit(out, m_pendingHigh);
            m_pendingHigh = 0;
        }
        if (IsHigh(u))
            m_pendingHigh = static_cast<std::uint16_t>(u);
        else
            out = PutUnit(out, u);
    };

    if (m_pendingByte >= 0 && length > 0) {
        const std::uint32_t a = static_cast<unsigned>(m_pendingByte), b = p[0];
        take(little ? (a | b << 8) : (a << 8 | b));
        m_pendingByte = -1;
        i = 1;
    }
    if (little) {
        for (; i + 1 < length; i += 2) {
            const std::uint32_t u = p[i] | static_cast<std::uint32_t>(p[i + 1]) << 8;
            if (u < 0x80 && !m_pendingHigh)
                *out++ = static_cast<char>(u);
            else
                take(u);
        }
    } else {
        for (; i + 1 < length; i += 2) {
            const std::uint32_t u = static_cast<std::uint32_t>(p[i]) << 8 | p[i + 1];
            if (u < 0x80 && !m_pendingHigh)
                *out++ = static_cast<char>(u);
            else
                take(u);
        }
    }
    if (i < length)
        m_pendingByte = p[i];
    m_output = m_buffer.data();
    return static_cast<std::size_t>(out - m_buffer.data());
}

std::size_t CEncodingReader::Finish()
{
    m_output = nullptr;
    if (!IsUtf16(m_encoding))
        return 0;
    Reserve(8);
    char* out = m_buffer.data();
    if (m_pendingHigh) {
        out = PutUnit(out, m_pendingHigh);
        m_pendingHigh = 0;
    }
    if (m_pendingByte >= 0) {
        // Half a code unit is no character: it is kept aside (the document
        // writes it back after the text) rather than shown as U+FFFD.
        m_trailingByteValue = m_pendingByte;
        m_pendingByte = -1;
        m_trailingByte = true;
    }
    m_output = m_buffer.data();
    return static_cast<std::size_t>(out - m_buffer.data());
}

}  // namespace editor
