/// @file At start-up: contents kept by saves that were killed while they
/// overwrote a file in place are offered back to the user.
#pragma once

class wxWindow;

namespace app {

/// String ids of the offer and of a failed restore.
inline constexpr int kLeftoverCopyOfferId = 6993;
inline constexpr int kLeftoverCopyRestoreFailedId = 6994;

/// For every complete copy left by a writer no longer running: asks whether
/// to put it back into its file (Yes), drop it (No) or keep asking (Cancel).
/// A copy is never deleted without the user's answer. Returns how many were
/// offered.
int OfferLeftoverCopies(wxWindow* parent);

}  // namespace app
