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

#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vtl {

namespace {

const QString StretchRoutine = "StretchSlideshowToMatchAudio";

void LogStretchStep(const QString &text)
{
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
        if (present(cached))
            return cached;
    }
    TFacts read;
    uint8_t aspect = 0;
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
    if (r > 1.75 && r <= 1.79)
        return 3;
    if ((r > 1.48 && r <= 1.53) || (r > 1.31 && r <= 1.36) || (r > 1.235 && r <= 1.275))
        return 2;
    return -1;
}

bool GetMultimediaFileInfo(const QString &fileName, float &videoLength, int &frameCount, float &audioLength,
                           bool checkAspect, uint8_t &aspectClass)
{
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
        result = false;
    }
    services.UpdateMainCaption(QString());
    return result;
}

struct TMediaVideoLengthRead::TParts
{
    // Receives the worker's answer on the owner's thread; made before the probe, gone after it.
    QObject Context;
    QString File;
    std::optional<float> Length;
    std::unique_ptr<TMclFileProbe<std::optional<TMclFileInfo>>> Probe;
};

TMediaVideoLengthRead::TMediaVideoLengthRead(const QString &FileName, std::function<void(float)> Done)
    : P(std::make_unique<TParts>())
{
    P->File = FileName;
    const float cached = OutputServices().GetVideoLength(FileName);
    if (cached > -1 || SkippedFile(FileName)) {
        P->Length = cached;
        return;
    }
    P->Probe = std::make_unique<TMclFileProbe<std::optional<TMclFileInfo>>>(
        [file = FileName](TMclReadControl &control) -> std::optional<TMclFileInfo> {
            TMclFileInfo info;
            if (MclGetFileInfo(file, 0, info, nullptr, 0, &control) != MCL_OK)
                return std::nullopt;
            return info;
        },
        [this, done = std::move(Done)] {
            QMetaObject::invokeMethod(
                &P->Context,
                [this, done] {
                    const std::optional<std::optional<TMclFileInfo>> answer = P->Probe->Answer();
                    const TFacts facts = answer && *answer ? FactsOf(**answer) : TFacts{};
                    OutputServices().SetLengths(P->File, facts.FrameCount, facts.VideoLength,
                                                facts.AudioLength);
                    P->Length = facts.VideoLength;
                    if (done)
                        done(facts.VideoLength);
                },
                Qt::QueuedConnection);
        });
}

TMediaVideoLengthRead::~TMediaVideoLengthRead() = default;

std::optional<float> TMediaVideoLengthRead::Length() const
{
    return P->Length;
}

std::optional<float> VideoLengthWithoutWaiting(const QString &fileName, QObject &receiver,
                                               std::function<void()> known)
{
    // The reads, one a file, kept once answered: a file that cannot be read is not read again at each
    // paint (the length cache keeps no mark for it). Never destroyed: a read that answers while the
    // program ends finds its place.
    static auto &reads = *new std::map<QString, std::unique_ptr<TMediaVideoLengthRead>>;
    if (const auto read = reads.find(fileName); read != reads.end()) {
        const std::optional<float> length = read->second->Length();
        // A length dropped from the cache since (a creation job measures its media again) is read again.
        if (!length || *length <= -1 || OutputServices().GetVideoLength(fileName) > -1)
            return length;
        reads.erase(read);
    }
    auto read = std::make_unique<TMediaVideoLengthRead>(
        fileName, [guard = QPointer<QObject>(&receiver), known = std::move(known)](float) {
            if (guard && known)
                known();
        });
    if (const std::optional<float> cached = read->Length())
        return cached;
    reads.emplace(fileName, std::move(read));
    return std::nullopt;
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
    if (const int silence = ParseSilenceFileName(fileName); silence > 0)
        return float(silence);
    return Facts(fileName, useCache, [](const TFacts &f) { return f.AudioLength > -1; }).AudioLength;
}

bool HasAudioTrack(const QString &fileName, bool useCache)
{
    return GetMediaAudioLength(fileName, useCache) != 0;
}

float GetMediaVideoLengthAndAspect(const QString &fileName, uint8_t &aspectClass)
{
    float video = -1;
    float audio = -1;
    int frames = -1;
    GetMultimediaFileInfo(fileName, video, frames, audio, true, aspectClass);
    OutputServices().SetLengths(fileName, frames, video, audio);
    return video;
}

bool MusicFileExists(const QString &fileName)
{
    return IsSilenceFileName(fileName) || QFileInfo(fileName).isFile();
}

float GetAudioLengthOfFiles(const QStringList &files)
{
    float total = 0;
    for (const QString &file : files)
        if (MusicFileExists(file))
            total += UsableLength(GetMediaAudioLength(file, true));
    return total;
}

bool StretchSlideshowToMatchAudio(const TStretchRequest &request, TStretchResult &result,
                                  TQuestionHost &questions)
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
        LogStretchStep("Error: " + message);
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
        LogStretchStep("Enabled slideshow stretching");
        const bool lengthen = total > slideshowLength;

        float music = 0;
        QStringList used;
        for (const QString &track : musicFiles) {
            music += UsableLength(GetMediaAudioLength(track, true));
            used.append(track);
            if (lengthen && services.TruncateMusicListWhenStretching() && music > slideshowLength)
                break;
        }
        LogStretchStep("Shortest BG Length: " + FloatToStr(music));

        if (ask) {
            const TMsgDlgButtons buttons = allowCancel ? (mbYes | mbNo | mbCancel) : (mbYes | mbNo);
            QString question;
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
                if (answer != mrYes)
                    return allowCancel && answer == mrNo;
            }
        }

        const int64_t diff = std::llabs(Round(double(music) - double(slideshowLength)));
        const QString verb = lengthen ? "add" : "remove";
        LogStretchStep(QString("Number of seconds to %1: %2").arg(verb).arg(diff));

        int64_t remaining = diff;
        int64_t changedTotal = 0;
        const int frameCount = int(frameFiles.size());
        while (remaining > 0) {
            const int64_t step = lengthen ? std::max<int64_t>(1, remaining / std::max(1, frameCount)) : -1;
            LogStretchStep(QString("Number of seconds to %1 per image: %2").arg(verb).arg(step));
            int64_t changed = 0;
            for (int i = 0; i < frameCount && i < newTimes.size() && remaining > 0; ++i) {
                if (IsSupportedVideoFile(frameFiles[i]))
                    continue;
                int time = 0;
                if (!TryStrToInt(newTimes[i], time)) {
                    LogStretchStep(QString("Error: Could not get display time for image %1 (%2)")
                                       .arg(i)
                                       .arg(newTimes[i]));
                    time = request.DefaultDelay;
                }
                if (lengthen || time > 1) {
                    newTimes[i] = QString::number(time + step);
                    remaining -= std::llabs(step);
                    changed += std::llabs(step);
                }
            }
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
