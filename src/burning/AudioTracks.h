// Audio CD tracks: the drives and disc images to read them from, the table of contents of a disc
// (read on a worker thread), and grabbing one track to a WAV file, converted to MP3 on request. Over
// libcdio; real drives read through cdio-paranoia.
#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace vtl {

struct TsbTrack
{
    int Number = 0; // the track's own number in the table of contents
    bool Audio = false;
    std::int32_t StartLsn = 0;
    std::int32_t EndLsn = 0; // the first sector after the track
    std::int64_t TrackSizeInLB = 0;
    std::int64_t TrackSizeInBytes = 0;
    double TrackSizeInTime = 0; // seconds
    QString ShortStrInfo;
    QString StrInfo;
};

// The CD drives of the computer, then the disc images named in the configured drive addresses
// (entries ending in ".cue", with or without "stdio:").
[[nodiscard]] QStringList FindAudioCDSources();
// The name a source is listed by: the drive's vendor and product, or the image's file name.
[[nodiscard]] QString AudioCDSourceName(const QString &source);

// Reads the table of contents of the disc or image on a worker thread while the caller processes
// events, or the reason it cannot be read. An empty list means no tracks.
[[nodiscard]] TResult<std::vector<TsbTrack>> ReadDiscTracks(const QString &source);

// "Track 3 (04:12)".
[[nodiscard]] QString TrackItemText(const TsbTrack &track);

// The file name the typed track name becomes: trimmed, every character a file name cannot hold (path
// separators included) as "_", no ".." and no leading dot; "Track" when nothing is left.
[[nodiscard]] QString SafeTrackFileName(const QString &typed);

// True while a grab reads a track that is converted afterwards.
[[nodiscard]] bool GrabWithConversion();

// Reads the track into the target: a WAV file (16-bit stereo 44.1 kHz, every sample of the track), or
// for any other extension a WAV in the work folder converted to the target and then deleted. Progress
// gets percents (the read as the first half when converting) and 999 at the end. On failure, and when
// cancelled returns true on the way, the target and the work file are deleted and the reason is given.
[[nodiscard]] bool GrabAudioTrack(const QString &source, const TsbTrack &track, const QString &target,
                                  const std::function<void(int)> &progress, const QString &workFolder,
                                  QString &error, const std::function<bool()> &cancelled = {});
// The reason of a grab the user cancelled.
inline const QString GrabCancelledText = QStringLiteral("The grab was cancelled");

} // namespace vtl
