// The inside of one conversion handle of the media conversion library: its settings, its callbacks
// and the encoding run itself.
#pragma once

#include "platform/Mcl.h"
#include "platform/MclFormats.h"
#include "platform/MclStreams.h"
#include "platform/MclYuv420.h"

#include <QElapsedTimer>
#include <atomic>

namespace vtl {

// What a source callback handed over during one call.
class TMclSource
{
public:
    enum class TKind
    {
        None,
        Picture,
        File,
        Finished
    };

    TKind Kind = TKind::None;
    QImage Picture;
    double Rate = 0.0; // 0: one output frame
    QString FileName;
    bool KeyFrame = false; // the item's first output frame starts a GOP
};

class TMclConversion
{
public:
    TMclSettings Settings;
    TMclVideoSourceFunc VideoSource;
    TMclVideoFunc VideoFunc;
    TMclAudioSourceFunc AudioSource;
    TMclAudioFunc AudioFunc;
    TMclProgressFunc Progress;
    TMclErrorFunc ErrorFunc;
    bool TruncateAudio = true;
    TMclEncoding Encoding = TMclEncoding::OwnThread;
    int ExpectedFrames = 0; // 0: not known
    QString VideoFileName;
    QString AudioFileName;

    std::atomic<bool> AbortRequested{false};
    std::atomic<bool> Running{false};

    // Runs the whole conversion; 0 or an error number (the library's last error is set too).
    int Convert();
    double ElapsedSeconds() const;

private:
    QElapsedTimer FTimer;
    qint64 FLastElapsedMs = 0;
};

// The library's last error (shared with MclGetError / MclGetErrorStr).
void MclSetLastError(int Code, const QString &Text);
// The last error message FFmpeg itself logged, for more telling error texts.
QString MclLastFFmpegMessage();
// Writes a line into the library's log when one was started (extra lines only with MclLogExtra).
void MclLog(const QString &Line, bool Extra = false);
// Starts a new conversion's share of FFmpeg log lines.
void MclLogResetBudget();
// FFmpeg's messages go to the library's log from the first use on.
void MclInstallFFmpegLog();
// A name FFmpeg opens as a local file only (never as a protocol such as "http:" or "concat:").
QByteArray MclLocalFileUrl(const QString &FileName);

} // namespace vtl
