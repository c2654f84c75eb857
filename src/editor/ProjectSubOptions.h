// What the slideshow properties' three small dialogs decide without their windows: the logo's checks,
// the word-transition text with its display kind, and re-timing frames to the music.
#pragma once

#include <QString>

namespace vtl {

class TMainSession;

// ---- Word transitions ----

enum class TWordDisplay : int
{
    WholeWord = 0,
    EachLetter = 1, // "Each letter in sequence (where possible)"
};

struct TWordTransitionText
{
    QString Text;
    TWordDisplay Display = TWordDisplay::EachLetter;
};

// A text in double quotes is shown whole; any other text letter by letter.
[[nodiscard]] TWordTransitionText DecodeWordTransitionText(const QString &stored);
// The whole word in double quotes (an empty text stays empty); else the text as typed.
[[nodiscard]] QString EncodeWordTransitionText(const TWordTransitionText &text);

// ---- Logo ----

// The message that keeps the logo dialog open, or empty when the file may be used.
[[nodiscard]] QString CheckLogoFile(const QString &file);

// ---- Sync frames to music ----

struct TSyncFramesChoice
{
    bool AlignAll = true;     // the whole slideshow with the whole play list
    int LastFrame = 0;        // "Synchronize Frame:"
    bool KeepEarlier = false; // "Don't change times prior to:"
    int FirstFrame = 0;
};

// The choice remembered between runs: the whole slideshow, or the selected range.
[[nodiscard]] bool AlignAllFramesByDefault();
void RememberAlignChoice(bool alignAll);

// The message that keeps the sync dialog open (a start after the end), or empty.
[[nodiscard]] QString CheckSyncRange(const TSyncFramesChoice &choice);
// Re-times the frames as chosen: the whole show to total, or the range to end at selectedEnd.
void ApplySyncFrames(TMainSession &session, const TSyncFramesChoice &choice, double selectedEnd,
                     double total);

inline const QString NoFramesText = QStringLiteral("Your project does not contain any frames!");

} // namespace vtl
