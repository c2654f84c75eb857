// VanteloDemo: writes a demo project of eight generated pictures and a 30 second tone, with cross
// fades and pan and zoom, into $XDG_DATA_HOME/vantelo/Demo (or the folder given), and prints the
// path of the project file. Needs no display.
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "platform/ProgramProcess.h"
#include "utility/CreateWav.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

using namespace vtl;

// Sets the size of DemoFrames: with more entries there the code does not compile, with fewer the
// rest are zeroed and draw as untitled black pictures.
constexpr int PictureCount = 8;
constexpr int ToneSeconds = 30;
constexpr int SampleRate = 44100;
// Goes into each frame's record and into the project's default delay, so both agree.
constexpr int FrameSeconds = 4;
constexpr int CrossFadeTransition = 0; // transition id 0 is "Cross Fade"

struct TDemoFrame
{
    const char *Title;
    QRgb From;
    QRgb To;
    // Each id used here also stands in the MotionEffects list that MakeDemo writes; change the two
    // together.
    int MotionEffect; // a named pan and zoom effect
};

// Pans from corner to corner and zooms in and out (ids of the named effects 0..45).
constexpr std::array<TDemoFrame, PictureCount> DemoFrames = {{
    {"Sunrise", qRgb(255, 183, 77), qRgb(229, 57, 53), 0},
    {"Meadow", qRgb(174, 213, 129), qRgb(27, 94, 32), 20},
    {"Lake", qRgb(129, 212, 250), qRgb(1, 87, 155), 3},
    {"Forest", qRgb(165, 214, 167), qRgb(46, 125, 50), 25},
    {"Mountains", qRgb(176, 190, 197), qRgb(55, 71, 79), 12},
    {"Harbour", qRgb(128, 222, 234), qRgb(0, 96, 100), 18},
    {"Sunset", qRgb(255, 204, 128), qRgb(136, 14, 79), 27},
    {"Night", qRgb(121, 134, 203), qRgb(26, 35, 126), 15},
}};

// Draws the picture from its number and table entry alone, with no random source. The number n
// counts from 1; it is printed large and also shifts the circles, so that each picture has its own
// pattern.
QImage MakePicture(int n, const TDemoFrame &frame)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, image.width(), image.height());
    sky.setColorAt(0, QColor(frame.From));
    sky.setColorAt(1, QColor(frame.To));
    painter.fillRect(image.rect(), sky);
    // Circles that make the motion visible.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        // The remainders keep centres inside the picture and radii between 40 and 129. For n = 1
        // and i = 1, x is 211 + 97 = 308, y is 137 + 53 = 190 and r is 40 + 40 = 80.
        const int x = (i * 211 + n * 97) % image.width();
        const int y = (i * 137 + n * 53) % image.height();
        const int r = 40 + (i * 29 + n * 11) % 90;
        painter.setBrush(QColor(255, 255, 255, 40 + (i * 13) % 60));
        painter.drawEllipse(QPoint(x, y), r, r);
    }
    painter.setPen(QColor(255, 255, 255));
    QFont big(QStringLiteral("DejaVu Sans"));
    // Pixel sizes keep the layout independent of the screen's dots per inch.
    big.setPixelSize(260);
    big.setBold(true);
    painter.setFont(big);
    // Moving top and bottom alike lifts the centre by 80, to 280 of 720.
    painter.drawText(image.rect().adjusted(0, -80, 0, -80), Qt::AlignCenter, QString::number(n));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(72);
    painter.setFont(title);
    // Only the top moves here, so the title centres between 300 and 720, at 510, below the number.
    painter.drawText(image.rect().adjusted(0, 300, 0, 0), Qt::AlignCenter, QString::fromLatin1(frame.Title));
    return image;
}

// 16-bit mono PCM: a soft A major chord that fades in and out over the whole length.
QByteArray MakeTone()
{
    const int samples = ToneSeconds * SampleRate;
    QByteArray wav = MakeWavHeader(1, 16, SampleRate);
    const qsizetype headerSize = wav.size();
    // The new bytes are uninitialised until the loop below has written two for each sample.
    wav.resize(headerSize + qsizetype(samples) * 2);
    constexpr std::array<double, 3> Notes = {220.0, 277.18, 329.63};
    const double fade = 1.5 * SampleRate;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / SampleRate;
        double value = 0;
        for (double f : Notes)
            value += std::sin(2 * std::numbers::pi * f * t);
        // Rises from 0 to 1 over the first 1.5 seconds (66150 samples) and falls back over the
        // last 1.5, so the tone neither starts nor stops with a click. At i = 33075 it is 0.5.
        const double envelope = std::min({1.0, i / fade, (samples - i) / fade});
        // Dividing by the number of notes keeps the sum within -1 to 1. The factor 0.3 then limits
        // a sample to about 9830, well inside 16 bits, so the cast cannot overflow.
        const auto sample = static_cast<qint16>(std::lround(value / Notes.size() * 0.3 * envelope * 32767));
        qToLittleEndian(sample, wav.data() + headerSize + qsizetype(i) * 2);
    }
    // The header leaves the sizes open for a recording; this file is complete.
    const auto dataSize = static_cast<quint32>(samples * 2);
    // A RIFF size counts the file without its first 8 bytes: 36 for the rest of a 44 byte header,
    // plus the data. For 1323000 samples that is 2646036 here and 2646000 at offset 40. A header
    // of another length would need other offsets.
    qToLittleEndian(quint32(36) + dataSize, wav.data() + 4);
    qToLittleEndian(dataSize, wav.data() + 40);
    return wav;
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit. After a failed
    // open or a short write commit is not reached, and an existing file at the path stays as it
    // was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// One character per id, "1" for the ids given.
QString AllowedString(int count, std::initializer_list<int> ids)
{
    // AllowedString(5, {0, 3}) gives "10010". Each id has to lie between 0 and count - 1, as it is
    // used as an index unchecked.
    QString allowed(count, u'0');
    for (int id : ids)
        allowed[id] = u'1';
    return allowed;
}

// Writes the pictures, then the tone and last the project file that names them, so a new project
// file is only written once its media are saved. The first failure is reported to err and returns
// 1; files written before it stay in the folder.
int MakeDemo(const QString &folder, QTextStream &out, QTextStream &err)
{
    if (!QDir().mkpath(folder)) {
        err << "VanteloDemo: cannot create " << folder << Qt::endl;
        return 1;
    }
    const QDir dir(folder);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    for (int n = 1; n <= PictureCount; ++n) {
        const TDemoFrame &demo = DemoFrames[n - 1];
        const QString file = dir.absoluteFilePath(QStringLiteral("Picture%1.jpg").arg(n));
        if (!MakePicture(n, demo).save(file, "JPG", 90)) {
            err << "VanteloDemo: cannot write " << file << Qt::endl;
            return 1;
        }
        // The list entry and the record below are given the same absolute path; keep them
        // identical.
        contents.Frames << file;
        frames.AddFileRecord(file,
                             MakeFileRecord(file, QString::fromLatin1(demo.Title), FrameSeconds,
                                            MakeFrameMotionEffect(demo.MotionEffect, {}, {}, 0),
                                            MakeFrameTransition(CrossFadeTransition, 1, false), {}, {}));
    }
    const QString tone = dir.absoluteFilePath(QStringLiteral("Tone.wav"));
    if (!WriteFile(tone, MakeTone())) {
        err << "VanteloDemo: cannot write " << tone << Qt::endl;
        return 1;
    }
    contents.Music << tone;

    TVtlProject &project = contents.Project;
    // The defaults come first, because the assignments below replace some of them.
    SetDefaultProjectSettings(project);
    project.Title = QStringLiteral("Demo");
    project.DefaultDelay = FrameSeconds;
    project.Transitions = AllowedString(TransitionCount, {CrossFadeTransition});
    project.TransitionDuration = 1;
    project.MotionEffects = AllowedString(MotionEffectCount, {0, 3, 12, 15, 18, 20, 25, 27});
    project.MusicPlayback = TMusicPlaybackMode::PlayOnce;
    project.Background = MakeBackground(0, 0, QString());

    const QString projectFile = dir.absoluteFilePath(QStringLiteral("Demo.vtl"));
    // Saving reports failure by an exception, which is turned into the same message and exit code
    // as the other failures.
    try {
        SaveVtlProjectFile(projectFile, contents, frames, nullptr);
    } catch (const std::exception &e) {
        err << "VanteloDemo: cannot write " << projectFile << ": " << e.what() << Qt::endl;
        return 1;
    }
    // The path goes to standard output and errors go to standard error, so a script can read the
    // path by itself.
    out << projectFile << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    SetUpProgramProcess();
    // Pictures are drawn without a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the variable above must be set
    // before it.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments().mid(1);
    // Refusing a leading dash keeps a mistyped option from becoming a folder name.
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(u'-'))) {
        err << "usage: VanteloDemo [folder]   (default: $XDG_DATA_HOME/vantelo/Demo)" << Qt::endl;
        return 2;
    }
    const QString folder =
        args.isEmpty() ? IncludeTrailingSlash(GetLocalAppDataFolder()) + QStringLiteral("vantelo/Demo")
                       : QDir(args[0]).absolutePath();
    return MakeDemo(folder, out, err);
}
