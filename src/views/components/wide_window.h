#pragma once

// From this width a window has the room of a desktop screen: columns side by side, dialogs in place
// of bottom sheets. Narrower windows keep the one-column layouts.
namespace wide_window {

inline constexpr int kMinWidth = 1000;

[[nodiscard]] constexpr bool isWide(int width) {
    return width >= kMinWidth;
}

}  // namespace wide_window
