// Audio CD images: a CUE sheet with a small BIN beside it (the library reads the BIN named after the
// sheet), its tracks listed through libcdio and the first audio track grabbed to a WAV.
#include "FuzzSupport.h"
#include "burning/AudioTracks.h"

#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Ten sectors of data.
    static const QByteArray bin(10 * 2352, '\x11');
    const QString binFile = vtl::fuzz::WriteScratch(QStringLiteral("input.bin"),
                                                    reinterpret_cast<const uint8_t *>(bin.constData()),
                                                    static_cast<size_t>(bin.size()));
    const QString cue = vtl::fuzz::WriteScratch(QStringLiteral("input.cue"), data, size);
    const vtl::TResult<std::vector<vtl::TsbTrack>> tracks = vtl::ReadDiscTracks(cue);
    if (!tracks)
        return 0;
    QString error;
    for (const vtl::TsbTrack &track : tracks.Value()) {
        (void)vtl::TrackItemText(track);
        if (!track.Audio)
            continue;
        const QString wav = QFileInfo(binFile).absolutePath() + QStringLiteral("/track.wav");
        (void)vtl::GrabAudioTrack(cue, track, wav, {}, QFileInfo(binFile).absolutePath(), error);
        QFile::remove(wav);
        break;
    }
    return 0;
}
