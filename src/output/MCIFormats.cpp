/*
 * Answers what is known about a file type from three sources: a fixed table of extensions and
 * devices, Qt's MIME database, and a probe the playback layer installs. Extensions are first
 * brought to one bare lower-case form, which the table lookup, the MIME lookup and the probe all
 * rely on. CheckMCIExtension gathers the three answers into a text report.
 */
#include "output/MCIFormats.h"

#include <QMimeDatabase>
#include <QStringList>
#include <array>
#include <utility>

namespace vtl {

namespace {

// Kept inside a function so that it is built on first use, even when a caller installs its probe
// during static initialization.
TPlaybackFormatProbe &Probe()
{
    static TPlaybackFormatProbe probe;
    return probe;
}

// The extension without its dot, in lower case.
QString BareExtension(const QString &extension)
{
    QString ext = extension.trimmed();
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    return ext.toLower();
}

QString MimeTypeName(const QString &ext, QString *comment = nullptr)
{
    // The name is made up and matched by extension alone, so no file is opened. The database's
    // default type means it found nothing and counts as unknown.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    if (comment)
        *comment = type.comment();
    return type.name();
}

} // namespace

QString GetDefaultMCIDevice(const QString &extension)
{
    static const std::array<std::pair<const char *, const char *>, 4> devices = {{
        {"Sequencer", "*.mid;*.midi;*.rmi;"},
        {"WaveAudio", "*.wav;"},
        {"AVIVideo", "*.avi;"},
        {"MPEGVideo",
         "*.dat;*.mpg;*.mpa;*.mpv;*.mp4;*.mp4v;*.m1v;*.mp2;*.mp2v;*.mpv2;*.mpe;*.mpeg;*.mpm;*.au;*.mp3;"
         "*.wm;*.wma;*.wmv;*.asf;*.aac;*.aif;*.aiff;*.ivf;*.m4a;*.m4v;*.mov;"},
    }};
    const QString ext = BareExtension(extension);
    if (ext.isEmpty())
        return {};
    // The dot in front and the semicolon behind make the match whole: "mp" gives ".mp;", which is
    // not found in "*.mp3;". For that reason the last entry of a list needs its semicolon too.
    const QString item = u'.' + ext + u';';
    for (const auto &[device, list] : devices)
        if (QString::fromLatin1(list).contains(item, Qt::CaseInsensitive))
            return QString::fromLatin1(device);
    return {};
}

bool IsKnownMCIExtension(const QString &extension)
{
    return !GetDefaultMCIDevice(extension).isEmpty();
}

TPlaybackFormatProbe SetPlaybackFormatProbe(TPlaybackFormatProbe probe)
{
    // Hands back the probe it replaces, so a caller can put that one back later. An empty probe
    // switches the answers to Unknown.
    return std::exchange(Probe(), std::move(probe));
}

TPlaybackSupport GetPlaybackSupport(const QString &extension)
{
    const QString ext = BareExtension(extension);
    if (ext.isEmpty() || !Probe())
        return TPlaybackSupport::Unknown;
    return Probe()(ext, MimeTypeName(ext));
}

bool CheckMCIExtension(const QString &extension, QString &report)
{
    report.clear();
    const QString ext = BareExtension(extension);
    if (ext.isEmpty())
        return false;
    QString comment;
    const QString mime = MimeTypeName(ext, &comment);
    const QString device = GetDefaultMCIDevice(ext);
    const TPlaybackSupport support = GetPlaybackSupport(ext);

    QStringList lines;
    lines << QStringLiteral("Results for ") + ext.toUpper() + QStringLiteral(" Format Check:") << QString();
    lines << QStringLiteral("File Type:  ") +
                 (mime.isEmpty() ? QStringLiteral("Not a known file type")
                                 : (comment.isEmpty() ? mime : mime + QStringLiteral(" (") + comment + u')'));
    lines << QStringLiteral("MCI Device:  ") +
                 (device.isEmpty() ? QStringLiteral("Not a known MCI extension") : device);
    switch (support) {
    case TPlaybackSupport::Playable:
        lines << QStringLiteral("Playback:  The media player can open this format");
        break;
    case TPlaybackSupport::NotPlayable:
        lines << QStringLiteral("Playback:  The media player cannot open this format");
        break;
    case TPlaybackSupport::Unknown:
        lines << QStringLiteral("Playback:  Not checked");
        break;
    }
    lines << QString();
    // The player's answer outranks the table: an extension without a device can still be reported
    // as playable. The table decides the closing line only when the support is Unknown.
    if (support == TPlaybackSupport::Playable)
        lines << QStringLiteral("This format can be played!");
    else if (support == TPlaybackSupport::NotPlayable)
        lines << QStringLiteral(
            "This format cannot be played.  Installing the GStreamer plug-ins for it "
            "(gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav) may help.");
    else if (device.isEmpty())
        lines << QStringLiteral("This is not a known MCI format");
    else
        lines << QStringLiteral("The media player was not asked about this format");
    report = lines.join(QStringLiteral("\r\n"));
    return false;
}

} // namespace vtl
