// Codes the project and settings files store as numbers, with their names; the files keep the numbers.
#pragma once

#include <cstdint>

namespace vtl {

// The TV format of a disc or video.
enum class TTVFormat : std::uint8_t
{
    NTSC = 0,
    PAL = 1,
    NTSCWide = 2,
    PALWide = 3
};

[[nodiscard]] constexpr int TVFormatCode(TTVFormat format)
{
    return static_cast<int>(format);
}

[[nodiscard]] constexpr bool IsTVFormatCode(int code)
{
    return code >= TVFormatCode(TTVFormat::NTSC) && code <= TVFormatCode(TTVFormat::PALWide);
}

// The format a stored code names; a code none of the four names gives the fallback.
[[nodiscard]] constexpr TTVFormat TVFormatFromCode(int code, TTVFormat fallback)
{
    return IsTVFormatCode(code) ? static_cast<TTVFormat>(code) : fallback;
}

// The format of a PAL or NTSC standard, widescreen or not.
[[nodiscard]] constexpr TTVFormat TVFormatOf(bool pal, bool wide)
{
    return wide ? (pal ? TTVFormat::PALWide : TTVFormat::NTSCWide) : (pal ? TTVFormat::PAL : TTVFormat::NTSC);
}

[[nodiscard]] constexpr bool IsPALFormat(TTVFormat format)
{
    return format == TTVFormat::PAL || format == TTVFormat::PALWide;
}

[[nodiscard]] constexpr bool IsWidescreenFormat(TTVFormat format)
{
    return format == TTVFormat::NTSCWide || format == TTVFormat::PALWide;
}

// The 4:3 format of the same standard.
[[nodiscard]] constexpr TTVFormat StandardAspectFormat(TTVFormat format)
{
    return TVFormatOf(IsPALFormat(format), false);
}

// The motion effect of a frame besides the named effects 0 to 45: none, the project's default, the
// custom rectangles, and the reveal effects from RevealBase on (RevealBase + transition id).
enum class TMotionEffectId : int
{
    None = -2,
    ProjectDefault = -1,
    Custom = 46,
    RevealBase = 9000
};

inline constexpr int MotionEffectIdNone = static_cast<int>(TMotionEffectId::None);
inline constexpr int MotionEffectIdDefault = static_cast<int>(TMotionEffectId::ProjectDefault);
inline constexpr int MotionEffectIdCustom = static_cast<int>(TMotionEffectId::Custom);
inline constexpr int MotionEffectIdReveal = static_cast<int>(TMotionEffectId::RevealBase);

// The frame captions of a show: none, the file name, the file date, one custom template for all,
// or each frame's own caption.
enum class TCaptionType : int
{
    None = 0,
    FileName = 1,
    FileDate = 2,
    Template = 3,
    Own = 4
};

[[nodiscard]] constexpr int CaptionTypeCode(TCaptionType type)
{
    return static_cast<int>(type);
}

// The fade from black at the start of a show and to black at its end.
enum class TShowFade : std::uint8_t
{
    None = 0,
    In = 1,
    Out = 2,
    Both = 3
};

[[nodiscard]] constexpr bool FadesIn(int fade)
{
    return fade == static_cast<int>(TShowFade::In) || fade == static_cast<int>(TShowFade::Both);
}

[[nodiscard]] constexpr bool FadesOut(int fade)
{
    return fade == static_cast<int>(TShowFade::Out) || fade == static_cast<int>(TShowFade::Both);
}

} // namespace vtl
