/// @file The Tab order of a window's children, disabled ones included.
#pragma once

class wxWindow;

namespace platform {

/// Puts every shown child of `parent` that takes the keyboard focus into its
/// Tab order, in the children's order, whether enabled or not. wx builds the
/// order once, from the children enabled at that time, and does not take in
/// those enabled later: Tab then passed over them. Disabled children stay in
/// the order and are passed over while disabled. Call it after enabling or
/// disabling children.
void KeepDisabledChildrenInTabOrder(wxWindow& parent);

}  // namespace platform
