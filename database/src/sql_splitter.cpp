/// @file Statement splitting: one scan over the text that knows quotes, comments and routine bodies.
#include "database/sql_splitter.h"

#include <algorithm>
#include <array>

namespace database {

namespace {

// Folds ASCII letters only, byte by byte and without the locale, so UTF-8 bytes pass unchanged and
// the length stays the same. The keyword tests below compare against upper-case literals and rely
// on it.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Bytes from 0x80 up count as letters, so a UTF-8 identifier stays one word instead of breaking at
// its first non-ASCII letter.
bool IsWordStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }

// "$" may continue a word but not start one: a$b is one identifier, while a leading "$" stays free
// to open a dollar quote.
bool IsWordChar(unsigned char c) { return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$'; }

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Every switch starts off, so RulesFor names just what a dialect adds. Single quotes, double
// quotes and block comments have no switch because the scan handles them in all dialects.
struct Rules {
    bool backtick = false;
    bool brackets = false;
    // RulesFor sets this for MySQL alone, so the block comment branch of the splitter also uses it
    // as its test for that dialect.
    bool hashComment = false;
    bool nestedComments = false;
    bool dollarQuotes = false;
    bool backslashInQuotes = false;  // every '..' and ".." (MySQL)
    bool escapeStrings = false;      // only E'..' (PostgreSQL)
    bool declareBeforeBegin = false; // "IS/AS ... BEGIN" routine headers with declarations (Oracle)
    bool dashNeedsBlank = false;     // "--" starts a comment only before a blank (MySQL)
};

Rules RulesFor(SqlDialect d)
{
    Rules r;
    // There is no default branch: a value without a case would come back with every switch off.
    switch (d) {
    case SqlDialect::Generic:
        r.backtick = r.brackets = r.nestedComments = true;
        break;
    case SqlDialect::SQLite:
        r.backtick = r.brackets = true;
        break;
    case SqlDialect::PostgreSQL:
        r.nestedComments = r.dollarQuotes = r.escapeStrings = true;
        break;
    case SqlDialect::MySQL:
        r.backtick = r.hashComment = r.backslashInQuotes = r.dashNeedsBlank = true;
        break;
    case SqlDialect::SqlServer:
        r.brackets = r.nestedComments = true;
        break;
    case SqlDialect::Oracle:
        r.declareBeforeBegin = true;
        break;
    case SqlDialect::Access:
        r.brackets = true;
        break;
    }
    return r;
}

// Tracks the words of one statement to find routine bodies.
class RoutineTracker {
public:
    // Assigning a fresh object restores the member initializers, so a new field that has one is
    // reset without a change here.
    void Reset() { *this = RoutineTracker(); }

    // Called for every word outside quotes and comments; `next` is the word
    // that follows (upper case, may be empty).
    void Word(const std::string& word, const std::string& next, bool declareBeforeBegin)
    {
        // The old word is taken before it is overwritten, and ahead of the early returns, so the
        // CASE test below sees the true neighbour.
        const std::string previous = std::move(m_previous);
        m_previous = word;
        ++m_words;
        // A statement that does not open with CREATE can never become a routine and therefore
        // splits at every ";".
        if (m_words == 1) {
            m_create = word == "CREATE";
            return;
        }
        // Looks for the kind of object being created. In CREATE DEFINER = admin@localhost
        // PROCEDURE p, the unknown words ADMIN and LOCALHOST are the third and fourth, so the
        // search goes on and finds PROCEDURE as the fifth. An unknown word after the sixth gives
        // up.
        if (m_create && !m_decided) {
            static const std::array<const char*, 5> kRoutine = {"FUNCTION", "PROCEDURE", "PROC", "TRIGGER", "PACKAGE"};
            static const std::array<const char*, 14> kModifiers = {
                "OR", "REPLACE", "ALTER", "TEMP", "TEMPORARY", "DEFINER", "AGGREGATE", "EDITIONABLE",
                "NONEDITIONABLE", "SQL", "SECURITY", "INVOKER", "CONSTRAINT", "ROOT"};
            if (std::find(kRoutine.begin(), kRoutine.end(), word) != kRoutine.end()) {
                m_routine = true;
                m_decided = true;
            } else if (std::find(kModifiers.begin(), kModifiers.end(), word) == kModifiers.end() &&
                       m_words > 6) {
                m_decided = true;
            } else if (word == "TABLE" || word == "VIEW" || word == "INDEX" || word == "SEQUENCE" ||
                       word == "SCHEMA" || word == "DATABASE" || word == "DOMAIN" || word == "TYPE" ||
                       word == "UNIQUE" || word == "EXTENSION" || word == "ROLE" || word == "USER") {
                // Ending the search here keeps a later name, such as a column called trigger, from
                // turning a CREATE TABLE into a routine.
                m_decided = true;
            }
            return;
        }
        if (!m_routine)
            return;
        // BEGIN TRAN and its variants start a transaction that no END closes. Counting them would
        // leave the depth above zero and glue the following statements to the routine.
        if (word == "BEGIN") {
            if (next != "TRAN" && next != "TRANSACTION" && next != "WORK" && next != "DISTRIBUTED") {
                ++m_depth;
                m_sawBegin = true;
            }
        } else if (word == "CASE") {
            // "END CASE" closes the level its CASE opened; that CASE opens none.
            if (previous != "END")
                ++m_depth;
        } else if (word == "END") {
            // END IF, END LOOP and the like close constructs that never raised the depth. END CASE
            // does lower it: BEGIN gives 1, CASE 2, END 1, and the CASE after END leaves it at 1.
            // The zero check stops a stray END from cancelling a later BEGIN.
            if (next != "IF" && next != "LOOP" && next != "WHILE" && next != "REPEAT" && next != "FOR" && m_depth > 0)
                --m_depth;
        } else if (declareBeforeBegin && !m_sawBegin && (word == "IS" || word == "AS")) {
            // Until the first BEGIN a ";" now ends a declaration. In CREATE PROCEDURE p IS x
            // NUMBER; BEGIN NULL; END; this flag holds the first ";", the depth holds the second,
            // and the third splits.
            m_awaitBegin = true;
        }
    }

    // True when a ";" here ends the statement.
    bool CanSplit() const
    {
        if (!m_routine)
            return true;
        if (m_depth > 0)
            return false;
        // A routine at depth zero may split as well: CREATE TRIGGER ... FOR EACH ROW SET x = 1;
        // has no block and ends at its own ";".
        return !(m_awaitBegin && !m_sawBegin);
    }

private:
    int m_words = 0;
    bool m_create = false;
    bool m_decided = false;
    bool m_routine = false;
    // Open BEGIN and CASE levels; never negative.
    int m_depth = 0;
    bool m_sawBegin = false;
    bool m_awaitBegin = false;
    std::string m_previous;  // the word before this one
};

}  // namespace

// Matches by substring, ignoring ASCII case, and the first hit wins. An empty or unknown name
// gives Generic.
SqlDialect DialectForDbms(const std::string& dbmsName)
{
    std::string n = Upper(dbmsName);
    if (n.find("SQLITE") != std::string::npos)
        return SqlDialect::SQLite;
    if (n.find("POSTGRES") != std::string::npos)
        return SqlDialect::PostgreSQL;
    if (n.find("MYSQL") != std::string::npos || n.find("MARIADB") != std::string::npos)
        return SqlDialect::MySQL;
    if (n.find("SQL SERVER") != std::string::npos || n.find("SQLSERVER") != std::string::npos)
        return SqlDialect::SqlServer;
    if (n.find("ORACLE") != std::string::npos)
        return SqlDialect::Oracle;
    if (n.find("ACCESS") != std::string::npos || n.find("MDB") != std::string::npos)
        return SqlDialect::Access;
    return SqlDialect::Generic;
}

// Each branch of the scan consumes one token and reports it through content(); a splitting ";" or
// the end of the text calls emit(). The ";" and the blanks and plain comments around a statement
// are left out. The offset stored with a statement refers to the original text, even when dropped
// comments shorten the copy.
std::vector<SqlStatement> SplitSqlStatements(std::string_view text, SqlDialect dialect, bool dropComments)
{
    const Rules rules = RulesFor(dialect);
    std::vector<SqlStatement> out;
    RoutineTracker routine;
    const std::size_t n = text.size();
    std::size_t first = std::string_view::npos;  // first content character of the statement
    std::size_t last = 0;                        // one past its last content character

    // Comments inside the current statement, as [begin, end) ranges.
    std::vector<std::pair<std::size_t, std::size_t>> comments;
    auto emit = [&] {
        if (first != std::string_view::npos) {
            std::string statement;
            std::size_t pos = first;
            for (const auto& [b, e] : comments) {
                // Comments before the first or after the last content lie outside the copied range
                // already; cutting them would move pos out of bounds.
                if (b < first || e > last)
                    continue;
                statement.append(text.substr(pos, b - pos));
                statement += ' ';
                pos = e;
            }
            statement.append(text.substr(pos, last - pos));
            out.push_back({std::move(statement), first});
        }
        // Runs even when nothing was pushed, so comments from an empty stretch such as ";;" do not
        // leak into the next statement.
        first = std::string_view::npos;
        comments.clear();
        routine.Reset();
    };
    // Ranges must arrive in ascending order. Blanks and comments between two of them are kept,
    // since emit() copies from first to last.
    auto content = [&](std::size_t from, std::size_t to) {
        if (first == std::string_view::npos)
            first = from;
        last = to;
    };
    // Skips a quoted run that opened at i with `open`; returns one past its end.
    auto skipQuoted = [&](std::size_t i, char close, bool backslash) {
        ++i;
        while (i < n) {
            char c = text[i];
            if (backslash && c == '\\') {
                i += 2;
                continue;
            }
            // A doubled closer stands for the character itself, so 'it''s' and [a]]b] are each one
            // run.
            if (c == close) {
                if (i + 1 < n && text[i + 1] == close) {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        // An unterminated run takes the rest of the text. A final backslash can push i to n + 1,
        // so n is returned rather than i.
        return n;
    };
    // Peeks without moving the scan, as i is its own copy. It skips blanks only and returns an
    // empty string before punctuation, so END followed by ";" counts as a plain END.
    auto nextWord = [&](std::size_t i) {
        while (i < n && IsBlank(static_cast<unsigned char>(text[i])))
            ++i;
        std::size_t b = i;
        while (i < n && IsWordChar(static_cast<unsigned char>(text[i])))
            ++i;
        return Upper(text.substr(b, i - b));
    };

    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        const unsigned char uc = static_cast<unsigned char>(c);
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (IsBlank(uc)) {
            ++i;
            continue;
        }
        // Comments hold no content of their own; a statement made only of
        // comments is dropped.
        const bool dashComment =
            c == '-' && next == '-' &&
            (!rules.dashNeedsBlank || i + 2 >= n || IsBlank(static_cast<unsigned char>(text[i + 2])));
        // In MySQL 5--3 is not a comment, because a digit follows the dashes; both fall through as
        // ordinary content.
        if (dashComment || (c == '#' && rules.hashComment)) {
            std::size_t start = i;
            // The newline stays out of the range, so it survives when the comment is dropped.
            while (i < n && text[i] != '\n')
                ++i;
            if (dropComments)
                comments.emplace_back(start, i);
            continue;
        }
        if (c == '/' && next == '*') {
            std::size_t start = i;
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (text[i] == '*' && i + 1 < n && text[i + 1] == '/') {
                    --depth;
                    i += 2;
                } else if (rules.nestedComments && text[i] == '/' && i + 1 < n && text[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            // MySQL's executable comments /*! ... */ are statements' content.
            if (rules.hashComment && start + 2 < n && text[start + 2] == '!')
                content(start, i);
            else if (dropComments)
                comments.emplace_back(start, i);
            continue;
        }
        if (c == '\'') {
            // For PostgreSQL the prefix is found by looking back: an E just before the quote
            // counts if it is a word by itself. In E'a\'b' the middle quote is then escaped and
            // the literal runs to the last one.
            bool escapes = rules.backslashInQuotes;
            if (rules.escapeStrings && i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
                (i < 2 || !IsWordChar(static_cast<unsigned char>(text[i - 2]))))
                escapes = true;
            std::size_t end = skipQuoted(i, '\'', escapes);
            content(i, end);
            i = end;
            continue;
        }
        if (c == '"' || (c == '`' && rules.backtick)) {
            std::size_t end = skipQuoted(i, c, c == '"' && rules.backslashInQuotes);
            content(i, end);
            i = end;
            continue;
        }
        if (c == '[' && rules.brackets) {
            std::size_t end = skipQuoted(i, ']', false);
            content(i, end);
            i = end;
            continue;
        }
        // The look back keeps a "$" that follows a word character from opening a quote.
        if (c == '$' && rules.dollarQuotes && (i == 0 || !IsWordChar(static_cast<unsigned char>(text[i - 1])))) {
            // $$ or $tag$ where the tag is an identifier without "$".
            std::size_t j = i + 1;
            if (j < n && IsWordStart(static_cast<unsigned char>(text[j]))) {
                // IsWordChar accepts "$", so the closing "$" of the tag needs its own test.
                while (j < n && IsWordChar(static_cast<unsigned char>(text[j])) && text[j] != '$')
                    ++j;
            }
            if (j < n && text[j] == '$') {
                // The tag includes both dollar signs. For $$a;b$$ at offset 0, the search starts
                // at 2, finds the closer at 5 and ends at 7, so the inner ";" never reaches the
                // split test. A placeholder such as $1 fails the check above and is read as plain
                // content.
                std::string_view tag = text.substr(i, j - i + 1);
                std::size_t close = text.find(tag, j + 1);
                std::size_t end = close == std::string_view::npos ? n : close + tag.size();
                content(i, end);
                i = end;
                continue;
            }
        }
        if (c == ';') {
            // In CREATE PROCEDURE p() BEGIN a; b; END; the first two ";" sit at depth 1 and become
            // content; the last one, at depth 0, ends the statement.
            if (routine.CanSplit()) {
                emit();
            } else {
                content(i, i + 1);
            }
            ++i;
            continue;
        }
        if (IsWordStart(uc)) {
            std::size_t b = i;
            while (i < n && IsWordChar(static_cast<unsigned char>(text[i])))
                ++i;
            // An E'..' string: leave the quote to the string rule above.
            if (i - b == 1 && (c == 'E' || c == 'e') && i < n && text[i] == '\'' && rules.escapeStrings) {
                // The prefix is content but no word for the tracker; the next round starts at the
                // quote.
                content(b, i);
                continue;
            }
            routine.Word(Upper(text.substr(b, i - b)), nextWord(i), rules.declareBeforeBegin);
            content(b, i);
            continue;
        }
        // Digits, operators, parentheses and quote marks the dialect does not use pass one
        // character at a time.
        content(i, i + 1);
        ++i;
    }
    // The last statement needs no closing ";".
    emit();
    return out;
}

namespace {

// Reads the first tokens of a statement past blanks and comments: words in
// upper case, or single other characters. In the MySQL dialect an
// executable comment (/*!40101 ... */, /*M!100100 ... */) is read as the
// text it holds, as the server runs it.
class LeadingTokens {
public:
    LeadingTokens(std::string_view statement, SqlDialect dialect)
        : m_text(statement), m_rules(RulesFor(dialect)), m_executable(dialect == SqlDialect::MySQL)
    {
    }

    // Returns an empty string at the end of the text, and again on further calls, so callers can
    // compare tokens without an end test.
    std::string Next()
    {
        const std::size_t n = m_text.size();
        while (m_i < n) {
            const unsigned char c = static_cast<unsigned char>(m_text[m_i]);
            if (IsBlank(c)) {
                ++m_i;
            } else if ((c == '-' && m_i + 1 < n && m_text[m_i + 1] == '-') || (c == '#' && m_rules.hashComment)) {
                while (m_i < n && m_text[m_i] != '\n')
                    ++m_i;
            } else if (m_insideExecutable && c == '*' && m_i + 1 < n && m_text[m_i + 1] == '/') {
                // The closing mark is skipped like a blank, so tokens after the executable comment
                // follow directly.
                m_insideExecutable = false;
                m_i += 2;
            } else if (c == '/' && m_i + 1 < n && m_text[m_i + 1] == '*') {
                if (m_executable && !m_insideExecutable && OpenExecutable())
                    continue;
                const std::size_t end = m_text.find("*/", m_i + 2);
                m_i = end == std::string_view::npos ? n : end + 2;
            } else {
                break;
            }
        }
        if (m_i >= n)
            return {};
        const std::size_t b = m_i;
        // Digits count here, so the 1 in autocommit = 1 comes back as one token.
        if (!IsWordChar(static_cast<unsigned char>(m_text[m_i])))
            return std::string(1, m_text[m_i++]);
        while (m_i < n && IsWordChar(static_cast<unsigned char>(m_text[m_i])))
            ++m_i;
        return Upper(m_text.substr(b, m_i - b));
    }

private:
    // At "/*": "/*!" or "/*M!" and the version digits are passed over.
    bool OpenExecutable()
    {
        std::size_t j = m_i + 2;
        if (j < m_text.size() && m_text[j] == 'M')
            ++j;
        if (j >= m_text.size() || m_text[j] != '!')
            return false;
        ++j;
        while (j < m_text.size() && m_text[j] >= '0' && m_text[j] <= '9')
            ++j;
        m_i = j;
        m_insideExecutable = true;
        return true;
    }

    // A view, not a copy: the statement text must outlive this object.
    std::string_view m_text;
    Rules m_rules;
    bool m_executable;
    bool m_insideExecutable = false;
    std::size_t m_i = 0;
};

// Expects tokens to stand just past `first`, and may read up to three more, so a caller cannot
// count on the second token afterwards.
bool IsDefinitionStart(LeadingTokens& tokens, const std::string& first)
{
    static const std::array<const char*, 7> kDefinition = {"CREATE", "ALTER", "DROP", "RENAME", "TRUNCATE", "GRANT",
                                                           "REVOKE"};
    if (std::find(kDefinition.begin(), kDefinition.end(), first) == kDefinition.end())
        return false;
    if (first != "CREATE" && first != "DROP")
        return true;
    // A temporary table lives in the session only: making or dropping one
    // is no definition the server commits for.
    std::string word = tokens.Next();
    // For CREATE OR REPLACE TEMPORARY TABLE t this discards REPLACE and tests TEMPORARY, giving
    // false.
    if (word == "OR")
        tokens.Next(), word = tokens.Next();  // OR REPLACE
    return word != "TEMPORARY" && word != "TEMP";
}

}  // namespace

bool IsDataDefinition(std::string_view statement, SqlDialect dialect)
{
    LeadingTokens tokens(statement, dialect);
    // The argument is evaluated before the call, so the first token is consumed before the
    // function reads on.
    return IsDefinitionStart(tokens, tokens.Next());
}

bool IsUseStatement(std::string_view statement, SqlDialect dialect)
{
    return LeadingTokens(statement, dialect).Next() == "USE";
}

ImplicitCommit ImplicitCommitOf(std::string_view statement, SqlDialect dialect)
{
    LeadingTokens tokens(statement, dialect);
    const std::string first = tokens.Next();
    if (dialect != SqlDialect::MySQL)
        return IsDefinitionStart(tokens, first) ? ImplicitCommit::Commits : ImplicitCommit::None;
    // Settled before the second token is read below, because IsDefinitionStart needs to read that
    // token itself. Temporary tables return None here.
    if (first == "CREATE" || first == "DROP" || first == "ALTER" || first == "RENAME" || first == "TRUNCATE" ||
        first == "GRANT" || first == "REVOKE")
        return IsDefinitionStart(tokens, first) ? ImplicitCommit::Commits : ImplicitCommit::None;
    // The statements MariaDB documents as committing the open transaction
    // before they run (the CREATE, ALTER, DROP ... above among them).
    static const std::array<const char*, 9> kCommitting = {"ANALYZE", "CHECK",  "OPTIMIZE", "REPAIR", "FLUSH",
                                                           "RESET",   "SHUTDOWN", "CACHE",  "CHANGE"};
    if (std::find(kCommitting.begin(), kCommitting.end(), first) != kCommitting.end())
        return ImplicitCommit::Commits;
    const std::string second = tokens.Next();
    if (first == "LOAD")
        return second == "INDEX" ? ImplicitCommit::Commits : ImplicitCommit::None;  // not LOAD DATA / XML
    if (first == "START")
        return second == "TRANSACTION" ? ImplicitCommit::CommitsAndOpens : ImplicitCommit::Commits;  // SLAVE, REPLICA
    if (first == "STOP")
        return ImplicitCommit::Commits;
    // A bare BEGIN has an empty second token and so opens a transaction.
    if (first == "BEGIN")  // BEGIN [WORK]; BEGIN NOT ATOMIC is a compound statement
        return second == "NOT" ? ImplicitCommit::None : ImplicitCommit::CommitsAndOpens;
    if (first == "LOCK")  // LOCK TABLE(S); the tables stay locked in the transaction that follows
        return second == "TABLE" || second == "TABLES" ? ImplicitCommit::LocksTables : ImplicitCommit::None;
    if (first == "UNLOCK")
        return second == "TABLE" || second == "TABLES" ? ImplicitCommit::UnlocksTables : ImplicitCommit::None;
    if (first != "SET")
        return ImplicitCommit::None;
    if (second == "PASSWORD")
        return ImplicitCommit::Commits;
    // SET [SESSION | LOCAL | @@[SESSION.]]autocommit = 1 | ON | TRUE
    std::string word = second;
    // @@SESSION.autocommit arrives as @, @, SESSION, ".", AUTOCOMMIT, and this drops all but the
    // last. GLOBAL is not passed over, so SET GLOBAL autocommit gives None. The empty token at the
    // end of the text stops the loop.
    while (word == "@" || word == "SESSION" || word == "LOCAL" || word == ".")
        word = tokens.Next();
    if (word != "AUTOCOMMIT")
        return ImplicitCommit::None;
    word = tokens.Next();
    // ":=" arrives as two tokens, so the colon is stepped over before the "=" test.
    if (word == ":")
        word = tokens.Next();
    if (word != "=")
        return ImplicitCommit::None;
    const std::string value = tokens.Next();
    if (value == "1" || value == "ON" || value == "TRUE")
        return ImplicitCommit::AutocommitOn;
    if (value == "0" || value == "OFF" || value == "FALSE")
        return ImplicitCommit::AutocommitOff;
    // Any other value, DEFAULT for example, reports no effect.
    return ImplicitCommit::None;
}

}  // namespace database
