/// @file The `$` argument macros of external tools and the argument list they make.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

/// The values the macros stand for when a tool runs (or are shown in the
/// argument builder).
struct ToolMacroContext {
    std::string filePath;      ///< the active text document ("" for none or untitled)
    std::string toolCommand;   ///< the tool's command as written
    std::string currentFolder; ///< the process's current folder
    std::string programPath;   ///< this program's own file
    std::string projectFolder; ///< ProjectSettings/Directory
    /// The context of this moment: current folder, program, project folder
    /// from the store reader given (may be empty).
    static ToolMacroContext Current(const std::string& filePath, const std::string& toolCommand,
                                    const std::string& projectFolder);
};

/// One macro: its name and what it stands for.
struct ToolMacro {
    std::string name;
    std::string value;
};

/// The sixteen macros in the table's order with their expansions.
std::vector<ToolMacro> ExpandedMacros(const ToolMacroContext& context);
/// The sixteen macros with the values the argument builder shows (the file
/// macros show the program's own file).
std::vector<ToolMacro> BuilderMacros(const ToolMacroContext& context);

/// Replaces the macros in one left-to-right pass, case-sensitively: text a
/// macro inserts is never expanded again.
std::string ExpandMacros(const std::string& text, const std::vector<ToolMacro>& macros);

/// Splits an argument template into arguments at blanks outside quotes;
/// double or single quotes group and are removed.
std::vector<std::string> SplitArguments(const std::string& text);

/// The argument list of a tool run: the command, then each argument of the
/// template expanded on its own, so an expanded path stays one argument.
std::vector<std::string> BuildToolArgv(const std::string& command, const std::string& arguments,
                                       const std::vector<ToolMacro>& macros);

/// The full path of a program found on PATH (or the path itself when it
/// names an executable file); "" when it is not found.
std::string FindExecutable(const std::string& command);

}  // namespace app
