/// @file Message boxes that only inform, held back while a step runs.
#pragma once

namespace platform {

/// While one lives, boxes that only inform (no question) are held back and
/// shown, in order, when the last one goes: the messages of a document that
/// failed to open come after its window is gone. Main thread only.
class HeldMessageBoxes {
public:
    HeldMessageBoxes();
    ~HeldMessageBoxes();
    HeldMessageBoxes(const HeldMessageBoxes&) = delete;
    HeldMessageBoxes& operator=(const HeldMessageBoxes&) = delete;
};

}  // namespace platform
