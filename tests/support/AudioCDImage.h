// A small audio CD image for the tests: a BIN file of raw 2352-byte sectors and its CUE sheet, with
// optionally a data track first (an enhanced CD) and audio tracks of generated tones.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <vector>

namespace vtl::test {

// The raw samples (16-bit little-endian stereo, 44.1 kHz) of a tone filling the sectors.
inline QByteArray ToneSectors(int sectors, double frequency)
{
    QByteArray data(sectors * 2352, '\0');
    auto *samples = reinterpret_cast<qint16 *>(data.data());
    const int frames = sectors * 588;
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * frequency * i / 44100.0));
        samples[2 * i] = qToLittleEndian(value);
        samples[2 * i + 1] = qToLittleEndian(qint16(-value));
    }
    return data;
}

// Writes folder/name.bin and folder/name.cue; gives the CUE file. The audio tracks' sector counts are
// given; dataSectors > 0 puts a data track of that many sectors first. tracks receives each audio
// track's samples.
inline QString WriteAudioCDImage(const QString &folder, const QString &name,
                                 const std::vector<int> &audioSectors, int dataSectors,
                                 std::vector<QByteArray> &tracks)
{
    QByteArray bin;
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\r\n").arg(name);
    int number = 1;
    int sector = 0;
    const auto index = [](int at) {
        return QStringLiteral("%1:%2:%3")
            .arg(at / 75 / 60, 2, 10, QLatin1Char('0'))
            .arg(at / 75 % 60, 2, 10, QLatin1Char('0'))
            .arg(at % 75, 2, 10, QLatin1Char('0'));
    };
    if (dataSectors > 0) {
        cue += QStringLiteral("  TRACK %1 MODE1/2352\r\n    INDEX 01 %2\r\n")
                   .arg(number++, 2, 10, QLatin1Char('0'))
                   .arg(index(sector));
        bin += QByteArray(dataSectors * 2352, '\0');
        sector += dataSectors;
    }
    tracks.clear();
    for (std::size_t i = 0; i < audioSectors.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 AUDIO\r\n    INDEX 01 %2\r\n")
                   .arg(number++, 2, 10, QLatin1Char('0'))
                   .arg(index(sector));
        tracks.push_back(ToneSectors(audioSectors[i], 440.0 * double(i + 1)));
        bin += tracks.back();
        sector += audioSectors[i];
    }
    QFile binFile(folder + QLatin1Char('/') + name + QStringLiteral(".bin"));
    if (binFile.open(QIODevice::WriteOnly))
        binFile.write(bin);
    const QString cueName = folder + QLatin1Char('/') + name + QStringLiteral(".cue");
    QFile cueFile(cueName);
    if (cueFile.open(QIODevice::WriteOnly))
        cueFile.write(cue.toLatin1());
    return cueName;
}

} // namespace vtl::test
