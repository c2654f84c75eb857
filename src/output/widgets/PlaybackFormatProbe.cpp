#include "output/widgets/PlaybackFormatProbe.h"

#include <QHash>
#include <QList>
#include <QMediaFormat>
#include <QMimeDatabase>
#include <QMimeType>

namespace vtl {

namespace {

// Files that are one sound stream: playable when the backend decodes their codec (the GStreamer
// backend lists such codecs, though not the files that hold them).
bool DecodesSoundStream(const QString &extension, QMediaFormat &formats)
{
    static const QHash<QString, QMediaFormat::AudioCodec> codecs{
        {QStringLiteral("mp3"), QMediaFormat::AudioCodec::MP3},
        {QStringLiteral("mp2"), QMediaFormat::AudioCodec::MP3},
        {QStringLiteral("wma"), QMediaFormat::AudioCodec::WMA},
        {QStringLiteral("aac"), QMediaFormat::AudioCodec::AAC},
        {QStringLiteral("m4a"), QMediaFormat::AudioCodec::AAC},
        {QStringLiteral("ac3"), QMediaFormat::AudioCodec::AC3},
        {QStringLiteral("ogg"), QMediaFormat::AudioCodec::Vorbis},
        {QStringLiteral("oga"), QMediaFormat::AudioCodec::Vorbis},
        {QStringLiteral("flac"), QMediaFormat::AudioCodec::FLAC},
        {QStringLiteral("opus"), QMediaFormat::AudioCodec::Opus},
    };
    const auto found = codecs.constFind(extension.toLower());
    return found != codecs.constEnd() &&
           formats.supportedAudioCodecs(QMediaFormat::Decode).contains(found.value());
}

} // namespace

TPlaybackSupport QtPlaybackSupport(const QString &extension, const QString &mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid())
        return TPlaybackSupport::NotPlayable;
    QMediaFormat formats; // supportedFileFormats is not const
    if (DecodesSoundStream(extension, formats))
        return TPlaybackSupport::Playable;
    for (const QMediaFormat::FileFormat format : formats.supportedFileFormats(QMediaFormat::Decode)) {
        const QMimeType decoded = QMediaFormat(format).mimeType();
        // The backend names one type of a family ("audio/x-wav" and "audio/vnd.wave" are one).
        if (decoded.isValid() && (type.inherits(decoded.name()) || decoded.inherits(type.name())))
            return TPlaybackSupport::Playable;
    }
    // Only sound and video can play at all. The GStreamer backend lists few of the containers it
    // plays (MP4 and Matroska are missing), so its silence about one is no answer.
    const QString media = type.name().section(u'/', 0, 0);
    if (media != QStringLiteral("audio") && media != QStringLiteral("video"))
        return TPlaybackSupport::NotPlayable;
    return TPlaybackSupport::Unknown;
}

TPlaybackFormatProbe InstallQtPlaybackFormatProbe()
{
    return SetPlaybackFormatProbe(&QtPlaybackSupport);
}

} // namespace vtl
