/*
 * Decides which audio files need conversion, runs the conversion through an exchangeable
 * converter, and sorts transition type numbers into groups. ConvertAudioFileForOutput calls the
 * converter held in one shared slot, at first the media library's, and turns a failure or
 * exception into false with a reason. SetAudioConverter swaps the slot and returns the former
 * converter, so the caller can put it back.
 */
#include "editor/MainServices.h"

#include "platform/Mcl.h"
#include "utility/FileRoutine.h"

#include <QFileInfo>

namespace vtl {

namespace {

// The media conversion library's converter; 999 tells the end of the progress.
bool ConvertWithMediaLibrary(const QString &source, const QString &target, const TAudioProgress &progress)
{
    const int result = MclConvertAudioFile(source, target, [&progress](int percent) {
        if (progress)
            progress(percent);
    });
    // Sent after success and failure alike, so the caller can take down its progress display.
    if (progress)
        progress(999);
    return result == MCL_OK;
}

TAudioConverter &Converter()
{
    static TAudioConverter converter = ConvertWithMediaLibrary;
    return converter;
}

} // namespace

bool MusicNeedsConversion(const QString &file, bool convertWav)
{
    if (FileMatchesExtList(file, QStringLiteral("*.aiff;*.aif;*.aifc;*.m4a;*.wma;")) ||
        FileHasExt(file, QStringLiteral(".WMA")))
        return true;
    return convertWav && FileHasExt(file, QStringLiteral(".WAV"));
}

TAudioConverter SetAudioConverter(TAudioConverter converter)
{
    TAudioConverter previous = std::move(Converter());
    Converter() = std::move(converter);
    return previous;
}

bool ConvertAudioFileForOutput(const QString &source, const QString &target, const TAudioProgress &progress,
                               QString *error)
{
    QString reason;
    bool ok = false;
    // SetAudioConverter may have installed an empty converter, which must not be called.
    if (!Converter()) {
        reason = QStringLiteral("No audio converter is available");
    } else {
        try {
            ok = Converter()(source, target, progress);
            if (!ok)
                reason = QStringLiteral("%1 could not be converted").arg(QFileInfo(source).fileName());
        } catch (const std::exception &e) {
            reason = QString::fromUtf8(e.what());
        }
    }
    // After a success this clears the caller's text.
    if (error)
        *error = reason;
    return ok;
}

bool IsWordTransitionType(int type)
{
    return type >= 241 && type <= 249;
}

bool TransitionTypeHasAlternative(int type)
{
    if (type > 255)
        return false;
    static const int ranges[][2] = {{6, 6},     {8, 8},     {10, 10},   {12, 12},   {25, 26},
                                    {31, 34},   {85, 112},  {114, 114}, {119, 132}, {139, 140},
                                    {147, 150}, {165, 168}, {179, 180}, {184, 192}, {196, 196},
                                    {199, 202}, {207, 208}, {211, 211}, {214, 222}, {227, 248}};
    // Both ends of a pair belong to it: 26 lies in {25, 26} and has an alternative, 27 lies
    // between two pairs and has none.
    for (const auto &range : ranges) {
        if (type >= range[0] && type <= range[1])
            return true;
    }
    return false;
}

} // namespace vtl
