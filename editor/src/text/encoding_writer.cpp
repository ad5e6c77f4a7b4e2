/// @file The editor's UTF-8 -> the file's encoding, written to a byte sink.
#include "editor/text/encoding.h"

#include "platform/text.h"

namespace editor {

// Turns UTF-8 text, handed over in blocks of any size, into the file's encoding and passes the
// bytes to a sink. The order is Init, SetSink, Write for each block, then Close. UTF-8 goes
// through unchanged, UTF-16 is built here and the rest is left to the platform charset. In the
// converting paths, a sequence cut by a block's end waits in m_carry, is joined to the next block,
// and is settled by Close. The first error stays in m_error and makes later writes return false.
bool StringByteSink::WriteAll(const char* bytes, std::size_t length)
{
    // Without a string the sink only counts, which is how the in-place save learns the new size
    // before it touches the file.
    if (m_out)
        m_out->append(bytes, length);
    m_count += length;
    return true;
}

namespace {

bool IsUtf16(TextEncoding e) { return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be; }

// Length of the UTF-8 sequence that starts at p, judged on the bytes present:
//   > 0  a whole sequence of that length,
//   0    an invalid lead or continuation: the first byte stands alone,
//   < 0  a valid start cut by the end of the data (minus the bytes present).
// Three-byte forms of surrogates (ED A0..BF ..) are accepted: the reader makes
// them for lone surrogates and they go back to the same code unit.
int SequenceLength(const unsigned char* p, std::size_t left)
{
    const unsigned char b = p[0];
    int length;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms: C1 BF would be 7F
    // again.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // The second byte's range is narrowed to refuse overlong forms and values past U+10FFFF:
        // E0 A0 80 is U+0800, F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF.
        if (b == 0xE0) lo = 0xA0;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // Reached only when the bytes present all fit, so E2 82 at the end gives -2, while E2 41
        // gives 0. The test also stops the read of p[i] past the data.
        if (static_cast<std::size_t>(i) >= left)
            return -static_cast<int>(left);
        const unsigned char c = p[i];
        if (i == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF))
            return 0;
    }
    return length;
}

}  // namespace

void CEncodingWriter::Init(TextEncoding encoding, bool writeBom)
{
    m_encoding = encoding;
    m_writeBom = writeBom;
    m_firstWrite = true;
    // The sink is dropped too, so SetSink has to follow Init.
    m_sink = nullptr;
    m_carry.clear();
    m_error = WriteError::None;
    m_written = 0;
    m_line = m_column = 1;
    m_afterCr = false;
    m_errorLine = m_errorColumn = 0;
    m_errorChar = 0;
    m_charset = platform::GetAnsiCharset();
}

void CEncodingWriter::SetSink(ByteSink* sink)
{
    m_sink = sink;
    // A new sink gets its own mark; the carry, the error and the position are left as they were.
    m_firstWrite = true;
}

bool CEncodingWriter::Emit(const char* bytes, std::size_t length)
{
    if (length == 0)
        return true;
    if (!m_sink->WriteAll(bytes, length)) {
        m_error = WriteError::SinkFailed;
        return false;
    }
    // The mark bypasses Emit, so this total covers the text without it.
    m_written += length;
    return true;
}

bool CEncodingWriter::WriteBomIfFirst()
{
    if (!m_firstWrite)
        return true;
    m_firstWrite = false;
    if (!m_writeBom)
        return true;
    const char* mark = nullptr;
    std::size_t length = 0;
    switch (m_encoding) {
    case TextEncoding::Utf8: mark = "\xEF\xBB\xBF"; length = 3; break;
    case TextEncoding::Utf16Le: mark = "\xFF\xFE"; length = 2; break;
    case TextEncoding::Utf16Be: mark = "\xFE\xFF"; length = 2; break;
    default: return true;  // Ansi and the codes without conversion carry no mark
    }
    if (!m_sink->WriteAll(mark, length)) {
        m_error = WriteError::SinkFailed;
        return false;
    }
    return true;
}

bool CEncodingWriter::Write(const char* utf8, std::size_t length)
{
    if (m_error != WriteError::None)
        return false;
    if (!m_sink) {
        m_error = WriteError::NoSink;
        return false;
    }
    if (!WriteBomIfFirst())
        return false;
    // No check and no carry here: a sequence split between two calls comes together again in the
    // output, and invalid bytes are kept.
    if (m_encoding == TextEncoding::Utf8)
        return Emit(utf8, length);

    const char* data = utf8;
    std::size_t size = length;
    if (!m_carry.empty()) {
        // Joined in a separate buffer, so that data does not point into m_carry when the
        // conversion assigns a new rest to it.
        m_joined.assign(m_carry);
        m_joined.append(utf8, length);
        m_carry.clear();
        data = m_joined.data();
        size = m_joined.size();
    }
    if (IsUtf16(m_encoding))
        return WriteUtf16(reinterpret_cast<const unsigned char*>(data), size, false);
    return WriteAnsi(data, size, false);
}

bool CEncodingWriter::Close()
{
    bool ok = m_error == WriteError::None;
    if (ok && !m_sink) {
        m_error = WriteError::NoSink;
        ok = false;
    }
    if (ok)
        ok = WriteBomIfFirst();  // an empty text keeps its mark
    if (ok && !m_carry.empty()) {
        const std::string rest = std::move(m_carry);
        m_carry.clear();
        // With final set, nothing is held back again: a leftover E2 82 becomes the units 00E2 and
        // 0082 in UTF-16, and goes to the charset as it is in Ansi.
        ok = IsUtf16(m_encoding) ? WriteUtf16(reinterpret_cast<const unsigned char*>(rest.data()), rest.size(), true)
                                 : WriteAnsi(rest.data(), rest.size(), true);
    }
    // Forgotten on failure as well; the sink itself is neither flushed nor closed here.
    m_sink = nullptr;
    return ok;
}

bool CEncodingWriter::WriteUtf16(const unsigned char* p, std::size_t length, bool final)
{
    // At most one code unit (2 bytes) per input byte.
    if (m_buffer.size() < 2 * length + 2)
        m_buffer.resize(2 * length + 2);
    unsigned char* out = m_buffer.data();
    const bool little = m_encoding == TextEncoding::Utf16Le;
    auto put = [&](std::uint32_t u) {
        if (little) {
            *out++ = static_cast<unsigned char>(u);
            *out++ = static_cast<unsigned char>(u >> 8);
        } else {
            *out++ = static_cast<unsigned char>(u >> 8);
            *out++ = static_cast<unsigned char>(u);
        }
    };
    std::size_t i = 0;
    while (i < length) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            put(b);
            ++i;
            continue;
        }
        const int n = SequenceLength(p + i, length - i);
        // At most 3 bytes are kept. The units made before them are still emitted below the loop.
        if (n < 0 && !final) {
            m_carry.assign(reinterpret_cast<const char*>(p + i), length - i);
            break;
        }
        if (n <= 0) {
            // Not UTF-8: the byte keeps its own value and the next byte starts afresh.
            put(b);
            ++i;
            continue;
        }
        std::uint32_t cp;
        if (n == 2)
            cp = (b & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu);
        else if (n == 3)
            cp = (b & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
        else
            cp = (b & 0x07u) << 18 | (p[i + 1] & 0x3Fu) << 12 | (p[i + 2] & 0x3Fu) << 6 | (p[i + 3] & 0x3Fu);
        // U+1F600 becomes F600 after the subtraction; its upper ten bits are 3D and its lower ten
        // 200, which gives the pair D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
        i += static_cast<std::size_t>(n);
    }
    return Emit(reinterpret_cast<const char*>(m_buffer.data()), static_cast<std::size_t>(out - m_buffer.data()));
}

bool CEncodingWriter::WriteAnsi(const char* p, std::size_t length, bool final)
{
    std::size_t whole = length;
    if (!final) {
        // Hold back a sequence cut by the end of the block (at most 3 bytes).
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        // Steps back to the last byte that is no continuation. For 61 E2 82 it stops at E2,
        // SequenceLength gives -2, and only 61 is encoded now. Three continuation bytes in a row
        // leave start on one of them, which gives 0, so nothing is held.
        std::size_t start = length;
        for (std::size_t back = 0; back < 3 && start > 0; ++back) {
            --start;
            if ((u[start] & 0xC0) != 0x80)
                break;
        }
        if (start < length && SequenceLength(u + start, length - start) < 0)
            whole = start;
    }
    const std::string_view text(p, whole);
    platform::UnmappableChar bad;
    // A failure leaves this block out of the sink entirely, but earlier blocks have already gone
    // there.
    if (!m_charset->Encode(text, m_encoded, &bad)) {
        FailUnmappable(text, bad.byteOffset, bad.codePoint);
        return false;
    }
    if (!Emit(m_encoded.data(), m_encoded.size()))
        return false;
    // Only the encoded part is counted; the carried bytes are counted once their sequence is
    // encoded. This keeps m_line and m_column at the start of the next text, as FailUnmappable
    // needs.
    Advance(text);
    if (whole < length)
        m_carry.assign(p + whole, length - whole);
    return true;
}

void CEncodingWriter::Advance(std::string_view text)
{
    for (unsigned char c : text) {
        if (c == '\n') {
            // The line was already counted at the CR. The flag outlives the call, so a CR LF split
            // between two blocks is still one line break.
            if (!m_afterCr) {
                ++m_line;
                m_column = 1;
            }
            m_afterCr = false;
        } else if (c == '\r') {
            ++m_line;
            m_column = 1;
            m_afterCr = true;
        } else {
            m_afterCr = false;
            // Continuation bytes are passed over, so the column counts code points, not bytes.
            if ((c & 0xC0) != 0x80)
                ++m_column;
        }
    }
}

void CEncodingWriter::FailUnmappable(std::string_view block, std::size_t offset, char32_t cp)
{
    Advance(block.substr(0, offset));
    m_error = WriteError::Unmappable;
    m_errorLine = m_line;
    m_errorColumn = m_column;
    m_errorChar = cp;
}

}  // namespace editor
