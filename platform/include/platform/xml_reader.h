/// @file The one road from XML bytes to TinyXML and back.
///
/// TinyXML steps over a multi-byte character by the length its lead byte
/// announces, without looking for the end of the text: bytes that are not
/// UTF-8 make it read past the terminating zero, or take a closing quote into
/// a character. Every reader of the program hands its bytes to ParseXml, and
/// every writer whose file is read back prints through PrintXml.
///
/// Bytes that are not part of a well-formed UTF-8 sequence are held as the
/// private-use characters U+10FF80..U+10FFFF, one per byte 0x80..0xFF, while
/// TinyXML sees them; ParseXml gives the values back with the original bytes,
/// and PrintXml writes such bytes (and a value's own characters of that range,
/// byte by byte) in that form. A value that is UTF-8 is written as before.
#pragma once

#include "platform/xml_shape.h"

#include <string>
#include <string_view>
#include <tinyxml.h>

namespace platform {

/// Parses `bytes` into `doc` after the shape scan. False with `why` (the
/// shape limit passed, or TinyXML's message and line; the document then
/// keeps TinyXML's error row and column) when the text cannot be used.
/// Every attribute, text and name of the document holds the file's bytes.
bool ParseXml(TiXmlDocument& doc, std::string_view bytes, std::string* why = nullptr,
              TiXmlEncoding encoding = TIXML_ENCODING_UTF8);

/// The text of `node` as TiXmlPrinter gives it (`indent` as its SetIndent;
/// null keeps its own), with every value held so that ParseXml reads back
/// the same bytes.
std::string PrintXml(const TiXmlNode& node, const char* indent = nullptr);

/// The value as it is written into the file: bytes that are not UTF-8 (and
/// characters of the holding range) in the held form.
std::string HoldBytes(std::string_view value);
/// The reverse of HoldBytes.
std::string ReleaseBytes(std::string_view value);

}  // namespace platform
