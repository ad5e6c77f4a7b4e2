/// @file Tidy profiles: reading one into a Tidy document and writing its options back safely.
#pragma once

#include <string>
#include <tidy/tidy.h>

namespace editor {

/// Message ids of profile failures.
constexpr int kMsgTidyProfileNotRead = 6981;
constexpr int kMsgTidyProfileNotSaved = 6982;

/// The result of reading a profile.
enum class TidyProfileLoad {
    Loaded,      ///< read without complaint
    Missing,     ///< no such file: Tidy's defaults stay
    WithErrors,  ///< read, but Tidy refused some of its lines (`error` says which)
    Unreadable,  ///< could not be read at all (`error` says why)
};

/// True when the profile can be handed to libtidy: a regular file, or none
/// at all. A named pipe, a device or a folder is refused with `error` set,
/// without blocking.
bool IsReadableTidyProfile(const std::string& path, std::string* error);

/// Loads the profile at `path` into `doc`; a profile that is not a regular
/// file is Unreadable and never read.
TidyProfileLoad LoadTidyProfile(TidyDoc doc, const std::string& path, std::string* error);

/// Writes the options of `doc` (those that differ from Tidy's defaults, in
/// Tidy's configuration format) to `path` in one atomic replacement; a
/// failure leaves the old file whole and says why in `error`.
bool SaveTidyProfile(TidyDoc doc, const std::string& path, std::string* error);

/// An option's value as the profile sheet shows and takes it: the current
/// pick for pick lists, "yes"/"no" for booleans, digits for integers, the
/// text for strings.
std::string TidyOptionText(TidyDoc doc, TidyOption option);

/// Shown options: not the unknown option, not internal or read-only ones.
bool IsShownTidyOption(TidyOption option);

}  // namespace editor
