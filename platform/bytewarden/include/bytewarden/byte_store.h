/// @file The bytes behind a hex view: a file (held or paged) under a piece table, with undo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bytewarden {

class FileImage;

/// Owns the bytes of one document. A large file is never read whole: it is
/// paged from the open file on demand (small files are read into memory), and edits go
/// to an append-only buffer that a list of pieces stitches together. Every
/// edit is recorded as an undo step (several edits form one step between
/// BeginStep and EndStep). Not thread-safe; the hex window uses it on the
/// main thread only.
class ByteStore {
public:
    struct Options {
        std::uint64_t pageThreshold = 16u << 20;  ///< files of this size and more are paged, not held
        std::size_t searchChunk = 4u << 20;      ///< bytes read per step of a search
    };

    ByteStore();
    explicit ByteStore(const Options& options);
    ~ByteStore();
    ByteStore(const ByteStore&) = delete;
    ByteStore& operator=(const ByteStore&) = delete;

    /// Replace the content with the file at `path` (history cleared, not
    /// modified). On failure nothing changes and `error` says why.
    bool Load(const std::string& path, std::string* error = nullptr);
    /// Write the content to `path` through a temporary sibling and a rename;
    /// on failure the file at `path` is untouched. Success marks the content
    /// as saved.
    bool Save(const std::string& path, std::string* error = nullptr);
    /// Drop everything: empty content, no history.
    void Clear();

    std::uint64_t Length() const { return m_length; }
    /// Copy up to `count` bytes from `offset`; returns how many were copied.
    std::size_t Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const;
    std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t count) const;

    void Insert(std::uint64_t offset, const std::uint8_t* data, std::size_t count);
    /// Replace bytes from `offset`; bytes past the end are appended.
    void Overwrite(std::uint64_t offset, const std::uint8_t* data, std::size_t count);
    void Erase(std::uint64_t offset, std::uint64_t count);
    /// Remove `removeCount` bytes at `offset` and put `data` in their place.
    /// With `joinLastStep` the change becomes part of the newest undo step
    /// (the second digit typed into a byte joins the first).
    void Replace(std::uint64_t offset, std::uint64_t removeCount, const std::uint8_t* data, std::size_t count,
                 bool joinLastStep = false);

    /// Edits between BeginStep and the matching EndStep undo as one step.
    void BeginStep();
    void EndStep();

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    /// Undo or redo one step; the offset where it changed the content (the
    /// caret's natural place), or nothing when there was no step.
    std::optional<std::uint64_t> Undo();
    std::optional<std::uint64_t> Redo();

    /// True when the content differs from the last load or save (by history:
    /// undoing back to the saved state clears it).
    bool IsModified() const;

    /// First match starting at or after `from`.
    std::optional<std::uint64_t> FindForward(const std::vector<std::uint8_t>& pattern, std::uint64_t from,
                                             bool matchCase) const;
    /// Last match starting before `before`.
    std::optional<std::uint64_t> FindBackward(const std::vector<std::uint8_t>& pattern, std::uint64_t before,
                                              bool matchCase) const;

    /// Number of pieces (for tests and diagnostics).
    std::size_t PieceCount() const { return m_pieces.size(); }
    /// True when the loaded file is paged on demand rather than held in memory.
    bool IsPaged() const;

private:
    struct Piece {
        bool added = false;  ///< from the edit buffer, else from the file
        std::uint64_t start = 0;
        std::uint64_t length = 0;
    };
    struct Change {
        std::uint64_t offset = 0;
        std::vector<Piece> removed;
        std::vector<Piece> inserted;
    };
    struct Step {
        std::uint64_t id = 0;
        std::vector<Change> changes;
    };

    std::size_t SplitAt(std::uint64_t offset);
    std::vector<Piece> Splice(std::uint64_t offset, std::uint64_t removeCount, const std::vector<Piece>& insert);
    void Record(Change change, bool joinLastStep);
    std::size_t PieceIndexAt(std::uint64_t offset, std::uint64_t& pieceStart) const;
    void InvalidateStarts() { m_startsValid = false; }
    static std::uint64_t Total(const std::vector<Piece>& pieces);
    /// Overwrites the file in place under a flushed copy of its old bytes.
    bool SaveInPlace(const std::string& path, std::uint64_t oldSize, std::string* error);

    Options m_options;
    std::shared_ptr<FileImage> m_file;  ///< the loaded file's bytes (kept alive while pieces use them)
    std::vector<std::uint8_t> m_added;  ///< append-only edit buffer
    std::vector<Piece> m_pieces;
    std::uint64_t m_length = 0;
    mutable std::vector<std::uint64_t> m_starts;  ///< start offset of each piece, rebuilt after edits
    mutable bool m_startsValid = false;

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    Step m_open;             ///< the step being collected between BeginStep and EndStep
    int m_stepDepth = 0;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_savedId = 0;  ///< id of the top undo step at the last load or save (0: empty history)
};

}  // namespace bytewarden
