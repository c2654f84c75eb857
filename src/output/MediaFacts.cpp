/*
 * Finds the lengths and frame counts of media files, and stretches a slideshow's image times to
 * the length of its music. The lengths sit in a cache of the output services host that two ways of
 * reading share: the GetMedia functions read on the caller's thread, while TMediaFactsHome starts
 * a probe and announces its answer with FactsKnown. A length of -1 means not known or not
 * readable, while 0 is a known answer, such as the audio length of a video without sound. The
 * stretching adds up the audio lengths and spreads the difference over the images in whole
 * seconds.
 */
#include "output/MediaFacts.h"

#include "model/ProjectTypes.h"
#include "output/OutputServicesHost.h"
#include "output/SilenceFiles.h"
#include "platform/Dialogs.h"
#include "platform/Mcl.h"
#include "platform/MclFileInfo.h"
#include "platform/MclFileProbe.h"
#include "platform/SysUtils.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vtl {

namespace {

// How often an action waiting for a file's facts looks whether its reader stalled.
constexpr int FactsStallLookMs = 500;

const QString StretchRoutine = "StretchSlideshowToMatchAudio";

// A line of the stretch log: into the caller's log (the open wizard's) when it gives one, else the main
// window's.
void LogStretchStep(const TRoutineLog &log, const QString &text)
{
    if (log)
        log(StretchRoutine, text);
    else
        OutputServices().Log(StretchRoutine, text);
}

struct TFacts
{
    float VideoLength = -1;
    int FrameCount = -1;
    float AudioLength = -1;
};

// The cached facts of a file when asked and Present finds the wanted one there; else the file is read
// and all its facts are cached.
TFacts Facts(const QString &fileName, bool useCache, bool (*present)(const TFacts &))
{
    TOutputServicesHost &services = OutputServices();
    if (useCache) {
        const TFacts cached{services.GetVideoLength(fileName), services.GetVideoFrameCount(fileName),
                            services.GetAudioLength(fileName)};
        // Only the wanted fact decides: with a cached video length of 12.5 and a frame count of
        // -1, asking for the length uses the cache, but asking for the count reads the file.
        if (present(cached))
            return cached;
    }
    TFacts read;
    uint8_t aspect = 0;
    // The result can be ignored, as a failed read leaves -1 in the facts. Those do not pass the
    // check above, so such a file is read again when next asked for.
    GetMultimediaFileInfo(fileName, read.VideoLength, read.FrameCount, read.AudioLength, false, aspect);
    services.SetLengths(fileName, read.FrameCount, read.VideoLength, read.AudioLength);
    return read;
}

// The lengths and count of what the media library read of a file.
TFacts FactsOf(const TMclFileInfo &info)
{
    TFacts facts;
    if (info.VideoPresent) {
        facts.VideoLength = float(info.VideoSeconds);
        facts.FrameCount = info.FrameCount;
        // A video starts with 0 for its sound, not -1, so that silence counts as known; the length
        // of a real audio track replaces it below.
        facts.AudioLength = 0;
    }
    if (info.AudioPresent)
        facts.AudioLength = float(info.AudioSeconds);
    return facts;
}

// Files the media library is not asked about.
bool SkippedFile(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare("wma", Qt::CaseInsensitive) == 0;
}

// A track's share of the music: unreadable files (-1) count as no music at all.
float UsableLength(float length)
{
    return length > 0 ? length : 0.0f;
}

} // namespace

int GetAspectClassFromRatio(double r)
{
    // The bands allow for rounded ratios: 16:9 (1.778) gives 3, while 4:3 (1.333), 720/480 (1.5)
    // and 720/576 (1.25) give 2. A value between the bands, such as 1.4, gives -1.
    if (r > 1.75 && r <= 1.79)
        return 3;
    if ((r > 1.48 && r <= 1.53) || (r > 1.31 && r <= 1.36) || (r > 1.235 && r <= 1.275))
        return 2;
    return -1;
}

bool GetMultimediaFileInfo(const QString &fileName, float &videoLength, int &frameCount, float &audioLength,
                           bool checkAspect, uint8_t &aspectClass)
{
    // The outputs are set to unknown first, so each early way out leaves defined values behind.
    videoLength = -1;
    frameCount = -1;
    audioLength = -1;
    aspectClass = dfcNone;
    if (SkippedFile(fileName))
        return false;
    TOutputServicesHost &services = OutputServices();
    const IHourglass hourglass = CreateHourglass();
    bool result = false;
    try {
        const QString shortName = QFileInfo(fileName).fileName();
        TMclFileInfo info;
        const auto progress = [&](const QString &, float percent) {
            if (percent > 0)
                services.UpdateMainCaption("Analyzing " + shortName + ": " + QString::number(int(percent)) +
                                           "%");
        };
        if (MclGetFileInfo(fileName, 0, info, progress, 0) == 0) {
            const TFacts facts = FactsOf(info);
            videoLength = facts.VideoLength;
            frameCount = facts.FrameCount;
            audioLength = facts.AudioLength;
            result = info.VideoPresent || info.AudioPresent;
            if (info.VideoPresent) {
                if (checkAspect && info.VideoKind == 5) {
                    // Cutting off the fraction lets 29.97 pass as 29. A 720x480 video at that rate
                    // becomes dfcNTSC with a ratio of 1.333 and dfcNTSCWide with 1.778; other
                    // sizes, rates or ratios stay dfcNone.
                    const int rate = int(info.FrameRate);
                    const int ratioClass = GetAspectClassFromRatio(MclMpegGetAspectRatio(fileName));
                    const bool ntsc = info.Width == 720 && info.Height == 480 && rate == 29;
                    const bool pal = info.Width == 720 && info.Height == 576 && rate == 25;
                    if ((ntsc || pal) && ratioClass == 2)
                        aspectClass = ntsc ? dfcNTSC : dfcPAL;
                    else if ((ntsc || pal) && ratioClass == 3)
                        aspectClass = ntsc ? dfcNTSCWide : dfcPALWide;
                }
            }
        }
    } catch (const std::exception &) {
        // Lengths filled in before the exception stay in the outputs; only the result turns false.
        result = false;
    }
    // Placed after the catch, so the progress text leaves the caption after a failure too.
    services.UpdateMainCaption(QString());
    return result;
}

struct TMediaFactsHome::TParts
{
    // What is known of one file. Probe is set only while a read is under way; Read outlives it and
    // keeps the stream details, which SetLengths does not take.
    struct TEntry
    {
        std::optional<TMediaFileFacts> Read; // what the last read found
        std::unique_ptr<TMclFileProbe<std::optional<TMclFileInfo>>> Probe;
        quint64 Number = 0; // the read under way
    };
    std::map<QString, TEntry> Entries;
    // Counted over all files and never set back, so each read has a number of its own and a late
    // report can be told from the current one.
    quint64 Reads = 0;
};

TMediaFactsHome::TMediaFactsHome()
    : P(std::make_unique<TParts>())
{}

TMediaFactsHome::~TMediaFactsHome() = default;

// Answers at once from the cache or from a remembered failure. Otherwise it returns nothing, with
// a read under way whose end raises FactsKnown, so a caller must be ready to ask again then.
std::optional<TMediaFileFacts> TMediaFactsHome::Facts(const QString &fileName)
{
    if (SkippedFile(fileName))
        return TMediaFileFacts{};
    TParts::TEntry &entry = P->Entries[fileName];
    TOutputServicesHost &services = OutputServices();
    const float video = services.GetVideoLength(fileName);
    const float audio = services.GetAudioLength(fileName);
    if (video > -1 || audio > -1) {
        // The cached lengths win over those of the last read, as other functions may have
        // refreshed them. The stream details come from that read, or stay at their defaults when
        // this object has not read the file.
        TMediaFileFacts facts = entry.Read.value_or(TMediaFileFacts{});
        facts.VideoLength = video;
        facts.FrameCount = services.GetVideoFrameCount(fileName);
        facts.AudioLength = audio;
        return facts;
    }
    // A file that cannot be read is not read again at each asking (the length cache keeps no mark for
    // it); lengths dropped from the cache since (a creation job measures its media again) are.
    if (entry.Read && entry.Read->VideoLength <= -1 && entry.Read->AudioLength <= -1)
        return entry.Read;
    // One read per file at a time: further askers share the answer of the one under way.
    if (entry.Probe)
        return std::nullopt;
    const quint64 number = ++P->Reads;
    // Set before the probe exists, so that its report finds the matching number however early it
    // comes.
    entry.Number = number;
    entry.Probe = std::make_unique<TMclFileProbe<std::optional<TMclFileInfo>>>(
        [file = fileName](TMclReadControl &control) -> std::optional<TMclFileInfo> {
            TMclFileInfo info;
            if (MclGetFileInfo(file, 0, info, nullptr, 0, &control) != MCL_OK)
                return std::nullopt;
            return info;
        },
        [this, fileName, number] {
            // The report is only posted: Arrived destroys the probe, which must not happen inside
            // the probe's own callback, and the entries are to be touched on this object's thread.
            QMetaObject::invokeMethod(
                this, [this, fileName, number] { Arrived(fileName, number); }, Qt::QueuedConnection);
        });
    return std::nullopt;
}

void TMediaFactsHome::Arrived(const QString &fileName, quint64 read)
{
    const auto found = P->Entries.find(fileName);
    // A report counts only for the read it belongs to: one from read 3 is dropped when the entry
    // has gone on to read 4 or has no probe any more.
    if (found == P->Entries.end() || !found->second.Probe || found->second.Number != read)
        return;
    TParts::TEntry &entry = found->second;
    // The outer optional is empty when the probe has no answer, the inner one when the library
    // could not read the file. Both store default facts as the outcome.
    const std::optional<std::optional<TMclFileInfo>> answer = entry.Probe->Answer();
    entry.Probe.reset();
    TMediaFileFacts facts;
    if (answer && *answer) {
        const TMclFileInfo &info = **answer;
        const TFacts lengths = FactsOf(info);
        facts.VideoLength = lengths.VideoLength;
        facts.FrameCount = lengths.FrameCount;
        facts.AudioLength = lengths.AudioLength;
        facts.StreamRead = true;
        facts.VideoStream = info.VideoStream;
        facts.VideoTrack = info.VideoTrack;
        facts.Colours = info.Colours;
    }
    entry.Read = facts;
    // The entry and the cache are filled and the probe is gone before the signal, so a handler may
    // call Facts again at once.
    OutputServices().SetLengths(fileName, facts.FrameCount, facts.VideoLength, facts.AudioLength);
    emit FactsKnown(fileName);
}

std::optional<float> TMediaFactsHome::VideoLength(const QString &fileName)
{
    // Empty means the answer is still to come, while -1 is a finished answer: no readable video,
    // as for a music file.
    const std::optional<TMediaFileFacts> facts = Facts(fileName);
    return facts ? std::optional<float>(facts->VideoLength) : std::nullopt;
}

std::optional<TMediaFileFacts> TMediaFactsHome::FactsWaiting(const QString &fileName)
{
    if (const std::optional<TMediaFileFacts> known = Facts(fileName))
        return known;
    // The answer reaches this thread through its events: they go on (painting, timers) while the
    // worker reads, the user's input waits; a reader that stopped moving is not waited for.
    QEventLoop wait;
    std::optional<TMediaFileFacts> arrived;
    // FactsKnown is raised for each file read, so others are passed over. With the loop as
    // context, the connection ends when this method returns.
    connect(this, &TMediaFactsHome::FactsKnown, &wait, [&](const QString &file) {
        if (file != fileName)
            return;
        arrived = P->Entries[fileName].Read.value_or(TMediaFileFacts{});
        wait.quit();
    });
    QTimer stallLook;
    connect(&stallLook, &QTimer::timeout, &wait, [&] {
        const auto found = P->Entries.find(fileName);
        // After a stall the result is empty, but the probe stays in its entry: the read may still
        // finish later and raise FactsKnown.
        if (found == P->Entries.end() || !found->second.Probe || found->second.Probe->Stalled())
            wait.quit();
    });
    stallLook.start(FactsStallLookMs);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return arrived;
}

bool TMediaFactsHome::Reading(const QString &fileName) const
{
    const auto found = P->Entries.find(fileName);
    return found != P->Entries.end() && found->second.Probe;
}

TMediaFactsHome &MediaFacts()
{
    // Never deleted, so no probe is torn down with the static objects at exit. The thread of the
    // first call becomes the object's own, on which Arrived runs.
    static TMediaFactsHome *const home = new TMediaFactsHome;
    return *home;
}

int GetMediaVideoFrameCount(const QString &fileName, bool useCache)
{
    return Facts(fileName, useCache, [](const TFacts &f) { return f.FrameCount >= 0; }).FrameCount;
}

float GetMediaVideoLength(const QString &fileName, bool useCache)
{
    return Facts(fileName, useCache, [](const TFacts &f) { return f.VideoLength > -1; }).VideoLength;
}

float GetMediaAudioLength(const QString &fileName, bool useCache)
{
    // A silence file carries its seconds in its name, so neither the cache nor the disk is asked.
    if (const int silence = ParseSilenceFileName(fileName); silence > 0)
        return float(silence);
    return Facts(fileName, useCache, [](const TFacts &f) { return f.AudioLength > -1; }).AudioLength;
}

bool HasAudioTrack(const QString &fileName, bool useCache)
{
    // Only a known length of 0 says no; -1, for a file that could not be read, gives true.
    return GetMediaAudioLength(fileName, useCache) != 0;
}

float GetMediaVideoLengthAndAspect(const QString &fileName, uint8_t &aspectClass)
{
    float video = -1;
    float audio = -1;
    int frames = -1;
    // Reads the file each time, since the cache holds no aspect class, and refreshes the cached
    // lengths on the way.
    GetMultimediaFileInfo(fileName, video, frames, audio, true, aspectClass);
    OutputServices().SetLengths(fileName, frames, video, audio);
    return video;
}

bool MusicFileExists(const QString &fileName)
{
    // A silence name is enough by itself; other names need a file on disk.
    return IsSilenceFileName(fileName) || QFileInfo(fileName).isFile();
}

float GetAudioLengthOfFiles(const QStringList &files)
{
    float total = 0;
    // Tracks of 180 seconds, an unreadable one (-1) and a silence of 5 add up to 185.
    for (const QString &file : files)
        if (MusicFileExists(file))
            total += UsableLength(GetMediaAudioLength(file, true));
    return total;
}

// True means that the caller may go on, not that something was stretched: with AllowCancel, music
// that is too short or the answer No also gives true, with NewTimes equal to the original times.
// UsedMusicFiles and NewLength are set only after a completed stretch. False means an error, a
// cancel, or a refusal without AllowCancel.
bool StretchSlideshowToMatchAudio(const TStretchRequest &request, TStretchResult &result,
                                  TQuestionHost &questions, const TRoutineLog &log)
{
    const QStringList &frameFiles = request.FrameFiles;
    const QStringList &musicFiles = request.MusicFiles;
    const float slideshowLength = request.SlideshowLength;
    const bool ask = request.Ask;
    const bool allowCancel = request.AllowCancel;
    TOutputServicesHost &services = OutputServices();
    QStringList &newTimes = result.NewTimes;
    newTimes = request.OriginalTimes;
    const IHourglass hourglass = CreateHourglass();

    // Every error ends in the box, whatever raised it.
    const auto fail = [&](const QString &message) {
        LogStretchStep(log, "Error: " + message);
        questions.Ask("Your slideshow could not be auto-stretched:\r\n\r\n" + message, TMsgDlgType::mtError,
                      mbOK);
        return false;
    };
    try {
        const float total = GetAudioLengthOfFiles(musicFiles);
        if (total < 10) {
            if (ask)
                questions.Ask("Your music is not long enough for auto-stretching of your slideshow.",
                              TMsgDlgType::mtInformation, mbOK);
            return allowCancel;
        }
        LogStretchStep(log, "Enabled slideshow stretching");
        const bool lengthen = total > slideshowLength;

        float music = 0;
        QStringList used;
        for (const QString &track : musicFiles) {
            music += UsableLength(GetMediaAudioLength(track, true));
            used.append(track);
            // Stops at the first track that takes the music past the slideshow. For a slideshow of
            // 150 seconds and tracks of 100, 120 and 90, two tracks are used and music is 220, so
            // 70 seconds are added; without truncation it is 310 and 160 are added.
            if (lengthen && services.TruncateMusicListWhenStretching() && music > slideshowLength)
                break;
        }
        LogStretchStep(log, "Shortest BG Length: " + FloatToStr(music));

        if (ask) {
            const TMsgDlgButtons buttons = allowCancel ? (mbYes | mbNo | mbCancel) : (mbYes | mbNo);
            QString question;
            // Only a change by more than half again is asked about: from 300 to 120 seconds is
            // 2.5x and asks, from 100 to 140 is 1.4x and does not. The first conditions also keep
            // the divisors above zero.
            if (!lengthen && music > 0 && slideshowLength / music > 1.5f)
                question =
                    QString("Shortening the slideshow to the background music will reduce it %1x to %2.  "
                            "Are you sure you want to do this?")
                        .arg(FormatDecimal(slideshowLength / music, 1, true),
                             FormatDuration(Round(music), TDurationForm::Long));
            else if (slideshowLength > 10 && music / slideshowLength > 1.5f)
                question =
                    QString("Stretching the slideshow to the background music will lengthen it %1x to %2.  "
                            "Are you sure you want to do this?")
                        .arg(FormatDecimal(music / slideshowLength, 1, true),
                             FormatDuration(Round(music), TDurationForm::Long));
            if (!question.isEmpty()) {
                const int answer = questions.Ask(question, TMsgDlgType::mtConfirmation, buttons);
                // No goes on without stretching where Cancel is offered too; with only Yes and No,
                // it gives false.
                if (answer != mrYes)
                    return allowCancel && answer == mrNo;
            }
        }

        // Rounded to whole seconds, as the image times are; a difference of 0 skips the loop and
        // counts as a completed stretch.
        const int64_t diff = std::llabs(Round(double(music) - double(slideshowLength)));
        const QString verb = lengthen ? "add" : "remove";
        LogStretchStep(log, QString("Number of seconds to %1: %2").arg(verb).arg(diff));

        int64_t remaining = diff;
        int64_t changedTotal = 0;
        const int frameCount = int(frameFiles.size());
        while (remaining > 0) {
            // Lengthening gives each image an equal share, and later passes hand out the rest: 70
            // seconds over 20 images are 3 each, then 1 more for the first 10. Videos count in the
            // division but take nothing, which only adds passes. Shortening takes 1 second per
            // image and pass, so the loss is spread evenly.
            const int64_t step = lengthen ? std::max<int64_t>(1, remaining / std::max(1, frameCount)) : -1;
            LogStretchStep(log, QString("Number of seconds to %1 per image: %2").arg(verb).arg(step));
            int64_t changed = 0;
            for (int i = 0; i < frameCount && i < newTimes.size() && remaining > 0; ++i) {
                if (IsSupportedVideoFile(frameFiles[i]))
                    continue;
                int time = 0;
                if (!TryStrToInt(newTimes[i], time)) {
                    LogStretchStep(log, QString("Error: Could not get display time for image %1 (%2)")
                                            .arg(i)
                                            .arg(newTimes[i]));
                    time = request.DefaultDelay;
                }
                // Shortening leaves each image at least 1 second, so three images of 2 seconds can
                // give up 3 in all.
                if (lengthen || time > 1) {
                    newTimes[i] = QString::number(time + step);
                    remaining -= std::llabs(step);
                    changed += std::llabs(step);
                }
            }
            // A pass without any change would repeat for ever, so it ends as an error, which the
            // handlers below show in the box.
            if (changed == 0) {
                if (changedTotal == 0)
                    throw EError("There are no images within your slideshow");
                throw EError(lengthen
                                 ? "Unable to lengthen the display time for your images"
                                 : "The music is too short and there are too many images in the slideshow");
            }
            changedTotal += changed;
        }
        result.UsedMusicFiles = used;
        result.NewLength = music;
        return true;
    } catch (const Exception &e) {
        return fail(e.Message());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return fail(QStringLiteral("Unknown error"));
    }
}

} // namespace vtl
