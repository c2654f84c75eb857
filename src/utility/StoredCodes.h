// Codes the project and settings files store as numbers, with their names; the files keep the numbers.
#pragma once

#include <algorithm>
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

// The output format a show is designed for (the design format the settings store) and the project's
// output format: VCD, SVCD, DVD, widescreen DVD or the computer screen; None only as a design format.
enum class TOutputFormat : int
{
    None = -1,
    VCD = 0,
    SVCD = 1,
    DVD = 2,
    WidescreenDVD = 3,
    Screen = 4
};

// The five output formats in their stored order (None apart).
inline constexpr TOutputFormat OutputFormats[] = {TOutputFormat::VCD, TOutputFormat::SVCD, TOutputFormat::DVD,
                                                  TOutputFormat::WidescreenDVD, TOutputFormat::Screen};

[[nodiscard]] constexpr int OutputFormatCode(TOutputFormat format)
{
    return static_cast<int>(format);
}

[[nodiscard]] constexpr bool IsOutputFormatCode(int code)
{
    return code >= OutputFormatCode(TOutputFormat::None) && code <= OutputFormatCode(TOutputFormat::Screen);
}

// The format a stored code (-1 to 4) names; any other code gives the fallback.
[[nodiscard]] constexpr TOutputFormat OutputFormatFromCode(int code, TOutputFormat fallback)
{
    return IsOutputFormatCode(code) ? static_cast<TOutputFormat>(code) : fallback;
}

// The motion effect of a frame. The enum names the special ids; the named effects are ids 0 to 45
// (NamedMotionEffect) and a reveal effect is RevealBase + its transition id (RevealMotionEffect).
enum class TMotionEffectId : int
{
    None = -2,
    ProjectDefault = -1,
    Custom = 46,
    RevealBase = 9000
};

[[nodiscard]] constexpr int MotionEffectIdCode(TMotionEffectId id)
{
    return static_cast<int>(id);
}

[[nodiscard]] constexpr bool IsMotionEffectIdCode(int code)
{
    return (code >= MotionEffectIdCode(TMotionEffectId::None) &&
            code <= MotionEffectIdCode(TMotionEffectId::Custom)) ||
           code >= MotionEffectIdCode(TMotionEffectId::RevealBase);
}

// The effect a stored id names; an id that names none reads as the project default.
[[nodiscard]] constexpr TMotionEffectId MotionEffectIdFromCode(int code)
{
    return IsMotionEffectIdCode(code) ? static_cast<TMotionEffectId>(code) : TMotionEffectId::ProjectDefault;
}

// The named effect at an index 0 to 45.
[[nodiscard]] constexpr TMotionEffectId NamedMotionEffect(int index)
{
    return static_cast<TMotionEffectId>(index);
}

[[nodiscard]] constexpr bool IsNamedMotionEffect(TMotionEffectId id)
{
    return MotionEffectIdCode(id) >= 0 && id < TMotionEffectId::Custom;
}

[[nodiscard]] constexpr bool IsRevealMotionEffect(TMotionEffectId id)
{
    return id >= TMotionEffectId::RevealBase;
}

// The reveal effect of a transition id (0 and up).
[[nodiscard]] constexpr TMotionEffectId RevealMotionEffect(int transition)
{
    return static_cast<TMotionEffectId>(MotionEffectIdCode(TMotionEffectId::RevealBase) + transition);
}

// The transition id of a reveal effect.
[[nodiscard]] constexpr int RevealEffectTransition(TMotionEffectId id)
{
    return MotionEffectIdCode(id) - MotionEffectIdCode(TMotionEffectId::RevealBase);
}

// When an object of a title page or menu shows: before and after the page's reveal, only before it
// (gone from the finished page), or coming in with it.
enum class TRevealMode : int
{
    Both = 0,
    StartOnly = 1,
    EndOnly = 2
};

[[nodiscard]] constexpr int RevealModeCode(TRevealMode mode)
{
    return static_cast<int>(mode);
}

[[nodiscard]] constexpr bool IsRevealModeCode(int code)
{
    return code >= RevealModeCode(TRevealMode::Both) && code <= RevealModeCode(TRevealMode::EndOnly);
}

// The mode a stored code names; a code none of the three names gives the fallback.
[[nodiscard]] constexpr TRevealMode RevealModeFromCode(int code, TRevealMode fallback)
{
    return IsRevealModeCode(code) ? static_cast<TRevealMode>(code) : fallback;
}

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

// The caption type a stored code names; a code none of the five names reads as no captions.
[[nodiscard]] constexpr TCaptionType CaptionTypeFromCode(int code)
{
    return code >= CaptionTypeCode(TCaptionType::None) && code <= CaptionTypeCode(TCaptionType::Own)
               ? static_cast<TCaptionType>(code)
               : TCaptionType::None;
}

// The shadow under a caption's or a text's letters.
enum class TTextShadowStyle : int
{
    None = 0,
    DropShadow = 1,
    Outline = 2
};

[[nodiscard]] constexpr int TextShadowStyleCode(TTextShadowStyle style)
{
    return static_cast<int>(style);
}

// The style a stored code names; any other code (3 was written by older versions) draws no shadow.
[[nodiscard]] constexpr TTextShadowStyle TextShadowStyleFromCode(int code)
{
    return code == TextShadowStyleCode(TTextShadowStyle::DropShadow) ||
                   code == TextShadowStyleCode(TTextShadowStyle::Outline)
               ? static_cast<TTextShadowStyle>(code)
               : TTextShadowStyle::None;
}

// Where a caption or the logo stands in a frame: three places along the top, three along the bottom.
enum class TOverlayPosition : int
{
    TopLeft = 0,
    TopCentre = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCentre = 4,
    BottomRight = 5
};

enum class TOverlayColumn : int
{
    Left = 0,
    Centre = 1,
    Right = 2
};

[[nodiscard]] constexpr int OverlayPositionCode(TOverlayPosition position)
{
    return static_cast<int>(position);
}

// The position a stored code names, a code outside the six taken to the nearest end.
[[nodiscard]] constexpr TOverlayPosition OverlayPositionFromCode(int code)
{
    return static_cast<TOverlayPosition>(std::clamp(code, OverlayPositionCode(TOverlayPosition::TopLeft),
                                                    OverlayPositionCode(TOverlayPosition::BottomRight)));
}

[[nodiscard]] constexpr bool IsBottomPosition(TOverlayPosition position)
{
    return position >= TOverlayPosition::BottomLeft;
}

[[nodiscard]] constexpr TOverlayColumn PositionColumn(TOverlayPosition position)
{
    return static_cast<TOverlayColumn>(OverlayPositionCode(position) % 3);
}

// The fade from black at the start of a show and to black at its end.
enum class TShowFade : std::uint8_t
{
    None = 0,
    In = 1,
    Out = 2,
    Both = 3
};

[[nodiscard]] constexpr int ShowFadeCode(TShowFade fade)
{
    return static_cast<int>(fade);
}

// The fade a stored code names; a code none of the four names reads as no fade.
[[nodiscard]] constexpr TShowFade ShowFadeFromCode(int code)
{
    return code >= ShowFadeCode(TShowFade::None) && code <= ShowFadeCode(TShowFade::Both)
               ? static_cast<TShowFade>(code)
               : TShowFade::None;
}

[[nodiscard]] constexpr bool FadesIn(TShowFade fade)
{
    return fade == TShowFade::In || fade == TShowFade::Both;
}

[[nodiscard]] constexpr bool FadesOut(TShowFade fade)
{
    return fade == TShowFade::Out || fade == TShowFade::Both;
}

// How the frames of a show or the pictures offered for adding are sorted.
enum class TSortMethod : int
{
    FileName = 1,
    Folder = 2,
    EditDate = 3,
    Random = 6,
    PhotoDate = 7
};

[[nodiscard]] constexpr int SortMethodCode(TSortMethod method)
{
    return static_cast<int>(method);
}

// The method a stored code names; a code none of the five names sorts by file name.
[[nodiscard]] constexpr TSortMethod SortMethodFromCode(int code)
{
    switch (static_cast<TSortMethod>(code)) {
    case TSortMethod::FileName:
    case TSortMethod::Folder:
    case TSortMethod::EditDate:
    case TSortMethod::Random:
    case TSortMethod::PhotoDate:
        return static_cast<TSortMethod>(code);
    }
    return TSortMethod::FileName;
}

// How a show plays its music: each file once, looped until the show ends, or with the show stretched
// to the music's length.
enum class TMusicPlaybackMode : std::uint8_t
{
    PlayOnce = 0,
    Loop = 1,
    Stretch = 2,
};

[[nodiscard]] constexpr int MusicPlaybackCode(TMusicPlaybackMode mode)
{
    return static_cast<int>(mode);
}

// The playback a stored code names; a code none of the three names gives the fallback.
[[nodiscard]] constexpr TMusicPlaybackMode MusicPlaybackFromCode(int code, TMusicPlaybackMode fallback)
{
    return code >= MusicPlaybackCode(TMusicPlaybackMode::PlayOnce) &&
                   code <= MusicPlaybackCode(TMusicPlaybackMode::Stretch)
               ? static_cast<TMusicPlaybackMode>(code)
               : fallback;
}

} // namespace vtl
