#include "output/widgets/PlaybackFormatProbe.h"

#include <QMediaFormat>
#include <QMimeDatabase>
#include <QMimeType>

namespace vtl {

TPlaybackSupport QtPlaybackSupport(const QString &, const QString &mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid())
        return TPlaybackSupport::NotPlayable;
    QMediaFormat formats; // supportedFileFormats is not const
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
