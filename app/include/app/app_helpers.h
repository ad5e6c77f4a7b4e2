/// @file Small shared helpers: colours, hexadecimal text, fields, files, clipboard, shell folders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Colours are 0x00BBGGRR values throughout the program.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeColour(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

/// Hexadecimal text to a number: skips a leading "0x"/"0X", stops at the first
/// non-hex character; 0 for empty text. Bits shifted out at the top are lost.
std::uint32_t HexToUInt(const std::string& text);
/// Pairs of hexadecimal digits (blanks between them skipped) to bytes.
/// nullopt for a non-hex character or an odd number of digits.
std::optional<std::vector<std::uint8_t>> HexTextToBytes(const std::string& text);
/// "#RRGGBB" to a colour; texts shorter than 7 characters give the system's
/// window colour.
COLORREF ParseHtmlColour(const std::string& text);
/// A colour as "#RRGGBB" with upper-case digits.
std::string FormatHtmlColour(COLORREF colour);
/// The field with a zero-based index of a text in which every field is ended
/// by the delimiter (the last one too); "" when there is no such field.
std::string GetDelimitedField(int index, const std::string& text, char delimiter);

/// True when nobody may write the file (no write bit set), which holds for
/// root too; false when the file does not exist.
bool IsFileReadOnly(const std::string& path);
/// Put UTF-8 text on the clipboard; false when the clipboard cannot be opened.
bool CopyTextToClipboard(const std::string& text);
/// Show the folder part of a path in the desktop's file manager (xdg-open,
/// started as argv, never through a shell).
void OpenContainingFolder(const std::string& path);

/// Shell folder ids the program asks for (the numbers of the Windows shell's
/// folder ids, so stored arguments keep their meaning).
enum SpecialFolder {
    kFolderDesktop = 0x0010,
    kFolderDocuments = 0x0005,
    kFolderAppData = 0x001A,
    kFolderLocalAppData = 0x001C,
    kFolderWindows = 0x0024,
    kFolderSystem = 0x0025,
    kFolderProgramFiles = 0x0026,
    kFolderProfile = 0x0028,
    kFolderTemplates = 0x0015,
};
/// The path of a well-known folder from the XDG user directories; "" for an
/// unknown id.
bool GetSpecialFolder(int folderId, std::string& out);
void GetMyDocumentsFolder(std::string& out);
/// Create a folder and every missing parent; true when it exists afterwards.
bool CreateFolderPath(const std::string& path);
/// Full path of the running program.
std::string GetModuleFilePath();
/// The process's current folder; `out` is left unchanged when it cannot be read.
void GetCurrentFolder(std::string& out);
/// wx file-dialog style flags for opening (several files) or saving.
long GetFileDialogFlags(bool open);
