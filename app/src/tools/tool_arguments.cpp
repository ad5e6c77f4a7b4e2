/// @file Expanding the `$` macros of external tools into an argument list.
#include "app/tools/tool_arguments.h"

#include "app/application/app_helpers.h"
#include "platform/path_splitter.h"
#include "platform/folders.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

/// Folder part of a path without the drive ("/w/" for "/w/proj").
std::string DirOf(const std::string& path)
{
    return path.empty() ? std::string() : CPathSplitter(path).GetDir();
}
/// Drive and folder of a path.
std::string FolderOf(const std::string& path)
{
    return path.empty() ? std::string() : CPathSplitter(path).FormatFolder();
}

// The call's outcome is not checked: if it leaves the string untouched, the macro simply has an
// empty value.
std::string Special(int id)
{
    std::string out;
    GetSpecialFolder(id, out);
    return out;
}

/// The macros that do not depend on a file, in table order after the file ones.
void AppendFolderMacros(std::vector<ToolMacro>& macros)
{
    // Folders without a value are listed too. A listed macro with an empty value is replaced by
    // nothing, while an unlisted name would stay in the text as typed.
    macros.push_back({"$Desktop", Special(kFolderDesktop)});
    macros.push_back({"$MyDocuments", Special(kFolderDocuments)});
    macros.push_back({"$MyMusic", Special(kFolderMusic)});
    macros.push_back({"$MyPictures", Special(kFolderPictures)});
    macros.push_back({"$MyVideo", Special(kFolderVideos)});
    macros.push_back({"$ProgramFiles", Special(kFolderProgramFiles)});
    macros.push_back({"$System", Special(kFolderSystem)});
    macros.push_back({"$Windows", Special(kFolderWindows)});
}

std::string ToolPath(const std::string& command)
{
    // A bare program name stands for the file PATH finds.
    if (command.find('/') == std::string::npos) {
        const std::string found = FindExecutable(command);
        if (!found.empty())
            return found;
    }
    // A name that PATH does not find is kept as it is, and so is a command that already has a
    // slash.
    return command;
}

}  // namespace

ToolMacroContext ToolMacroContext::Current(const std::string& filePath, const std::string& toolCommand,
                                           const std::string& projectFolder)
{
    // The current folder is read at the moment of this call. The tool command is stored as given;
    // ToolPath resolves it only when a macro table is built.
    ToolMacroContext context;
    context.filePath = filePath;
    context.toolCommand = toolCommand;
    GetCurrentFolder(context.currentFolder);
    context.programPath = GetModuleFilePath();
    context.projectFolder = projectFolder;
    return context;
}

std::vector<ToolMacro> ExpandedMacros(const ToolMacroContext& c)
{
    const CPathSplitter file(c.filePath);
    // Without a file, the four file macros are present but empty, so they vanish from the text
    // instead of standing there literally.
    const bool hasFile = !c.filePath.empty();
    std::vector<ToolMacro> macros = {
        {"$CurrentDir", DirOf(c.currentFolder)},
        {"$ProjectDir", c.projectFolder},
        {"$ToolDir", DirOf(ToolPath(c.toolCommand))},
        {"$PlumoraDir", FolderOf(c.programPath)},
        {"$FileExt", hasFile ? file.GetExtension() : std::string()},
        {"$FileName", hasFile ? file.GetFileName() : std::string()},
        {"$FileShortName", hasFile ? file.GetFileTitle() : std::string()},
        {"$FileDir", hasFile ? file.FormatFolder() : std::string()},
    };
    AppendFolderMacros(macros);
    return macros;
}

std::vector<ToolMacro> BuilderMacros(const ToolMacroContext& c)
{
    // Same names and order as ExpandedMacros, but the file macros describe the program itself, and
    // $CurrentDir and $ToolDir come from FolderOf, drive included, where ExpandedMacros uses
    // DirOf.
    const CPathSplitter program(c.programPath);
    std::vector<ToolMacro> macros = {
        {"$CurrentDir", FolderOf(c.currentFolder)},
        {"$ProjectDir", c.projectFolder},
        {"$ToolDir", FolderOf(ToolPath(c.toolCommand))},
        {"$PlumoraDir", FolderOf(c.programPath)},
        {"$FileExt", program.GetExtension()},
        {"$FileName", program.GetFileName()},
        {"$FileShortName", program.GetFileTitle()},
        {"$FileDir", program.FormatFolder()},
    };
    AppendFolderMacros(macros);
    return macros;
}

// Works in one pass from left to right. Inserted values are not scanned again, so a "$" inside a
// file name stays as it is. Names match without a word boundary: "$FileNames" gives the file name
// followed by "s".
std::string ExpandMacros(const std::string& text, const std::vector<ToolMacro>& macros)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t dollar = text.find('$', pos);
        if (dollar == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, dollar - pos);
        // The longest macro name that stands here.
        const ToolMacro* best = nullptr;
        // The strict comparison means that of two entries with the same name the first one wins.
        // Length matters only when one name begins another, as a "$File" beside "$FileExt" would.
        for (const ToolMacro& macro : macros)
            if (text.compare(dollar, macro.name.size(), macro.name) == 0 &&
                (!best || macro.name.size() > best->name.size()))
                best = &macro;
        if (best) {
            out += best->value;
            // The scan moves on by the length of the name, so a table must not hold an empty name:
            // the loop would never advance.
            pos = dollar + best->name.size();
        } else {
            // A "$" that starts no known macro is copied and the scan resumes right after it.
            // "$$FileExt" therefore gives "$" and then the extension.
            out += '$';
            pos = dollar + 1;
        }
    }
    return out;
}

namespace {
// One argument before macro expansion, with its quote marks removed. The flag is set when any part
// of it was quoted, which lets BuildToolArgv keep an argument that expands to nothing.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits at blanks outside quotes. Either quote mark protects the other, and quoted and plain
// parts that touch form one token: a"b c"d becomes "ab cd". A backslash is an ordinary character,
// and an unclosed quote runs to the end of the text.
std::vector<Token> SplitTokens(const std::string& text)
{
    std::vector<Token> tokens;
    Token current;
    bool inToken = false;
    char quote = 0;
    for (char ch : text) {
        if (quote) {
            if (ch == quote)
                quote = 0;
            else
                current.text += ch;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
            current.quoted = true;
            // Set at the opening quote, so that a pair of quotes with nothing between them still
            // yields an empty token.
            inToken = true;
        } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            if (inToken)
                tokens.push_back(std::move(current));
            // Clears the moved-from text and the quoted flag before the next token. In a run of
            // blanks inToken is already false, so no empty tokens arise.
            current = Token();
            inToken = false;
        } else {
            current.text += ch;
            inToken = true;
        }
    }
    if (inToken)
        tokens.push_back(std::move(current));
    return tokens;
}
}  // namespace

// Macros are left unexpanded here, and quoted empty arguments are kept.
std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> args;
    for (Token& token : SplitTokens(text))
        args.push_back(std::move(token.text));
    return args;
}

// Splitting comes before expansion, so a value with spaces or quote marks in it stays within a
// single argument. The command goes in first, unexpanded.
std::vector<std::string> BuildToolArgv(const std::string& command, const std::string& arguments,
                                       const std::vector<ToolMacro>& macros)
{
    std::vector<std::string> argv = {command};
    for (const Token& token : SplitTokens(arguments)) {
        // With an empty $FileDir, the text -o $FileDir yields only "-o", while -o "$FileDir"
        // yields "-o" and an empty argument.
        std::string value = ExpandMacros(token.text, macros);
        // A bare macro with nothing to stand for gives no argument at all;
        // a quoted one stays an empty argument.
        if (!value.empty() || token.quoted || token.text.empty())
            argv.push_back(std::move(value));
    }
    return argv;
}

// Gives an empty string when nothing suitable is found. A command with a slash is checked where it
// stands and returned unchanged, without a search through PATH.
std::string FindExecutable(const std::string& command)
{
    if (command.empty())
        return {};
    // The regular-file test is needed because directories usually carry execute permission too and
    // would pass access alone.
    auto executable = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (command.find('/') != std::string::npos)
        return executable(command) ? command : std::string();
    const std::string path = platform::GetEnv("PATH");
    std::size_t start = 0;
    // The "<=" lets an empty last entry count. For "/bin:" the second round starts at 5, the
    // length of the string, and looks in the current folder.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        // An empty entry stands for the current folder, so a match there comes back as a relative
        // path such as "./tool".
        const std::string folder = end > start ? path.substr(start, end - start) : std::string(".");
        const std::string candidate = folder + "/" + command;
        if (executable(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace app
