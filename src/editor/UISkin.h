// The skins of the main window as the setting "UISkin" keeps them, and the look of the frame grid that
// goes with each.
#pragma once

#include "utility/ThumbnailLayout.h"

namespace vtl {

enum class TUISkin : int
{
    None = 0,
    WindowsXP = 1,
    OfficeXP = 2, // the default look
    NativeXP = 3,
};

// A stored kind that names no skin is the default look.
[[nodiscard]] constexpr TUISkin UISkinOfKind(int kind)
{
    switch (kind) {
    case int(TUISkin::None):
        return TUISkin::None;
    case int(TUISkin::WindowsXP):
        return TUISkin::WindowsXP;
    case int(TUISkin::NativeXP):
        return TUISkin::NativeXP;
    default:
        return TUISkin::OfficeXP;
    }
}

// Without a skin the grid's cells are drawn as buttons; every skin draws them in the modern look.
[[nodiscard]] constexpr TThumbnailStyleType GridStyleOfSkin(TUISkin skin)
{
    return skin == TUISkin::None ? _tsButtons : _tsWindowsModern;
}

} // namespace vtl
