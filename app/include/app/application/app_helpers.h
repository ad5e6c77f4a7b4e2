/// @file Small shared helpers: colours, hexadecimal text, fields, files, clipboard, shell folders.
#pragma once

#include "editor/colour.h"
#include "platform/colour.h"
#include "platform/hex_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Colours are 0x00BBGGRR values throughout the program.
using COLORREF = platform::ColourRef;
using platform::MakeColour;

// Hexadecimal text: HexToUInt reads digits up to the first other character;
// HexTextToBytes takes pairs of digits and refuses anything else.
using platform::HexTextToBytes;
using platform::HexToUInt;

// "#RRGGBB" texts: a text shorter than 7 characters parses as the system's
// window colour.
using editor::FormatHtmlColour;
using editor::ParseHtmlColour;
/// The field with a zero-based index of a text in which every field is ended
/// by the delimiter (the last one too); "" when there is no such field.
std::string GetDelimitedField(int index, const std::string& text, char delimiter);

/// Absolute and free of "." and ".." and symbolic links where the file exists;
/// paths are then compared exactly (the file system tells letter cases apart).
std::string CanonicalPath(const std::string& path);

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
    kFolderMusic = 0x000D,
    kFolderVideos = 0x000E,
    kFolderPictures = 0x0027,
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
