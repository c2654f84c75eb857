#include "editor/PresentationImport.h"

#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/SessionProgress.h"
#include "model/StoredTimes.h"
#include "platform/OutsideFile.h"
#include "platform/PdfPages.h"
#include "platform/TextEncoding.h"
#include "platform/ZipArchive.h"
#include "render/TransitionEffects.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace vtl {

namespace {

constexpr int NoTransition = -2;
constexpr int RandomTransition = -1;

int Id(TIETransitionType type)
{
    return static_cast<int>(type) - 1;
}

const QHash<int, int> &EntryEffectTable()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        const auto add = [&t](std::initializer_list<int> codes, TIETransitionType type) {
            for (int code : codes)
                t.insert(code, Id(type));
        };
        add({769, 2305}, iettHorizontalBlinds);
        add({770, 2306}, iettVerticalBlinds);
        add({1025}, iettUnevenBlindsFromLeft);
        add({1026}, iettUnevenBlindsFromRight);
        add({1281, 3331, 3339, 3343}, iettSlideInFromRight);
        add({1282, 3332, 3338, 3344}, iettSlideInFromBottom);
        add({1283, 3329, 3337, 3341}, iettSlideInFromLeft);
        add({1284, 3330, 3340, 3342}, iettSlideInFromTop);
        add({1285, 3336}, iettFromBottomRight);
        add({1286, 3335}, iettFromBottomLeft);
        add({1287, 3334}, iettFromUpRight);
        add({1288, 3333}, iettFromUpLeft);
        add({1537}, iettRandomBoxes);
        add({1793}, iettFadeOutIn);
        add({2049, 2817}, iettRightLeft1);
        add({2050, 2818}, iettDownUp1);
        add({2051, 2819}, iettLeftRight1);
        add({2052, 2820}, iettUpDown1);
        add({2053}, iettWipeFromBottomRight);
        add({2054}, iettWipeFromBottomLeft);
        add({2055}, iettWipeFromTopRight);
        add({2056}, iettWipeFromTopLeft);
        add({2561, 2565}, iettShreddedFromBottomAndRight);
        add({2562, 2566}, iettShreddedFromBottomAndLeft);
        add({2563, 2567}, iettShreddedFromTopAndRight);
        add({2564, 2568}, iettShreddedFromTopAndLeft);
        add({3073}, iettCenter1);
        add({3074}, iettCenter2);
        add({3345, 3346, 3349}, iettCenterZoom1);
        add({3347, 3348}, iettCenterZoom2);
        add({3350, 3353}, iettExpandFromBottom);
        add({3351}, iettExpandOutFromVerticalCenter);
        add({3352}, iettExpandFromRight);
        add({3354}, iettExpandFromLeft);
        add({3355}, iettExpandFromTop);
        add({3357}, iettRotationalStar);
        add({3585, 3586}, iettWipeFromHorizon);
        add({3587}, iettWipeOutFromVerticalCenter);
        add({3588}, iettWipeInFromSides);
        add({3844}, iettFadeIn);
        add({3845}, iettCircularWipeFromCenter);
        add({3847}, iettBarsFromBothSides);
        add({3848}, iettBarsFromTopAndBottom);
        add({3849}, iettCrossDissolve);
        add({3850}, iettRotationalRectangle);
        add({3851}, iettQuartersSlideInToCenter);
        add({3852}, iettMoveUpDown1);
        add({3853}, iettMoveRightLeft1);
        add({3854}, iettMoveLeftRight1);
        add({3855}, iettMoveDownUp1);
        add({3856, 3857, 3858}, iettSweepClockwise);
        add({3859, 3860, 3861}, iettStarburstClockwiseFromCenter);
        return t;
    }();
    return table;
}

// An attribute by its local name, whatever its namespace prefix ("r:embed", "p14:dur").
QString LocalAttribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}

// The eight directions of the package in the order the codes of a family count them.
int DirectionIndex(const QString &direction, const QStringList &order)
{
    const qsizetype i = order.indexOf(direction);
    return i < 0 ? 0 : static_cast<int>(i);
}

// A package part's path from a relationship target, relative to the part's folder; "" when it would
// leave the package.
QString ResolveTarget(const QString &partFolder, const QString &target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : partFolder + target;
    path = QDir::cleanPath(path);
    if (path.startsWith(QLatin1String("..")) || path.startsWith(QLatin1Char('/')))
        return {};
    return path;
}

// The relationships of a part: id to resolved target.
QHash<QString, QString> ReadRelationships(const TZipArchive &zip, const QString &part)
{
    QHash<QString, QString> result;
    const QFileInfo info(part);
    const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    QByteArray xml;
    if (!zip.Read(folder + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels"), xml,
                  4 << 20))
        return result;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
            const auto a = r.attributes();
            if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
                result.insert(a.value(QLatin1String("Id")).toString(),
                              ResolveTarget(folder, a.value(QLatin1String("Target")).toString()));
        }
    }
    return result;
}

// The most slide XML the package reader inflates in all: far above the slides of any real presentation,
// so that a small package naming huge parts again and again cannot take minutes or gigabytes.
constexpr qint64 MaxPackageXmlBytes = qint64(64) << 20;
// Slide ids read from one package: far above any real presentation.
constexpr std::size_t MaxPackageSlides = 10000;
// A slide has a transition sound and a few placed on it (a narration, sounds of its animations); this
// many distinct ones are kept at most.
constexpr int MaxSlideSounds = 16;
// The namespace of the package's relationship ids ("r:embed", "r:link").
const QLatin1String
    RelationshipsNamespace("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString SoundFileMask = QStringLiteral("*.wav;*.mp3;");

// Reads a slide's transition and the sounds it names into facts; budget is the XML still allowed and shrinks
// by what is read.
void ReadSlide(const TZipArchive &zip, const QString &part, TSlideFacts &slide, qint64 &budget)
{
    QByteArray xml;
    if (budget <= 0 || !zip.Read(part, xml, std::min<qint64>(16 << 20, budget)))
        return;
    budget -= xml.size();
    const QHash<QString, QString> rels = ReadRelationships(zip, part);
    QXmlStreamReader r(xml);
    int transitionDepth = 0;
    bool haveTransition = false;
    bool inTransition = false;
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            const QStringView name = r.name();
            const auto a = r.attributes();
            // Every sound file of the package the slide names: its transition's, and those placed on it
            // (a recorded narration, a sound played with an animation), in the order they come.
            for (const QXmlStreamAttribute &attribute : a) {
                if (attribute.namespaceUri() != RelationshipsNamespace ||
                    (attribute.name() != QLatin1String("embed") && attribute.name() != QLatin1String("link")))
                    continue;
                const QString media = rels.value(attribute.value().toString());
                if (!media.isEmpty() && slide.Sounds.size() < MaxSlideSounds &&
                    FileMatchesExtList(media, SoundFileMask) && !slide.Sounds.contains(media) &&
                    zip.Contains(media))
                    slide.Sounds << media;
            }
            if (name == QLatin1String("transition") && !haveTransition) {
                // The first transition counts: a fallback copy for older readers follows it.
                haveTransition = true;
                inTransition = true;
                transitionDepth = depth;
                bool ok = false;
                const double advance = a.value(QLatin1String("advTm")).toDouble(&ok);
                slide.AdvanceTime = ok ? SecondsOfStoredMs(advance, MaxFrameDisplaySeconds) : 0;
                const double duration = LocalAttribute(a, QLatin1String("dur")).toDouble(&ok);
                const QStringView speed = a.value(QLatin1String("spd"));
                slide.SpeedMs = ok && !std::isnan(duration)
                                    ? std::min(duration, MaxTransitionSeconds * 1000.0)
                                : speed == QLatin1String("slow") ? 1000
                                : speed == QLatin1String("med")  ? 750
                                                                 : 500;
            } else if (inTransition && depth == transitionDepth + 1 && name != QLatin1String("sndAc") &&
                       name != QLatin1String("extLst")) {
                slide.EntryEffect = TransitionElementToEntryEffect(
                    name.toString(), a.value(QLatin1String("dir")).toString(),
                    a.value(QLatin1String("orient")).toString(),
                    a.value(QLatin1String("thruBlk")) == QLatin1String("1") ||
                        a.value(QLatin1String("thruBlk")) == QLatin1String("true"));
            }
        } else if (r.isEndElement()) {
            if (inTransition && depth == transitionDepth)
                inTransition = false;
            --depth;
        }
    }
}

QString OfficeProgram(const TOfficeConversion &office)
{
    if (!office.Program.isEmpty())
        return office.Program;
    const QString fromEnvironment = qEnvironmentVariable("VTL_SOFFICE");
    return fromEnvironment.isEmpty() ? QStringLiteral("soffice") : fromEnvironment;
}

// The settings of the throw-away profile: no macro ever runs, no first-start dialogs.
const char *const PrivateProfileSettings =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";

// A size in MB rounded up to a tenth: a size just over a limit of whole MB shows as over it.
QString MegabytesRoundedUp(qint64 bytes)
{
    constexpr double Megabyte = 1024.0 * 1024.0;
    QString number = QString::number(std::ceil(static_cast<double>(bytes) * 10.0 / Megabyte) / 10.0, 'f', 1);
    if (number.endsWith(QLatin1String(".0")))
        number.chop(2);
    return number + QStringLiteral(" MB");
}

const QString ImportPresentationCaption = QStringLiteral("Importing Presentation");
// The progress texts of the page steps, with the page's number and the number of pages.
const QString RenderingSlideText = QStringLiteral("Rendering slide %1 of %2...");
const QString AddingSlideText = QStringLiteral("Adding slide %1 of %2 to the slideshow...");

// The first free "SlideNN.png" in folder (two digits at least, no separator).
QString NextSlideName(const QString &folder)
{
    for (int n = 1; n <= MaxUniqueNameNumber; ++n) {
        const QString name =
            IncludeTrailingSlash(folder) + QStringLiteral("Slide%1.png").arg(n, 2, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

} // namespace

int PowerPointEntryEffectToTransition(int entryEffect)
{
    if (entryEffect == 0 || entryEffect == 257 || entryEffect == 258)
        return NoTransition;
    return EntryEffectTable().value(entryEffect, RandomTransition);
}

int TransitionElementToEntryEffect(const QString &element, const QString &direction,
                                   const QString &orientation, bool throughBlack)
{
    const QStringList sides{QStringLiteral("l"),  QStringLiteral("u"),  QStringLiteral("r"),
                            QStringLiteral("d"),  QStringLiteral("lu"), QStringLiteral("ru"),
                            QStringLiteral("ld"), QStringLiteral("rd")};
    const bool vertical = direction == QLatin1String("vert") || orientation == QLatin1String("vert");
    if (element == QLatin1String("fade"))
        return throughBlack ? 1793 : 3849;
    if (element == QLatin1String("cut"))
        return throughBlack ? 258 : 257;
    if (element == QLatin1String("blinds"))
        return vertical ? 770 : 769;
    if (element == QLatin1String("checker"))
        return vertical ? 1026 : 1025;
    if (element == QLatin1String("randomBar"))
        return vertical ? 2306 : 2305;
    if (element == QLatin1String("comb"))
        return vertical ? 3848 : 3847;
    if (element == QLatin1String("cover"))
        return 1281 + DirectionIndex(direction, sides);
    if (element == QLatin1String("pull"))
        return 2049 + DirectionIndex(direction, sides);
    if (element == QLatin1String("wipe"))
        return 2817 + std::min(DirectionIndex(direction, sides), 3);
    if (element == QLatin1String("strips"))
        return 2561 +
               std::max(0, DirectionIndex(direction.isEmpty() ? QStringLiteral("lu") : direction, sides) - 4);
    if (element == QLatin1String("push")) {
        const QStringList order{QStringLiteral("d"), QStringLiteral("l"), QStringLiteral("r"),
                                QStringLiteral("u")};
        return 3852 + DirectionIndex(direction.isEmpty() ? QStringLiteral("l") : direction, order);
    }
    if (element == QLatin1String("split")) {
        const bool in = direction == QLatin1String("in");
        return vertical ? (in ? 3588 : 3587) : (in ? 3586 : 3585);
    }
    if (element == QLatin1String("dissolve"))
        return 1537;
    if (element == QLatin1String("zoom"))
        return 3345;
    if (element == QLatin1String("circle"))
        return 3845;
    if (element == QLatin1String("newsflash"))
        return 3850;
    if (element == QLatin1String("plus"))
        return 3851;
    if (element == QLatin1String("wedge"))
        return 3856;
    if (element == QLatin1String("wheel"))
        return 3857;
    return -1;
}

bool ReadPresentationPackage(const QString &fileName, TPresentationFacts &facts, QString &error)
{
    facts = {};
    TZipArchive zip;
    if (!zip.Open(fileName, error))
        return false;
    // The refusal names the size and the limit it is over.
    if (const qint64 unpacked = zip.UnpackedSize(); unpacked > MaxPresentationUnpackedBytes) {
        error =
            QStringLiteral("The presentation unpacks to %1, more than can be converted (at most %2 in all).")
                .arg(MegabytesRoundedUp(unpacked), MegabytesRoundedUp(MaxPresentationUnpackedBytes));
        return false;
    }
    if (const qint64 part = zip.LargestEntrySize(QStringLiteral(".xml"));
        part > MaxPresentationXmlPartBytes) {
        error =
            QStringLiteral("A slide of the presentation unpacks to %1, more than can be converted (at most "
                           "%2 for one slide).")
                .arg(MegabytesRoundedUp(part), MegabytesRoundedUp(MaxPresentationXmlPartBytes));
        return false;
    }
    QByteArray xml;
    if (!zip.Read(QStringLiteral("ppt/presentation.xml"), xml, 16 << 20)) {
        error = QStringLiteral("Not a presentation package");
        return false;
    }
    const QHash<QString, QString> rels = ReadRelationships(zip, QStringLiteral("ppt/presentation.xml"));
    // Each slide part is read once, however many slide ids name it.
    QHash<QString, TSlideFacts> read;
    qint64 budget = MaxPackageXmlBytes;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sldId") &&
            facts.Slides.size() < MaxPackageSlides) {
            // The relationship id is the attribute "id" of the relationships namespace.
            QString id;
            for (const QXmlStreamAttribute &a : r.attributes())
                if (a.name() == QLatin1String("id") && a.qualifiedName() != QLatin1String("id"))
                    id = a.value().toString();
            TSlideFacts slide;
            const QString part = rels.value(id);
            if (const auto known = read.constFind(part); known != read.cend()) {
                slide = *known;
            } else if (!part.isEmpty()) {
                ReadSlide(zip, part, slide, budget);
                read.insert(part, slide);
            }
            facts.Slides.push_back(slide);
        }
    }
    if (zip.Read(QStringLiteral("ppt/presProps.xml"), xml, 4 << 20)) {
        QXmlStreamReader p(xml);
        while (!p.atEnd()) {
            p.readNext();
            if (p.isStartElement() && p.name() == QLatin1String("showPr")) {
                const QStringView loop = p.attributes().value(QLatin1String("loop"));
                facts.Loop = loop == QLatin1String("1") || loop == QLatin1String("true");
            }
        }
    }
    return true;
}

TVtlFileRecord SlideFrameRecord(const TSlideFacts &slide, int defaultDelay, int transitionDuration)
{
    TVtlFileRecord record;
    ClearFileRecord(record);
    record.DisplayTime = slide.AdvanceTime < 1 || slide.AdvanceTime == defaultDelay ? -1 : slide.AdvanceTime;
    record.MotionEffect.SetEffectID(TMotionEffectId::None);
    record.Transition.Effect = PowerPointEntryEffectToTransition(slide.EntryEffect);
    const int seconds = slide.SpeedMs < 0 ? -1 : static_cast<int>(Round(slide.SpeedMs / 1000.0));
    record.Transition.Time = seconds < 1 || seconds == transitionDuration ? -1 : seconds;
    record.Transition.ShowAlternative = false;
    return record;
}

bool ConvertToPdf(const QString &document, const QString &outFolder, const TOfficeConversion &office,
                  QString &pdf, QString &error)
{
    // Every slide becomes a page, hidden ones too: the import takes slides 1 to the count.
    return ConvertOfficeDocument(
        document, outFolder,
        QStringLiteral(R"(pdf:impress_pdf_Export:{"ExportHiddenSlides":{"type":"boolean","value":"true"}})"),
        office, pdf, error);
}

bool ConvertOfficeDocument(const QString &document, const QString &outFolder, const QString &format,
                           const TOfficeConversion &office, QString &converted, QString &error)
{
    const QString profile = IncludeTrailingSlash(outFolder) + QStringLiteral("profile");
    QDir().mkpath(profile + QStringLiteral("/user"));
    {
        if (!SaveFileAtomic(profile + QStringLiteral("/user/registrymodifications.xcu"),
                            PrivateProfileSettings)) {
            error = QStringLiteral("The converter's profile cannot be written");
            return false;
        }
    }
    // Its temporary files go inside the conversion's folder, removed with it.
    const QString temp = IncludeTrailingSlash(outFolder) + QStringLiteral("tmp");
    QDir().mkpath(temp);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    QProcess process;
    process.setProcessEnvironment(environment);
    // A process group of its own: the converter starts further processes, which end with it.
    process.setChildProcessModifier([] { (void)::setpgid(0, 0); });
    process.setProgram(OfficeProgram(office));
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--invisible"),
                          QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                          QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                          QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outFolder,
                          QFileInfo(document).absoluteFilePath()});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(30000)) {
        // A program that is not there (or may not run) is told as such; anything else with its reason.
        error = process.error() == QProcess::FailedToStart
                    ? ConverterMissingText
                    : QStringLiteral("LibreOffice Impress could not be started: ") + process.errorString();
        return false;
    }
    const auto group = static_cast<pid_t>(process.processId());
    // Whatever the converter left running ends with the conversion.
    const auto endGroup = [&process, group] {
        if (group > 0)
            (void)::kill(-group, SIGKILL);
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(5000);
    };
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(100) && process.state() != QProcess::NotRunning) {
        if (office.KeepWaiting && !office.KeepWaiting()) {
            endGroup();
            error = ConversionCancelledText;
            return false;
        }
        if (clock.elapsed() > office.TimeoutMs) {
            endGroup();
            error = QStringLiteral("LibreOffice Impress did not finish the conversion in time");
            return false;
        }
    }
    endGroup();
    // The format may name the filter and its options after the extension ("pdf:filter:options").
    converted = IncludeTrailingSlash(outFolder) + QFileInfo(document).completeBaseName() + u'.' +
                format.section(u':', 0, 0);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo(converted).isFile()) {
        error = QStringLiteral("LibreOffice Impress could not convert the file: ") +
                QString::fromLocal8Bit(process.readAll()).trimmed();
        return false;
    }
    return true;
}

QStringList ExtractPresentationSounds(const QString &fileName, const TPresentationFacts &facts,
                                      const QString &folder, QString &error)
{
    error.clear();
    QStringList soundFiles;
    QStringList entries;
    for (const TSlideFacts &slide : facts.Slides)
        for (const QString &entry : slide.Sounds)
            // Only sound files.
            if (!entries.contains(entry) && FileMatchesExtList(QFileInfo(entry).fileName(), SoundFileMask))
                entries << entry;
    if (entries.isEmpty())
        return soundFiles;
    TZipArchive zip;
    if (!zip.Open(fileName, error))
        return soundFiles;
    qint64 budget = MaxPresentationSoundBytes;
    for (const QString &entry : entries) {
        // Only the base name of a package entry.
        const QString base = QFileInfo(entry).fileName();
        QByteArray data;
        if (budget <= 0 || !zip.Read(entry, data, budget)) {
            error = QStringLiteral("The sound \"%1\" could not be read from the presentation: it is damaged "
                                   "or the sounds are larger than %2 MB in all")
                        .arg(base)
                        .arg(MaxPresentationSoundBytes >> 20);
            return soundFiles;
        }
        budget -= data.size();
        const QString file = GetUniqueFileName(IncludeTrailingSlash(folder) + base, QStringLiteral("("));
        if (file.isEmpty() || !SaveFileAtomic(file, data)) {
            error = QStringLiteral("The sound \"%1\" could not be written to %2").arg(base, folder);
            return soundFiles;
        }
        soundFiles << file;
    }
    return soundFiles;
}

QSize PresentationPictureBox(const QSize &box, TPresentationQuality quality)
{
    if (quality == TPresentationQuality::Standard || box.isEmpty())
        return box;
    const QSize doubled = box * 2;
    if (doubled.width() <= MaxPresentationPictureSide && doubled.height() <= MaxPresentationPictureSide)
        return doubled;
    return doubled.scaled(MaxPresentationPictureSide, MaxPresentationPictureSide, Qt::KeepAspectRatio);
}

void ImportPresentationFile(TMainSession &session, const QString &fileName, bool append, const QSize &box,
                            const TOfficeConversion &office)
{
    // ---- Everything that can fail, in a private work folder ----
    TPresentationFacts facts;
    QString error;
    // Only a regular file goes to the reader and the converter: a FIFO would block them.
    if (!CheckOutsideFile(fileName, UnlimitedFileBytes, error))
        throw EError(error);
    const bool package = FileMatchesExtList(fileName, QStringLiteral("*.pptx"));
    if (package && !ReadPresentationPackage(fileName, facts, error))
        throw EError(error);
    const QString work = CreateTempWorkFolder(QStringLiteral("Presentation"));
    if (work.isEmpty())
        throw EError(QStringLiteral("The temporary folder cannot be made"));
    struct TCleanUp
    {
        QString Folder;
        ~TCleanUp() { DeleteTempItem(Folder); }
    } cleanUp{work};
    // The conversions, the rendering and the copying of the pages show a progress window whose Cancel
    // ends them.
    TOfficeConversion conversion = office;
    const TProgressRun run(session.Progress());
    QElapsedTimer waited;
    waited.start();
    if (!conversion.KeepWaiting) {
        const QString message = QStringLiteral("Converting ") + QFileInfo(fileName).fileName() +
                                QStringLiteral(" with LibreOffice Impress...");
        conversion.KeepWaiting = [&session, &waited, &conversion, message] {
            return session.Progress().ShowCancellableWait(static_cast<int>(waited.elapsed() / 1000),
                                                          conversion.TimeoutMs / 1000, message,
                                                          ImportPresentationCaption);
        };
    }
    // Other presentations (.ppt, .pps) keep their timings, transitions, loop and sounds in a binary
    // form: LibreOffice writes them as a package first, which is read like any .pptx.
    QString factsFile = fileName;
    if (!package) {
        const QString packageFolder = IncludeTrailingSlash(work) + QStringLiteral("package");
        QString converted;
        if (QDir().mkpath(packageFolder) &&
            ConvertOfficeDocument(fileName, packageFolder, QStringLiteral("pptx"), conversion, converted,
                                  error) &&
            ReadPresentationPackage(converted, facts, error))
            factsFile = converted;
        else if (error == ConversionCancelledText)
            throw EImportCancelled();
        else
            facts = {}; // the slides still come in, with the project's times
    }
    QString pdf;
    if (!ConvertToPdf(fileName, work, conversion, pdf, error)) {
        if (error == ConversionCancelledText)
            throw EImportCancelled();
        throw EError(error);
    }
    QStringList pictures;
    const TSlideFacts noFacts;
    // Between two pages the window is repainted and Cancel is answered; a cancel ends the import after
    // the page at hand, before the open project is touched.
    const auto pageProgress = [&session](int done, int count, const QString &step) {
        return session.Progress().ShowCancellableWait(
            done, count, step.arg(std::min(done + 1, count)).arg(count), ImportPresentationCaption);
    };
    const int pages = std::max(PdfPageCount(pdf), 1);
    bool cancelled = !pageProgress(0, pages, RenderingSlideText);
    if (!cancelled && !RenderPdfPages(
                          pdf, box,
                          [&](int page, const QImage &picture) {
                              const QString file =
                                  IncludeTrailingSlash(work) + QStringLiteral("page%1.png").arg(page);
                              if (!picture.save(file, "PNG"))
                                  return false;
                              pictures << file;
                              cancelled = !pageProgress(page + 1, pages, RenderingSlideText);
                              return !cancelled;
                          },
                          error))
        throw EError(error);
    if (cancelled)
        throw EImportCancelled();
    if (pictures.isEmpty())
        throw EError(QStringLiteral("Vantelo was unable to import any files from this project"));
    QString soundError;
    const QStringList soundFiles = ExtractPresentationSounds(factsFile, facts, work, soundError);

    // ---- The project takes the result ----
    TProjectFiles &files = session.Files();
    const QString title = QFileInfo(fileName).completeBaseName();
    // Added to the open project, the slides come out again with one undo.
    if (append)
        files.SaveUndo(QStringLiteral("Import Presentation"));
    if (!append) {
        files.ResetFileListsAndCaches(title);
        session.Project().AutoCropPercent = 0;
        session.Project().LoopSlideshow = facts.Loop;
    }
    if (!append || files.ProjectFileName().isEmpty())
        // Another project of that name is never saved over.
        files.SetProjectFileName(GetUniqueFileName(IncludeTrailingSlash(files.GetDefaultSaveProjectFolder()) +
                                                       title + QStringLiteral(".vtl"),
                                                   QStringLiteral(" ")));
    const QString target = files.GetWorkFolder(true);
    if (target.isEmpty() || !QDir(target).exists())
        throw EError(QStringLiteral("The work folder cannot be made"));
    // A cancel here keeps the slides added so far and brings in no more, sounds neither.
    for (int i = 0; i < pictures.size(); ++i) {
        if (!pageProgress(i, static_cast<int>(pictures.size()), AddingSlideText)) {
            cancelled = true;
            break;
        }
        // The pages are the slides in order, hidden ones too.
        const TSlideFacts &slide =
            i < static_cast<int>(facts.Slides.size()) ? facts.Slides[static_cast<size_t>(i)] : noFacts;
        const QString picture = NextSlideName(target);
        if (picture.isEmpty() || !CopyFileVerified(pictures.at(i), picture, true))
            continue;
        files.AppendFrame(
            picture,
            SlideFrameRecord(slide, session.Project().DefaultDelay, session.Project().TransitionDuration),
            TProjectFiles::TRecordWrite::EveryField);
    }
    if (!cancelled) {
        // The sounds' step: the first failure ends it and is told on its own; the slides stay.
        for (const QString &sound : soundFiles) {
            const QString copy = GetUniqueFileName(IncludeTrailingSlash(target) + QFileInfo(sound).fileName(),
                                                   QStringLiteral("("));
            if (copy.isEmpty() || !CopyFileVerified(sound, copy, true)) {
                soundError = QStringLiteral("The sound \"%1\" could not be copied to %2")
                                 .arg(QFileInfo(sound).fileName(), target);
                break;
            }
            session.MusicList() << copy;
        }
        if (!soundError.isEmpty()) {
            session.AddToSlideshowLog(QStringLiteral("ImportPowerPointSounds"),
                                      QStringLiteral("Error: ") + soundError);
            session.View().Ask(PresentationSoundErrorText + soundError, TMsgDlgType::mtError, mbOK);
        }
    }
    if (session.MusicList().isEmpty())
        session.Music().SetDefaultMusicIfNone();
}

} // namespace vtl
