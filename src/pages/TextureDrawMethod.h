// How a page's background picture is drawn: tiled, stretched over the page, or centred. Page files
// store the numbers.
#pragma once

namespace vtl {

enum class TTextureDrawMethod : int
{
    Tile = 0,
    Stretch = 1,
    Centre = 2
};

[[nodiscard]] constexpr int TextureDrawMethodCode(TTextureDrawMethod method)
{
    return static_cast<int>(method);
}

[[nodiscard]] constexpr bool IsTextureDrawMethodCode(int code)
{
    return code >= TextureDrawMethodCode(TTextureDrawMethod::Tile) &&
           code <= TextureDrawMethodCode(TTextureDrawMethod::Centre);
}

// The method a stored number (or a layout list's item) names; any other number gives the fallback.
[[nodiscard]] constexpr TTextureDrawMethod TextureDrawMethodFromCode(int code, TTextureDrawMethod fallback)
{
    return IsTextureDrawMethodCode(code) ? static_cast<TTextureDrawMethod>(code) : fallback;
}

} // namespace vtl
