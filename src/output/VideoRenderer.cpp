#include "output/VideoRenderer.h"
#include "output/DVDAuthor.h"
#include "platform/Contract.h"

#include "model/StoredTimes.h"
#include "output/BurnDiskJob.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWizardPages.h"
#include "output/BurnWorkFolders.h"
#include "output/ConversionPreview.h"
#include "output/FrameDrawLane.h"
#include "output/FrameTransition.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/PicturesAhead.h"
#include "output/RenderAudioList.h"
#include "output/VideoFormatSetup.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/Mcl.h"
#include "platform/MclConversion.h"
#include "render/CaptionDrawing.h"
#include "render/FitGeometry.h"
#include "render/IEFunctions.h"
#include "render/ImageViewLayout.h"
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "utility/ImageRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"
#include "utility/SystemRoutine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vtl {

namespace {

const QString BlankFrame = QStringLiteral("BLANK_FRAME");

const QString ConvertRoutine = QStringLiteral("ConvertToVideoFile");

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString Thousands(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

QImage To24Bit(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// ---- Settings and host ----

QString SplitPartFileName(const QString &outputFile)
{
    const QFileInfo info(outputFile);
    const QString suffix = info.suffix();
    if (suffix.isEmpty() || info.fileName() == u'.' + suffix)
        return outputFile + QStringLiteral(".part02");
    return outputFile.left(outputFile.size() - suffix.size() - 1) + QStringLiteral(".part02.") + suffix;
}

// ---- Step positions ----

int TransitionStepPosition(int step, int count, float holdShare)
{
    const int held = holdShare > 0 ? static_cast<int>(Round(count * double(holdShare))) : 0;
    const int moving = count - held;
    // A hold over the whole time shows the end at once.
    if (moving <= 0)
        return EffectStepScale;
    return static_cast<int>(
        std::min<int64_t>(EffectStepScale, Round(double(step) * EffectStepScale / moving)));
}

int MotionStepPosition(int step, int lastStep)
{
    if (lastStep <= 0)
        return 0;
    return static_cast<int>(
        std::clamp<int64_t>(Round(double(step) * EffectStepScale / lastStep), 0, EffectStepScale));
}

// ---- Frames drawn ahead of the encoder ----

namespace {

// Copies the pixels of source into target, both RGB32 of one size.
void CopyPixels(QImage &target, const QImage &source)
{
    const qsizetype bytes = std::min(target.bytesPerLine(), source.bytesPerLine());
    uchar *to = target.bits();
    const uchar *from = source.constBits();
    for (int y = 0; y < std::min(target.height(), source.height()); ++y)
        std::memcpy(to + y * target.bytesPerLine(), from + y * source.bytesPerLine(), std::size_t(bytes));
}

QImage ClearedBitmap()
{
    QImage bitmap;
    TBurnRunState::ClearBitmap(bitmap);
    return bitmap;
}

} // namespace

// Types the private part holds: a named namespace, not the anonymous one, since a member of a class
// with external linkage must not use a type of the anonymous namespace where sources are compiled
// together (unity build); inline, so the code names them unqualified.
inline namespace video_renderer {

// What a frame's caption is drawn with, read from the job on the walk's thread.
struct TCaptionDraw
{
    QString Text; // as stored ("//" for a line break)
    TFrameCaptions Captions;
    QPoint Margins;
    QSize Composed; // the composition size, which the caption's scale is for

    void DrawOn(QImage &image) const { DrawVideoCaption(image, Text, Captions, Margins, Composed); }
};

// The project's logo over a frame, read from the job on the walk's thread.
struct TLogoDraw
{
    bool Enabled = false;
    int MarginPercent = 0;
    TLogoDisplay Logo;
};

// The pictures the effects are drawn from. Once a walk runs, only the draw lane's tasks touch them.
struct TLanePictures
{
    QImage Previous = ClearedBitmap(); // the last picture of the frame before
    QImage Current = ClearedBitmap();  // the frame's still, or its motion's first step
    QImage Full;                       // a motion's photo, or a reveal's finished page
    QImage Transition;                 // the transition step drawn last, with the logo
    bool TransitionBroken = false;     // its preparation failed: no step can be drawn
    bool MotionBroken = false;
    // The output picture made last, of the drawn picture and caption it was made of.
    QImage Output;
    qint64 OutputKey = 0;
    QString OutputCaption;
};

// One item of the walk, planned ahead of its hand-over: what the video source is to hand over, the
// picture the lane draws for it, and what the callbacks need while its frames are encoded.
struct TPlannedItem
{
    TMclSource Source; // its picture comes from Frame
    std::shared_ptr<TDrawnFrame> Frame;
    QString Kind;             // the letter of SourceItems, empty: nothing was handed over
    QString DrawQuestion;     // asked when the picture could not be drawn
    int Slide = -1;           // the frame of the job's list it belongs to
    bool StartsFrame = false; // the walk came to a new frame of the list here
    bool Finished = false;
    int ChapterFrame = -1; // a chapter starts at this output frame
    QString SourceFile;
    int ClipIndex = -1;
    QString Caption; // shown over the frames of the item (a clip's are drawn as they are encoded)
    std::optional<QString> WalkError;
};

// What a run of transition frames shows: the frame's transition (from Previous to Current), a reveal
// (from Current to Full), or a transparent reveal.
enum class TTransitionRun : int
{
    Transition = 0,
    Reveal = 1,
    TransparentReveal = 2
};

// What the library's run of a conversion leaves for the check of its output file.
struct TConversionRun
{
    int Code = 0;                   // the library's result, 0 success
    bool LibraryLoadFailed = false; // the library could not load the output format
    QString SplitPart;              // where a split of the output would write its second part
    TFileStamp SplitBefore;         // that file as it was before the run
};

} // namespace video_renderer

// ---- The renderer ----

class TVideoRenderer::TImpl
{
public:
    TImpl(TBurnDiskJob &job, TVideoRenderHost *host)
        : Job(job)
        , OwnHost(host ? nullptr : job.Host().CreateRenderHost())
        , Host(host ? host : OwnHost.get())
    {
        IEFunc.OnErrorLog = [this](TIEFunctions *, const QString &message) {
            WriteLog({TLogLine::TKind::ImageError, {}, message});
        };
    }

    TBurnDiskJob &Job;
    TVideoRenderer *Owner = nullptr;
    // The job's host, made for this renderer when none was given (its logo is loaded once).
    std::unique_ptr<TVideoRenderHost> OwnHost;
    TVideoRenderHost *Host;
    TRenderSettings Stored; // the owner's, for the conversions to come
    TRenderSettings S;      // this conversion's copy
    // The owner's settings with the job's test run limit, copied when a conversion starts.
    void TakeSettings()
    {
        S = Stored;
        const int limit = Job.GetPreviewLengthLimit();
        S.PreviewLengthLimit = limit > 0 ? limit : -1;
    }
    TIEFunctions IEFunc;
    std::unique_ptr<TIETransitionEffects> Trans = std::make_unique<TIETransitionEffects>();
    std::unique_ptr<TIETransitionEffects> Motion = std::make_unique<TIETransitionEffects>();
    TComposeThreading Threading = TComposeThreading::Ahead;
    TMclEncoding Encoding = TMclEncoding::OwnThread;
    // Declared after everything its compositions use, so that it stops first.
    TPicturesAhead Ahead;
    int AheadEnd = 0; // frames before it are queued or taken
    // Items planned ahead of the one handed over: a few frames in flight.
    static constexpr std::size_t PlanDepth = 4;
    // The effects' pictures, which the lane's tasks draw with; the lane is declared after the
    // engines and pictures its tasks use, so that it stops first.
    TLanePictures L;
    TFrameDrawLane Lane;
    // The items the walk planned ahead of the one handed over, in order.
    std::deque<TPlannedItem> Planned;
    TPlannedItem *Planning = nullptr; // the item the walk is planning
    bool WalkHeld = false;            // no more planning until the items planned are handed over
    bool PreviousValid = false;       // what the lane's Previous and Current will hold is a picture
    bool CurrentValid = false;
    QImage LastHanded;     // the last picture handed over
    int AskedSlide = -1;   // the frame whose drawing failed and the user went on
    QString HandedCaption; // the caption drawn over the frames of a clip handed over
    QSize EncodedSize;     // the frame size of the conversion running, as the library resolved it

    MclHandle Handle = 0;
    TRenderAudioList Audio{Job.Questions(), [this](const QString &routine, const QString &text) {
                               Job.Log().AddToLog(routine, text);
                           }};
    QString SourceVideoList;
    int LastFrameIndex = -1;
    int SegmentFrameOffset = 0;
    // The parts of a segmented run made so far.
    int PartsDone = 0;
    int LastOutputFrame = 0;
    int EncodedFrameCount = 0;
    double FrameRate = 25;
    bool PreviewTruncated = false;
    bool SourceFinished = false;
    bool ErrorShown = false;
    bool CaptionErrorShown = false;
    int RemainingMinutes = 0;

    QString CurrentFrameFile;
    QString LastTransitionKey;
    TCurrentMotionEffectRecord CurrentMotion;
    TRect CurrentDisplayRect;
    int MotionFrameCount = 0;
    int MotionStep = 0;
    int TransitionEffect = 0;
    TTransitionLook TransitionLook;
    int TransitionFrameCount = 0;
    int HoldSeconds = 1;
    QString CurrentCaption;
    bool CaptionVisible = false;
    QString CurrentSourceFile;
    bool PendingKeyFrame = false;
    int HandedFrames = 0; // output frames of the items handed over so far (for chapter marks)
    double HandedPosition = 0;
    // Where the show's clock stands, in output frames, unrounded: the sum of the seconds of every
    // item so far at the frame rate.
    double ShowClock = 0;
    QList<int> ChapterFrames;
    QStringList SourceItems;
    QList<TLeftOutFrame> LeftOutFrames;
    int HandedClipIndex = -1; // the frame of the clip handed over last

    QString Routine = QStringLiteral("VideoSourceCBF");

    QSize ImageSize() const;
    QSize VideoSize() const;
    // MPEG aspect code of a format: 1 square pixels, 2 4:3, 3 16:9.
    int AspectCode(TSlideshowFormat code) const;
    // The size the pictures are handed over at: the running conversion's frame size.
    QSize OutputSize() const { return EncodedSize.isValid() ? EncodedSize : VideoSize(); }
    bool LowQuality() const { return Job.Request().GetOutputQuality() == 0; }
    // The steps of the next effect of the show, seconds long, and the show's clock moved past it:
    // counted against the clock, so that rounding a step count per effect (30 frames for each second
    // at 29.97) never adds up to a video longer than its show.
    int EffectSteps(double seconds);
    void Detail(const QString &routine, const QString &text)
    {
        if (S.AdvancedDebugLogging)
            Job.Log().AddToLog(routine, text);
    }

    // ---- The steps of one conversion ----
    // The log line, the settings and the walk's start of a conversion.
    void StartConversion(const QString &outputFile, const TVideoFileConversion &conversion);
    // The library's handle and its log; CloseLibrary stops the drawing and frees the handle.
    void OpenLibrary(bool continuation);
    // The media library writes its own log (MclLog.txt in the log folder) from here on.
    void EnableMCLLogging();
    // The progress is a share of task 2 among the slideshows of a multi-slideshow build.
    [[nodiscard]] bool SharesSubTaskProgress() const;
    void CloseLibrary();
    void AssignCallbacks(bool singleVideo);
    // Whether the sound ends with the video; false for a stretched show, whose music must not loop.
    bool SetAudioTruncation();
    // The library's preset, frame size and codecs for the job's format; the frame rate and totals.
    void SetUpFormat();
    // The sound of the file; false when the run ends here (the user was told).
    bool BuildAudioList(const TVideoFileConversion &conversion, bool loopMusic);
    // The log lines of the output's settings: TV format, quality, aspect and the sizes.
    void LogOutputSettings();
    void SetUpOutputFile(const QString &outputFile, bool singleVideo);
    TConversionRun RunConversion(const QString &outputFile);
    // Raises when the run made no usable file; warns of a split output.
    // A part of a segmented run says which part it made; the whole slideshow's video says that.
    void CheckOutputFile(const QString &outputFile, const TConversionRun &run, bool part);

    void AudioSourceCBF(TMclSource *source, int index);
    void ProgressCBF(int status, int frames, float percent);
    void ErrorCBF(int &action);
    // Cancels the running conversion: the user's Cancel, or a low disk the user would not go on with.
    void StopConversion();
    void VideoFunctionCBF(QImage &image, int frameNumber);
    TCaptionDraw CaptionDraw(const QString &caption) const;
    TLogoDraw LogoDraw() const;
    void ShowConversionPreview(const QImage &image);
    void ShowMCLProgress(int done, int total);
    void SingleVideoSourceCBF(TMclSource *source);
    // Plans the walk's next items and hands over the first; the calling thread draws nothing.
    void VideoSourceCBF(TMclSource *source);
    // One step of the walk, as one call of the video source was: into the item being planned.
    void WalkStep(TMclSource *source);
    void Deliver(TPlannedItem &item, TMclSource *source);
    // The walk failed at an item: asks whether to go on without its frame.
    void WalkFailed(const QString &message, TMclSource *source);
    // A picture that could not be drawn; false when nothing is handed over.
    bool DrawFailed(const TPlannedItem &item, TMclSource *source);
    // The walk goes on to the next frame of the list; previousValid: its last picture was one.
    void AdvanceWalk(bool previousValid);
    void LoadSourceFrame(TMclSource *source, bool &handled);
    // The picture of a slideshow frame: for a pan and zoom into the lane's Full, else into Current.
    void TakePicture(int index);
    TPictureRequest PictureRequest(int index);
    // Runs on the walk's thread or a worker: reads the request and the project's fixed settings.
    void ComposePicture(const TPictureRequest &request, TComposedPicture &picture);
    TIEFunctions &ImageFunctions()
    {
        return CurrentComposeWorker() ? CurrentComposeWorker()->ImageFunctions : IEFunc;
    }
    // Into the job's log on the walk's thread, kept with the picture on a worker.
    void ComposeLog(const TLogLine &line);
    void WriteLog(const TLogLine &line);
    void StopAhead();
    void HandOver(TMclSource *source, std::shared_ptr<TDrawnFrame> frame, const QString &kind, double rate,
                  const QString &drawQuestion);
    bool CreateTransitionFrames(TMclSource *source, TTransitionRun kind, bool last, float holdShare,
                                bool first, int count, int step);
    bool CreateMotionFrames(TMclSource *source, int step, int lastStep, bool prepare, bool advance);
    void ApplyDraftFrameRate(TMclSource *source);
    // On the lane: the engine's frame in a buffer of the lane's pool, with the logo.
    QImage EngineFrame(const QImage &frame, const TLogoDraw &logo);
    // On the lane: the picture the library is handed, as it would make it of drawn (RGB32 at the
    // video size), with the caption.
    QImage OutputPicture(const QImage &drawn, const std::optional<TCaptionDraw> &caption, QSize video);
    QString OwnCaption(int index) const
    {
        return Job.Request().FrameRecords()
                   ? Job.Request().FrameRecords()->GetCaption(Job.Request().FrameKey(index))
                   : QString();
    }
    void Finish(TMclSource *source);
    // The walk's pictures and counts before a conversion.
    void ResetRenderer();
    // Asks whether to go on after a source's error; No cancels the job, said in the process log as the
    // user's Cancel is.
    bool AskContinue(const QString &text);
    // Notes a frame of the job's list as left out of the video.
    void LeaveOut(int index);
};

QSize TVideoRenderer::TImpl::ImageSize() const
{
    QSize size(720, 576);
    GetSlideshowFormatDisplaySize(Job.Request().GetSelectedSlideshowFormat(), Job.Request().GetTVFormat(),
                                  Job.Request().GetOutputVideoSize(), size);
    return size;
}

QSize TVideoRenderer::TImpl::VideoSize() const
{
    QSize size(720, 576);
    GetSlideshowFormatFrameSize(Job.Request().GetSelectedSlideshowFormat(), Job.Request().GetTVFormat(), true,
                                size, Job.Request().GetOutputVideoSize());
    return size;
}

int TVideoRenderer::TImpl::AspectCode(TSlideshowFormat code) const
{
    if (S.OverrideAspectRatio >= 1)
        return S.OverrideAspectRatio;
    if (Job.Request().IsWidescreenOutput() || code == TSlideshowFormat::BlurayMPEG4)
        return 3;
    switch (code) {
    case TSlideshowFormat::VCD:
    case TSlideshowFormat::SVCD:
    case TSlideshowFormat::XSVCD:
    case TSlideshowFormat::DVD:
    case TSlideshowFormat::DVDPC:
    case TSlideshowFormat::VCDMPEG:
    case TSlideshowFormat::SVCDMPEG:
    case TSlideshowFormat::DVDMPEG:
    case TSlideshowFormat::DVDPCVideo:
        return 2;
    case TSlideshowFormat::MPEG4: {
        const QSize size = Job.Request().GetOutputVideoSize();
        const float r = size.height() > 0 ? float(size.width()) / float(size.height()) : 1.0f;
        return r > 1.55f ? 3 : r > 1.17f ? 2 : 1;
    }
    default:
        return 1;
    }
}

void TVideoRenderer::TImpl::ResetRenderer()
{
    Lane.Stop();
    StopAhead();
    Planned.clear();
    Planning = nullptr;
    WalkHeld = false;
    L = TLanePictures();
    PreviousValid = false;
    CurrentValid = false;
    LastHanded = QImage();
    AskedSlide = -1;
    HandedCaption.clear();
    // The frames are drawn ahead on the lane's thread, or each as the walk plans it.
    Lane.Start(Threading == TComposeThreading::Ahead ? TLaneThreading::OwnThread
                                                     : TLaneThreading::CallingThread);
    SourceFinished = false;
    Job.State().FrameStep = -1;
    LastTransitionKey.clear();
    RemainingMinutes = 0;
    EncodedFrameCount = 0;
    HandedFrames = 0;
    HandedPosition = 0;
    ShowClock = 0;
    ChapterFrames.clear();
    SourceItems.clear();
    HandedClipIndex = -1;
    CaptionVisible = false;
    CurrentCaption.clear();
}

bool TVideoRenderer::TImpl::AskContinue(const QString &text)
{
    if (Job.Questions().Ask(text, TMsgDlgType::mtError, TMsgDlgButtons(mbYes) | mbNo) == mrYes)
        return true;
    Job.LogCancel(QStringLiteral("CONVERSION CANCELED!"));
    return false;
}

void TVideoRenderer::TImpl::LeaveOut(int index)
{
    VTL_CHECK(index >= 0 && index < Job.Request().FrameFiles().size(), return);
    LeftOutFrames.append({index, Job.Request().FrameFiles().at(index)});
    Job.Log().AddToLog(
        QStringLiteral("LeaveOut"),
        QStringLiteral("Frame left out: %1 (%2)").arg(index).arg(Job.Request().FrameFiles().at(index)), true);
}

// ---- Audio ----

void TVideoRenderer::TImpl::AudioSourceCBF(TMclSource *source, int index)
{
    const QString routine = QStringLiteral("AudioSourceCBF");
    try {
        const QString file = Audio.FileAt(index);
        if (!file.isEmpty()) {
            Job.Log().AddToLog(routine, QStringLiteral("Audio File: ") + file);
            CurrentSourceFile = QFileInfo(file).fileName();
            MclSourceSetFile(source, file);
        } else {
            Job.Log().AddToLog(routine, QStringLiteral("No more audio"));
            MclSourceFinished(source);
        }
    } catch (const std::exception &e) {
        Job.Log().SetProgressBarState(2);
        Job.Log().AddToLog(routine, QStringLiteral("Audio Source Error: ") + QString::fromUtf8(e.what()),
                           true);
        Job.Estimates().AddDiskSpaceCheck2Log();
        Job.Questions().Ask(QStringLiteral("An unexpected error was encountered setting audio: \r\n\r\n") +
                                QString::fromUtf8(e.what()),
                            TMsgDlgType::mtError, mbOK);
        MclSourceFinished(source);
    }
}

// ---- Progress and errors ----

void TVideoRenderer::TImpl::ProgressCBF(int status, int frames, float percent)
{
    const QString routine = QStringLiteral("ProgressCBF");
    switch (status) {
    case 0:
        Job.Log().AddToLog(routine, QStringLiteral("Status Ready"));
        break;
    case 1:
        Job.Log().LogOut(QStringLiteral("Starting conversion..."), true, true);
        break;
    case 2:
        Job.Log().AddToLog(routine, QStringLiteral("Reducing colors, done frames: %1").arg(frames));
        break;
    case 3:
        break;
    case 4:
        Job.Log().LogOut(QStringLiteral("Multiplexing - %1%").arg(int(percent) / 5 * 5), true, true);
        break;
    default:
        Job.Log().AddToLog(routine, QStringLiteral("Error: Unknown Status: %1").arg(status));
    }
}

void TVideoRenderer::TImpl::ErrorCBF(int &action)
{
    const QString routine = QStringLiteral("ErrorCBF");
    Job.Log().AddToLog(routine, QStringLiteral("Start"));
    action = MCL_ACTION_STOP;
    Job.Log().SetProgressBarState(2);
    const QString err = MclGetErrorStr();
    Job.Log().AddToLog(routine, QStringLiteral("Error Callback: ") + err, true);
    if (SourceFinished)
        return;
    const auto ask = [&](const QString &text) {
        if (AskContinue(text))
            action = MCL_ACTION_CONTINUE;
    };
    if (err.contains(QStringLiteral("Cannot write to movie file"))) {
        if (ErrorShown)
            action = MCL_ACTION_CONTINUE;
        else
            ask(QStringLiteral(
                "An error was encountered while creating your slideshow: \r\n\r\nError writing "
                "slideshow frame to file\r\n\r\nIf this error continues or you experience "
                "problems when playing back the slideshow change the DVD MPEG audio setting in "
                "Advanced Options.\r\n\r\nAre you sure want to continue?"));
        ErrorShown = true;
    } else if (err.contains(QStringLiteral("Cannot read from AVI file"))) {
        // A clip stopped for its picture's size names the size and the limit.
        const QString reason =
            MclGetError() == MCL_ERR_PICTURE_TOO_LARGE ? err + QStringLiteral(".\r\n\r\n") : QString();
        ask(QStringLiteral("An error was encountered while creating your slideshow because an unsupported "
                           "video file could not be converted.\r\n\r\n") +
            reason + QStringLiteral("Are you sure want to continue?"));
        if (action == MCL_ACTION_CONTINUE)
            LeaveOut(HandedClipIndex);
    } else if (!CurrentSourceFile.isEmpty() &&
               err.contains(QStringLiteral("Exception EAccessViolation in module"))) {
        ask(QStringLiteral("An error was encountered while creating your slideshow: \r\n\r\n") + err +
            QStringLiteral("\r\n\r\nAre you sure want to continue?"));
    }
    Job.Log().AddToLog(routine, QStringLiteral("End"));
}

void TVideoRenderer::TImpl::ShowMCLProgress(int done, int total)
{
    const QString routine = QStringLiteral("ShowMCLProgress");
    Detail(routine, QStringLiteral("Start: %1").arg(done));
    if (done % 200 == 1) {
        Job.Estimates().AddDiskSpaceCheck2Log();
        if (!Job.Estimates().CheckMinimumDiskSpace())
            StopConversion();
    }
    QString suffix;
    if (S.DisplayExtraBurnDetails && done > 0) {
        const double elapsed = MclGetElapsedTime(Handle);
        const double estimate = double(Round(double(total) / done * elapsed));
        const int minutes = int(Round((estimate - elapsed) / 60.0));
        RemainingMinutes = RemainingMinutes <= 0 ? minutes : (minutes + RemainingMinutes) / 2;
        if (RemainingMinutes >= 1)
            suffix = QStringLiteral(" - %1:%2 Remaining")
                         .arg(RemainingMinutes / 60)
                         .arg(RemainingMinutes % 60, 2, 10, QLatin1Char('0'));
    }
    // No expected count: the bar stays at its start rather than dividing by nothing.
    int p = total > 0 ? int(std::min<int64_t>(100, Round(double(done) * 100.0 / total))) : 0;
    if (SharesSubTaskProgress()) {
        Job.Log().UpdateSubTaskProgress(p, 100);
    } else {
        Detail(routine, QStringLiteral("Progress: %1%").arg(p));
        if (Job.State().JobState == jsListingSegments)
            p = p / 2;
        else if (Job.State().JobState == jsJoiningSegments)
            p = p / 2 + 50;
        Job.Log().UpdateProgress(QStringLiteral("Creating Slideshow") + Job.Log().FormatTaskNumber(2) +
                                     suffix,
                                 QStringLiteral("Creating Slideshow"), 5, 55, p, 100);
    }
    if (done > 0 && done % 25 == 0)
        Job.Log().LogOut(QStringLiteral("Generating output frames (%1 completed)").arg(Thousands(done)), true,
                         true);
    Detail(routine, QStringLiteral("End, %1 frames completed").arg(Thousands(done)));
}

// ---- Captions ----

void TVideoRenderer::TImpl::VideoFunctionCBF(QImage &image, int frameNumber)
{
    const QString routine = QStringLiteral("VideoFunctionCBF");
    try {
        Detail(routine, QStringLiteral("Start"));
        ShowMCLProgress(frameNumber + SegmentFrameOffset, Job.Estimates().GetOutputFrameCount());
        LastOutputFrame = frameNumber;
        Detail(routine, QStringLiteral("Frame: %1").arg(frameNumber));
        if (S.PreviewLengthLimit > 0 && frameNumber >= Job.Estimates().GetOutputFrameCount())
            PreviewTruncated = true;
        // The pictures come with their captions from the lane; a clip's frames get theirs here.
        if (!HandedCaption.isEmpty()) {
            Detail(routine, QStringLiteral("CurrentCaption: ") + HandedCaption);
            CaptionDraw(HandedCaption).DrawOn(image);
        }
        ShowConversionPreview(image);
        Detail(routine, QStringLiteral("End"));
    } catch (const std::exception &e) {
        // One message for the job; later frames only log.
        Job.Log().AddToLog(routine, QStringLiteral("Frame Update Error: ") + QString::fromUtf8(e.what()),
                           true);
        if (!CaptionErrorShown) {
            CaptionErrorShown = true;
            Job.Log().SetProgressBarState(2);
            Job.Estimates().AddDiskSpaceCheck2Log();
            Job.Questions().Ask(
                QStringLiteral("An unexpected error was encountered updating a frame: \r\n\r\n") +
                    QString::fromUtf8(e.what()),
                TMsgDlgType::mtError, mbOK);
        }
    }
}

void TVideoRenderer::TImpl::ShowConversionPreview(const QImage &image)
{
    const QString routine = QStringLiteral("VideoFunctionCBF");
    TConversionPreview &preview = Job.ConversionPreview();
    Detail(routine, QStringLiteral("ShowConversionPreview: ") + BoolText(preview.IsOn()));
    try {
        if (preview.Offer(image))
            Detail(routine, QStringLiteral("Show Preview"));
    } catch (const std::exception &e) {
        // The preview is only a view of the output: its failure never stops the conversion.
        Job.Log().AddToLog(routine, QStringLiteral("Frame Update Error: ") + QString::fromUtf8(e.what()),
                           true);
    }
}

TCaptionDraw TVideoRenderer::TImpl::CaptionDraw(const QString &caption) const
{
    return {caption, Job.Request().GetProject().FrameCaptions, Job.Request().GetOutputMargins(), ImageSize()};
}

TLogoDraw TVideoRenderer::TImpl::LogoDraw() const
{
    const TVtlProject &project = Job.Request().GetProject();
    return {project.Logo.IsLogoEnabled(), project.FrameCaptions.GetCaptionOffset(), project.Logo};
}

// Drawn on the draw lane or, over a clip's frames, on the calling thread: it reads only what it is given.
void DrawVideoCaption(QImage &image, const QString &caption, const TFrameCaptions &captions, QPoint margins,
                      QSize composed)
{
    const int vh = image.height();
    // The caption keeps its share of the picture: its size is for a 1024 x 768 frame, scaled to the
    // composed frame, and to the encoded frame's height (the picture drawn on here).
    const double scale =
        OverlayScale(composed) * (composed.height() > 0 ? double(vh) / composed.height() : 1.0);
    QPainter painter(&image);
    if (!painter.isActive())
        throw EError(QStringLiteral("Cannot draw the caption"));
    DrawCaption(painter, VideoCaptionArea(image.size(), margins, captions.GetCaptionOffset()), false, scale,
                captions, caption);
}

// ---- Video sources ----

void TVideoRenderer::TImpl::SingleVideoSourceCBF(TMclSource *source)
{
    const QStringList files = SourceVideoList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (Job.State().CurrentFrameIndex == -1)
        Job.State().CurrentFrameIndex = 0;
    if (Job.State().CurrentFrameIndex >= files.size()) {
        Job.Log().AddToLog(QStringLiteral("SingleVideo_VideoSourceCBF"),
                           QStringLiteral("Calling MclSrcFinished"));
        SourceFinished = true;
        MclSourceFinished(source);
        return;
    }
    const QString file = files.at(Job.State().CurrentFrameIndex);
    Job.Log().AddToLog(QStringLiteral("SingleVideo_VideoSourceCBF"),
                       QStringLiteral("Source: Add Video File: ") + file);
    CurrentSourceFile = QFileInfo(file).fileName();
    MclSourceSetFile(source, file);
    ++EncodedFrameCount;
    ++Job.State().CurrentFrameIndex;
}

void TVideoRenderer::TImpl::HandOver(TMclSource *source, std::shared_ptr<TDrawnFrame> frame,
                                     const QString &kind, double rate, const QString &drawQuestion)
{
    // Only the walk hands over, into the item it plans.
    VTL_CHECK(Planning, return);
    // The picture is the lane's, handed over once it is drawn (Deliver).
    source->Kind = TMclSource::TKind::Picture;
    source->Picture = QImage();
    source->Rate = 0.0;
    if (rate > 0)
        MclSourceSetFrameRate(source, rate);
    if (PendingKeyFrame) {
        MclSourceSetKeyFrame(source);
        Planning->ChapterFrame = HandedFrames;
        PendingKeyFrame = false;
    }
    HandedPosition += rate > 0 ? FrameRate / rate : 1.0;
    if (rate > 0)
        ShowClock += FrameRate / rate;
    HandedFrames = int(std::llround(HandedPosition));
    Planning->Frame = std::move(frame);
    Planning->Kind = kind;
    Planning->DrawQuestion = drawQuestion;
}

void TVideoRenderer::TImpl::Finish(TMclSource *source)
{
    Job.Log().AddToLog(Routine, QStringLiteral("Calling MclSrcFinished"));
    if (Planning)
        Planning->Finished = true;
    else
        SourceFinished = true;
    MclSourceFinished(source);
}

void TVideoRenderer::TImpl::AdvanceWalk(bool previousValid)
{
    ++Job.State().CurrentFrameIndex;
    Job.State().FrameStep = -1;
    PreviousValid = previousValid;
    CurrentValid = false;
}

void TVideoRenderer::TImpl::ApplyDraftFrameRate(TMclSource *source)
{
    if (LowQuality()) {
        MclSourceSetFrameRate(source, FrameRate / 2);
        HandedPosition += 1.0; // the step lasts two output frames
        HandedFrames = int(std::llround(HandedPosition));
    }
}

QImage TVideoRenderer::TImpl::EngineFrame(const QImage &frame, const TLogoDraw &logo)
{
    // A buffer of the pool rather than the engine's own picture: the engine goes on drawing in
    // place, and no step allocates a frame.
    QImage picture = Lane.Buffer(frame.size());
    CopyPixels(picture, frame);
    if (logo.Enabled)
        Host->DrawLogo(picture, logo.MarginPercent, logo.Logo);
    return picture;
}

QImage TVideoRenderer::TImpl::OutputPicture(const QImage &drawn, const std::optional<TCaptionDraw> &caption,
                                            QSize video)
{
    if (drawn.isNull())
        return drawn;
    const bool convert = drawn.format() != QImage::Format_RGB32;
    const bool scale = drawn.size() != video;
    if (!convert && !scale && !caption)
        return drawn;
    // A step held (the same drawn picture with the same caption) hands over the same picture.
    const QString captionKey = caption ? caption->Text : QString();
    if (!L.Output.isNull() && L.OutputKey == drawn.cacheKey() && L.OutputCaption == captionKey)
        return L.Output;
    QImage picture = drawn;
    if (convert)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (scale)
        picture = picture.scaled(video, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (caption) {
        if (!convert && !scale) {
            QImage own = Lane.Buffer(picture.size());
            CopyPixels(own, picture);
            picture = own;
        }
        caption->DrawOn(picture);
    }
    L.Output = picture;
    L.OutputKey = drawn.cacheKey();
    L.OutputCaption = captionKey;
    return picture;
}

bool TVideoRenderer::TImpl::CreateTransitionFrames(TMclSource *source, TTransitionRun kind, bool last,
                                                   float holdShare, bool first, int count, int step)
{
    const int type = kind == TTransitionRun::Transition
                         ? TransitionEffect
                         : RevealTransitionType(CurrentMotion.RevealTransition);
    if (type == 0)
        return false;
    Detail(QStringLiteral("CreateTransitionFrames"), QStringLiteral("Frame #%1: %2").arg(step).arg(type));
    const QSize size = ImageSize();
    const QColor background = ColorToQColor(ColorToRGB(Job.Request().GetProject().Background.BGColor));
    // The engine reads its look while it draws: a reveal takes the plain look, a frame's transition
    // the look of the frame.
    const TTransitionLook look = kind == TTransitionRun::Transition ? TransitionLook : TTransitionLook();
    const int n = TransitionStepPosition(step, count, holdShare);
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(Job.State().CurrentFrameIndex)
                            .arg(type)
                            .arg(n)
                            .arg(static_cast<int>(kind));
    const bool draw = key != LastTransitionKey || first;
    LastTransitionKey = key;
    auto frame = std::make_shared<TDrawnFrame>();
    Lane.Post([this, frame, kind, type, first, n, draw, size, background, look, last, logo = LogoDraw(),
               alternative = TransitionLook.Alternative, step] {
        try {
            Trans->BackgroundColor = background;
            ApplyTransitionLook(look);
            if (draw) {
                if (first) {
                    L.TransitionBroken = true;
                    const QImage &from = kind == TTransitionRun::Transition ? L.Previous : L.Current;
                    const QImage &to = kind == TTransitionRun::Transition ? L.Current : L.Full;
                    if (from.width() <= 1)
                        throw EError(QStringLiteral("Invalid Previous Bitmap"));
                    if (kind != TTransitionRun::TransparentReveal && to.width() <= 1)
                        throw EError(QStringLiteral("Invalid Current Bitmap"));
                    if (kind != TTransitionRun::TransparentReveal && from.height() != to.height())
                        frame->Question = QStringLiteral("An unexpected sizing issue was encountered while "
                                                         "creating transition frames for an image.");
                    Trans->Transition = static_cast<TIETransitionType>(type);
                    Trans->StartRect = TRect();
                    Trans->EndRect = TRect();
                    Trans->SetSize(size.width(), size.height());
                    Trans->PrepareBitmaps(To24Bit(from), kind == TTransitionRun::TransparentReveal
                                                             ? To24Bit(from)
                                                             : To24Bit(to));
                    frame->Question.clear();
                    L.TransitionBroken = false;
                }
                if (L.TransitionBroken)
                    throw EError(QStringLiteral("The transition could not be prepared"));
                QImage engine;
                Trans->CreateFrameAtStep(engine, n);
                L.Transition = EngineFrame(engine, logo);
            }
            frame->Drawn = L.Transition;
            if (last) {
                L.Previous = L.Transition;
                L.Current = ClearedBitmap();
            }
        } catch (const std::exception &e) {
            // Kept with the frame; the walk's thread logs it and asks when the frame is handed over.
            frame->Error = QStringLiteral("Create Transition Frame Error: %1 (%2/%3/%4)")
                               .arg(QString::fromUtf8(e.what()))
                               .arg(step)
                               .arg(type)
                               .arg(alternative);
        }
    });
    HandOver(source, frame, kind == TTransitionRun::Transition ? QStringLiteral("T") : QStringLiteral("R"), 0,
             QStringLiteral("An error was encountered creating the transition frames for an image."));
    if (last)
        AdvanceWalk(true);
    return true;
}

bool TVideoRenderer::TImpl::CreateMotionFrames(TMclSource *source, int step, int lastStep, bool prepare,
                                               bool advance)
{
    if (CurrentMotion.Kind == 0)
        return false;
    const QSize size = ImageSize();
    const QColor background = ColorToQColor(ColorToRGB(Job.Request().GetProject().Background.BGColor));
    const int position = MotionStepPosition(step, lastStep);
    if (prepare) {
        TMotionEffectGeometry geometry;
        geometry.Kind = CurrentMotion.Kind;
        geometry.CustomStart =
            CurrentMotion.RectsGiven ? CurrentMotion.StartRect : CurrentMotion.CustomStartRect;
        geometry.CustomEnd = CurrentMotion.RectsGiven ? CurrentMotion.EndRect : CurrentMotion.CustomEndRect;
        geometry.DisplayRect = CurrentDisplayRect;
        geometry.Crop = Job.Request().GetProject().AutoCropPercent;
        geometry.ZoomInLevel = S.MotionEffectZoomInLevel;
        // A picture padded to the video's shape shows the project's background around it, as in the
        // preview.
        geometry.Pad = Host->BackgroundLook(Job.Request().GetProject().Background);
        // The motion's window is scaled as finely as the output quality asks (the two highest alike).
        const TResampleFilter filter = QualityToResampleFilter(std::min(Job.Request().GetOutputQuality(), 2));
        // The motion's first step is the picture the transition into the frame goes to.
        Lane.Post([this, size, background, geometry, position, filter] {
            L.MotionBroken = true;
            Motion->BackgroundColor = background;
            Motion->PanZoomFilter = filter;
            L.Full = To24Bit(L.Full);
            PrepareMotionEffectFrames(*Motion, size.width(), size.height(), L.Full, geometry, 0);
            QImage first;
            RenderMotionEffectFrame(*Motion, position, first);
            L.Current = first.copy();
            L.MotionBroken = false;
        });
        CurrentValid = true;
        return true;
    }
    // The steps are drawn ahead on the lane while the encoder works on the ones handed over.
    auto frame = std::make_shared<TDrawnFrame>();
    Lane.Post([this, frame, background, position, advance, logo = LogoDraw(), step] {
        try {
            if (L.MotionBroken)
                throw EError(QStringLiteral("The motion could not be prepared"));
            Motion->BackgroundColor = background;
            QImage engine;
            RenderMotionEffectFrame(*Motion, position, engine);
            frame->Drawn = EngineFrame(engine, logo);
            if (advance) {
                L.Previous = frame->Drawn;
                L.Current = ClearedBitmap();
            }
        } catch (const std::exception &e) {
            frame->Error = QStringLiteral("Create Motion Frame Error: %1 (%2 - %3, %4)")
                               .arg(QString::fromUtf8(e.what()))
                               .arg(step)
                               .arg(L.Full.width())
                               .arg(L.Full.height());
        }
    });
    HandOver(source, frame, QStringLiteral("M"), 0,
             QStringLiteral("An error was encountered creating the motion frames for an image."));
    if (advance)
        AdvanceWalk(true);
    return true;
}

void TVideoRenderer::TImpl::LoadSourceFrame(TMclSource *source, bool &handled)
{
    const TVtlProject &project = Job.Request().GetProject();
    const QStringList &frames = Job.Request().FrameFiles();
    const int count = int(frames.size());
    ClearCurrentMotionEffect(CurrentMotion);
    CurrentMotion.Kind = 0;
    CurrentDisplayRect = TRect();
    MotionFrameCount = 0;
    MotionStep = 0;
    const int index = Job.State().CurrentFrameIndex;
    QString file = index < count ? frames.at(index) : BlankFrame;
    if ((LastFrameIndex > -1 && index > LastFrameIndex) || index > count || PreviewTruncated) {
        Finish(source);
        handled = true;
        return;
    }
    if (index == count) {
        const bool fadeOut = FadesOut(project.GetSlideshowFade());
        if (!fadeOut || !PreviousValid) {
            Finish(source);
            handled = true;
            return;
        }
    }
    if (file != BlankFrame && !QFileInfo::exists(file))
        throw EError(QStringLiteral("File not found: ") + file);
    CurrentFrameFile = file;
    PendingKeyFrame = file != BlankFrame && Job.Request().Chapters().contains(file);
    const QSize size = ImageSize();
    const QPoint margins = Job.Request().GetOutputMargins();
    if (file != BlankFrame && IsSupportedVideoFile(file)) {
        Job.Log().LogOut(QStringLiteral("Source: Add video file: ") + QFileInfo(file).fileName(), true,
                         false);
        Planning->SourceFile = QFileInfo(file).fileName();
        MclSourceSetFile(source, file);
        if (PendingKeyFrame) {
            MclSourceSetKeyFrame(source);
            Planning->ChapterFrame = HandedFrames;
            PendingKeyFrame = false;
        }
        // The clip lasts as long in the output as in the file: its frames are those of the output
        // rate, whatever rate it was made at.
        const float videoSeconds = GetMediaVideoLength(file, true);
        const double clipFrames = videoSeconds > 0 ? double(videoSeconds) * FrameRate
                                                   : double(std::max(0, GetMediaVideoFrameCount(file, true)));
        HandedPosition += clipFrames;
        ShowClock += clipFrames;
        HandedFrames = int(std::llround(HandedPosition));
        Planning->Kind = QStringLiteral("V");
        Planning->ClipIndex = index;
        CurrentCaption = Host->BuildFrameCaption(file, project.FrameCaptions, OwnCaption(index));
        CaptionVisible = true;
        Lane.Post([this] { L.Previous = ClearedBitmap(); });
        PreviousValid = false;
        ++Job.State().CurrentFrameIndex;
        Job.State().FrameStep = -1;
        handled = true;
        return;
    }
    HoldSeconds = std::max(1, file == BlankFrame ? 1 : Job.Request().ImageTime(index));
    if (file == BlankFrame) {
        Lane.Post([this, size, background = project.Background] {
            Host->PaintBackgroundBitmap(L.Current, size, background);
        });
        CurrentValid = size.width() >= 2 && size.height() >= 2;
        CurrentCaption.clear();
    } else if (IsTitlePageFile(file)) {
        Job.Log().LogOut(QStringLiteral("Creating frame with text: ") + QFileInfo(file).fileName() +
                             (S.BitmapMemoryHandling == 0 ? QStringLiteral(" (LIMITED)") : QString()),
                         true, false);
        CurrentCaption.clear();
        Job.Request().GetFrameMotion(index, CurrentMotion);
        CurrentDisplayRect = Job.Request().GetFrameDisplayRect(index);
        const bool reveal = CurrentMotion.Kind == PanZoomKindReveal;
        const bool transparent = reveal && IsTransparentRevealTransition(CurrentMotion.RevealTransition);
        const TTitlePageMode mode = !reveal       ? TTitlePageMode::Plain
                                    : transparent ? TTitlePageMode::TransparentReveal
                                                  : TTitlePageMode::Reveal;
        // Pan and zoom over a page is not drawn: the page is a still.
        if (!reveal)
            CurrentMotion.Kind = 0;
        Job.Log().AddToLog(QStringLiteral("_GenerateTitlePage_Bitmap"),
                           QStringLiteral("%1 (%2, %3) ").arg(file, BoolText(reveal), BoolText(transparent)));
        // The page is made by the host, on this thread; the lane draws with it.
        QImage page = ClearedBitmap();
        QImage full;
        const bool ok = Host->GenerateTitlePage({.File = file,
                                                 .Mode = mode,
                                                 .AutoCropPercent = project.AutoCropPercent,
                                                 .DisplayRect = CurrentDisplayRect,
                                                 .Margins = margins,
                                                 .Background = project.Background,
                                                 .Size = size},
                                                page, full);
        Job.Log().AddToLog(QStringLiteral("_GenerateTitlePage_Bitmap"),
                           QStringLiteral("Result : %1 (%2 x %3)  (%4 x %5) ")
                               .arg(BoolText(ok))
                               .arg(page.width())
                               .arg(page.height())
                               .arg(full.width())
                               .arg(full.height()),
                           !ok);
        if (!ok)
            throw EError(QStringLiteral("Image with Text creation error"));
        CurrentValid = !TBurnRunState::IsEmptyBitmap(page);
        // The objects a transparent reveal slides in were laid out on this thread; the lane draws the
        // reveal with them, while this thread may already lay out the next page.
        QImage overlay = mode == TTitlePageMode::TransparentReveal ? vtl::WorkBitmap() : QImage();
        Lane.Post([this, page = std::move(page), full = std::move(full), overlay = std::move(overlay)] {
            L.Current = page;
            L.Full = full;
            if (!overlay.isNull())
                vtl::WorkBitmap() = overlay;
        });
        // The objects a transparent reveal slides in must lie where the page shows them.
        if (mode == TTitlePageMode::TransparentReveal && vtl::WorkBitmap().size() != size)
            Job.Log().AddToLog(QStringLiteral("GenerateTitlePage"),
                               QStringLiteral("Warning: Transparent image create error: Wrong size"), true);
    } else {
        Job.Log().LogOut(QStringLiteral("Creating image frame: ") + QFileInfo(file).fileName(), true, false);
        CurrentCaption = Host->BuildFrameCaption(file, project.FrameCaptions, OwnCaption(index));
        Job.Request().GetFrameMotion(index, CurrentMotion);
        if (CurrentMotion.Kind == PanZoomKindReveal)
            CurrentMotion.Kind = 0;
        CurrentDisplayRect = Job.Request().GetFrameDisplayRect(index);
        TakePicture(index);
    }
    if (CurrentMotion.Kind != 0) {
        // Step 0 is prepared here; the count is settled below, once the transition before it is known.
        MotionFrameCount = std::max(1, Job.Estimates().GetMotionFrames(index));
        if (CurrentMotion.Kind != PanZoomKindReveal)
            CreateMotionFrames(source, 0, MotionFrameCount - 1, true, false);
    }
    if (!PreviousValid || !CurrentValid) {
        TransitionEffect = 0;
        TransitionFrameCount = 0;
    } else if (file == BlankFrame || index == 0) {
        TransitionEffect = iettCrossDissolve;
        TransitionLook = TTransitionLook();
        TransitionFrameCount = Job.Estimates().GetFadeFrames();
    } else {
        // A frame's transition is the one into it.
        const TTransitionInto into = Job.Request().GetTransitionInto(index);
        TransitionEffect = into.Runs() ? Job.Host().TransitionIdToType(into.Effect, project.Transitions) : 0;
        TransitionLook = GetTransitionLook(into, project);
        TransitionFrameCount = Job.Estimates().GetTransitionFrames(index);
    }
    // Both counts against the show's clock: the transition, then the motion after it.
    if (TransitionEffect == 0)
        TransitionFrameCount = 0;
    if (TransitionFrameCount > 0)
        TransitionFrameCount =
            EffectSteps(file == BlankFrame || index == 0 ? project.FadeInOutDuration
                                                         : Job.Request().GetTransitionSeconds(index));
    if (CurrentMotion.Kind != 0)
        MotionFrameCount = std::max(1, EffectSteps(Job.Request().ImageTime(index)));
    Job.State().FrameStep = 0;
}

int TVideoRenderer::TImpl::EffectSteps(double seconds)
{
    const double end = ShowClock + seconds * FrameRate;
    const auto frames = std::llround(end) - std::llround(ShowClock);
    ShowClock = end;
    const auto steps = LowQuality() ? std::llround(double(frames) / 2.0) : frames;
    return int(std::max<long long>(0, steps));
}

TPictureRequest TVideoRenderer::TImpl::PictureRequest(int index)
{
    TPictureRequest r;
    const QStringList &frames = Job.Request().FrameFiles();
    if (index < 0 || index >= frames.size() || IsSupportedVideoFile(frames.at(index)) ||
        IsTitlePageFile(frames.at(index)))
        return r;
    r.Index = index;
    r.File = frames.at(index);
    TCurrentMotionEffectRecord motion;
    Job.Request().GetFrameMotion(index, motion);
    r.MotionKind = motion.Kind == PanZoomKindReveal ? 0 : motion.Kind;
    r.DisplayRect = Job.Request().GetFrameDisplayRect(index);
    r.Size = ImageSize();
    r.Margins = Job.Request().GetOutputMargins();
    r.Background = Job.Request().GetProject().Background;
    if (r.MotionKind != 0) {
        // Loaded once at the size the pan needs (scaled JPEG decoding), never above the memory limit.
        r.Limit = S.BitmapMemoryHandling == 0   ? QSize(2160, 1728)
                  : S.BitmapMemoryHandling == 2 ? QSize(7200, 5760)
                                                : QSize(4320, 3456);
        const double scale =
            // The engine kind is the effect id + 1.
            GetMotionEffectScale(MotionEffectIdFromCode(r.MotionKind - 1), motion.CustomStartRect,
                                 motion.CustomEndRect, true, r.DisplayRect,
                                 Job.Request().GetProject().AutoCropPercent);
        r.LoadSize = QSize(std::min(r.Limit.width(), int(Round(r.Size.width() * std::max(1.0, scale)))),
                           std::min(r.Limit.height(), int(Round(r.Size.height() * std::max(1.0, scale)))));
    }
    return r;
}

void TVideoRenderer::TImpl::ComposePicture(const TPictureRequest &r, TComposedPicture &picture)
{
    if (r.MotionKind == 0) {
        picture.Ok = Owner->CreateVideoFrameImage(r.File, picture.Picture, r.Size, r.DisplayRect,
                                                  r.Background, r.Margins.x(), r.Margins.y());
        return;
    }
    int jpegScale = 1;
    picture.Ok = ImageFunctions().LoadBitmapSized(picture.Picture, r.File, false, true, jpegScale,
                                                  r.LoadSize.width(), r.LoadSize.height()) &&
                 !picture.Picture.isNull();
    if (picture.Ok &&
        (picture.Picture.width() > r.Limit.width() || picture.Picture.height() > r.Limit.height()))
        picture.Picture = picture.Picture.scaled(r.Limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TVideoRenderer::TImpl::TakePicture(int index)
{
    // The next frames' pictures are composed on workers while this one's frames are encoded.
    const int count = Threading == TComposeThreading::Ahead ? int(Job.Request().FrameFiles().size()) : 0;
    const int end = std::min(count, LastFrameIndex > -1 ? LastFrameIndex + 1 : count);
    if (AheadEnd <= index || AheadEnd > index + TPicturesAhead::Depth)
        StopAhead();
    for (AheadEnd = std::max(AheadEnd, index); AheadEnd < end && AheadEnd < index + TPicturesAhead::Depth;
         ++AheadEnd)
        if (TPictureRequest r = PictureRequest(AheadEnd); !r.File.isEmpty())
            Ahead.Queue([this](const TPictureRequest &q, TComposedPicture &p) { ComposePicture(q, p); },
                        std::move(r));
    std::optional<TComposedPicture> picture = Ahead.Take(index);
    if (!picture) {
        picture.emplace();
        ComposePicture(PictureRequest(index), *picture);
    }
    for (const TLogLine &line : picture->Log)
        WriteLog(line);
    // A picture that could not be made is named, with why, in the one box that asks what to do: a
    // moving picture failed its load, a still its composition.
    if (!picture->Ok) {
        const QString reason =
            QStringLiteral("The picture %1 could not be read (it is damaged or not a supported picture).")
                .arg(QFileInfo(Job.Request().FrameFiles().value(index)).fileName());
        if (CurrentMotion.Kind != 0)
            throw EIEFunctionError(QStringLiteral("Video frame Load Error: ") + reason);
        throw EError(QStringLiteral("Video Frame creation error: ") + reason);
    }
    if (CurrentMotion.Kind == 0)
        CurrentValid = !TBurnRunState::IsEmptyBitmap(picture->Picture);
    Lane.Post([this, motion = CurrentMotion.Kind != 0, composed = std::move(picture->Picture)] {
        (motion ? L.Full : L.Current) = composed;
    });
}

void TVideoRenderer::TImpl::StopAhead()
{
    Ahead.Stop();
    AheadEnd = 0;
}

void TVideoRenderer::TImpl::ComposeLog(const TLogLine &line)
{
    if (TComposeWorker *worker = CurrentComposeWorker())
        worker->Log.append(line);
    else
        WriteLog(line);
}

void TVideoRenderer::TImpl::WriteLog(const TLogLine &line)
{
    if (line.Kind == TLogLine::TKind::DiskSpace)
        Job.Estimates().AddDiskSpaceCheck2Log();
    else if (line.Kind == TLogLine::TKind::ImageError)
        Job.Log().IEFuncLogError(line.Text);
    else
        Job.Log().AddToLog(line.Routine, line.Text, line.Kind == TLogLine::TKind::Summary);
}

void TVideoRenderer::TImpl::VideoSourceCBF(TMclSource *source)
{
    // The walk plans a few items ahead: their pictures are drawn on the lane while the encoder works
    // on the ones handed over. Only one is planned on the calling thread, and none after a cancel.
    const std::size_t depth = Threading == TComposeThreading::Ahead ? PlanDepth : 1;
    while (!WalkHeld && (Planned.empty() || (Planned.size() < depth && !Job.State().Cancelled))) {
        TPlannedItem &item = Planned.emplace_back();
        Planning = &item;
        item.Slide = Job.State().CurrentFrameIndex;
        item.StartsFrame = Job.State().FrameStep == -1;
        WalkStep(&item.Source);
        Planning = nullptr;
        item.Caption = CaptionVisible ? CurrentCaption : QString();
        if (item.Frame) {
            std::optional<TCaptionDraw> caption;
            if (!item.Caption.isEmpty())
                caption = CaptionDraw(item.Caption);
            Lane.PostFinish(item.Frame,
                            [this, caption = std::move(caption), video = OutputSize()](TDrawnFrame &f) {
                                f.Picture = OutputPicture(f.Drawn, caption, video);
                            });
        }
        // An error is answered once the items before it are handed over; nothing follows the end.
        WalkHeld = item.WalkError || item.Finished;
    }
    if (Planned.empty()) {
        SourceFinished = true;
        MclSourceFinished(source);
        return;
    }
    TPlannedItem item = std::move(Planned.front());
    Planned.pop_front();
    Deliver(item, source);
}

void TVideoRenderer::TImpl::WalkStep(TMclSource *source)
{
    Detail(Routine, QStringLiteral("Start: %1").arg(Job.State().CurrentFrameIndex));
    const TVtlProject &project = Job.Request().GetProject();
    const int count = int(Job.Request().FrameFiles().size());
    try {
        if (Job.State().CurrentFrameIndex == -1) {
            Job.State().CurrentFrameIndex = 0;
            if (FadesIn(project.GetSlideshowFade()) && count > 0 &&
                Job.Request().GetFrameKind(0) != TFrameKind::Video) {
                Lane.Post([this, size = ImageSize(), background = project.Background] {
                    Host->PaintBackgroundBitmap(L.Previous, size, background);
                });
                PreviousValid = true;
            }
        }
        if (Job.State().FrameStep == -1) {
            bool handled = false;
            LoadSourceFrame(source, handled);
            if (handled)
                return;
        }
        if (TransitionEffect != 0 && Job.State().FrameStep < TransitionFrameCount) {
            if (CreateTransitionFrames(source, TTransitionRun::Transition, false, 0,
                                       Job.State().FrameStep == 0, TransitionFrameCount,
                                       Job.State().FrameStep + 1)) {
                ++Job.State().FrameStep;
                CaptionVisible = false;
                ApplyDraftFrameRate(source);
                return;
            }
        }
        if (CurrentMotion.Kind == PanZoomKindReveal && MotionStep < MotionFrameCount) {
            const TTransitionRun revealKind = IsTransparentRevealTransition(CurrentMotion.RevealTransition)
                                                  ? TTransitionRun::TransparentReveal
                                                  : TTransitionRun::Reveal;
            if (CreateTransitionFrames(source, revealKind, MotionStep == MotionFrameCount - 1,
                                       CurrentMotion.PercentStationary, MotionStep == 0, MotionFrameCount,
                                       MotionStep + 1)) {
                ++MotionStep;
                CaptionVisible = true;
                ApplyDraftFrameRate(source);
                return;
            }
        } else if (CurrentMotion.Kind != 0 && MotionStep < MotionFrameCount) {
            if (CreateMotionFrames(source, MotionStep, MotionFrameCount - 1, false,
                                   MotionStep == MotionFrameCount - 1)) {
                ++MotionStep;
                CaptionVisible = true;
                ApplyDraftFrameRate(source);
                return;
            }
        }
        if (Job.State().CurrentFrameIndex >= count) {
            Job.Log().AddToLog(Routine, QStringLiteral("Reached %1").arg(count));
            Finish(source);
            return;
        }
        // The still with the logo over it; the next frame comes from the still without it.
        auto frame = std::make_shared<TDrawnFrame>();
        Lane.Post([this, frame, logo = LogoDraw()] {
            QImage still = L.Current;
            if (logo.Enabled && still.format() == QImage::Format_RGB32) {
                still = EngineFrame(still, logo);
            } else if (logo.Enabled) {
                still = still.copy();
                Host->DrawLogo(still, logo.MarginPercent, logo.Logo);
            }
            frame->Drawn = still;
            L.Previous = L.Current;
            L.Current = ClearedBitmap();
        });
        // The library holds the still for its display time.
        Job.Log().AddToLog(
            QStringLiteral("MclSrcSetFrameRate"),
            QStringLiteral("Frame Rate for %1: %2")
                .arg(QFileInfo(CurrentFrameFile).fileName(), QString::number(1.0 / HoldSeconds)));
        HandOver(source, frame, QStringLiteral("S"), 1.0 / HoldSeconds, QString());
        CaptionVisible = true;
        AdvanceWalk(CurrentValid);
    } catch (const std::exception &e) {
        Planning->WalkError = QString::fromUtf8(e.what());
        source->Kind = TMclSource::TKind::None;
        Planning->Frame.reset();
        Planning->Kind.clear();
    }
}

void TVideoRenderer::TImpl::Deliver(TPlannedItem &item, TMclSource *source)
{
    // A test run that has passed its length ends where the next frame of the list would start.
    if (item.StartsFrame && PreviewTruncated) {
        Planned.clear();
        WalkHeld = true;
        Finish(source);
        return;
    }
    CurrentSourceFile = item.SourceFile;
    if (item.WalkError) {
        WalkHeld = false;
        WalkFailed(*item.WalkError, source);
        return;
    }
    *source = item.Source;
    if (item.Frame) {
        Lane.Wait(*item.Frame);
        if (!item.Frame->Done) {
            // The lane was stopped: nothing more is handed over.
            source->Kind = TMclSource::TKind::None;
            return;
        }
        if (!item.Frame->Error.isEmpty()) {
            if (!DrawFailed(item, source))
                return;
        } else {
            source->Picture = item.Frame->Picture;
            LastHanded = item.Frame->Picture;
        }
        Lane.Recycle(item.Frame->Drawn);
        Lane.Recycle(item.Frame->Picture);
    }
    if (!item.Kind.isEmpty()) {
        ++EncodedFrameCount;
        SourceItems << item.Kind;
    }
    if (item.ChapterFrame >= 0)
        ChapterFrames << item.ChapterFrame;
    if (item.ClipIndex >= 0)
        HandedClipIndex = item.ClipIndex;
    // The frames held after the end (the video waiting for the audio) keep the last item's caption.
    if (item.Finished)
        SourceFinished = true;
    else
        HandedCaption = item.Source.Kind == TMclSource::TKind::File ? item.Caption : QString();
}

void TVideoRenderer::TImpl::WalkFailed(const QString &message, TMclSource *source)
{
    Job.Log().SetProgressBarState(2);
    Job.Log().AddToLog(Routine, QStringLiteral("Video Source Error: ") + message, true);
    Job.Estimates().AddDiskSpaceCheck2Log();
    if (AskContinue(QStringLiteral("An error was encountered processing a source file: \r\n\r\n") + message +
                    QStringLiteral("\r\n\r\nDo you want to continue processing?"))) {
        LeaveOut(Job.State().CurrentFrameIndex);
        ++Job.State().CurrentFrameIndex;
        Job.State().FrameStep = -1;
    } else {
        MclAbort(Handle);
        // Nothing more is asked of the walk.
        WalkHeld = true;
        Finish(source);
    }
}

bool TVideoRenderer::TImpl::DrawFailed(const TPlannedItem &item, TMclSource *source)
{
    const TDrawnFrame &frame = *item.Frame;
    // A still is asked about as a source file is; an effect's step as its frames are.
    const bool still = item.DrawQuestion.isEmpty() && frame.Question.isEmpty();
    Job.Log().AddToLog(still ? Routine : QStringLiteral("CreateFrames"),
                       still ? QStringLiteral("Video Source Error: ") + frame.Error : frame.Error, true);
    Job.Log().SetProgressBarState(2);
    // Asked once for a frame of the list: its other steps hold the picture shown last.
    if (AskedSlide != item.Slide) {
        const QString question =
            still ? QStringLiteral("An error was encountered processing a source file: \r\n\r\n") +
                        frame.Error + QStringLiteral("\r\n\r\nDo you want to continue processing?")
                  : (frame.Question.isEmpty() ? item.DrawQuestion : frame.Question) +
                        QStringLiteral("  Are you sure you want to continue?") +
                        Job.Request().GetMemoryUsageHint();
        if (!AskContinue(question)) {
            Planned.clear();
            WalkHeld = true;
            MclAbort(Handle);
            Finish(source);
            return false;
        }
        AskedSlide = item.Slide;
        if (still)
            LeaveOut(item.Slide);
    }
    if (LastHanded.isNull()) {
        source->Kind = TMclSource::TKind::None;
        return false;
    }
    source->Picture = LastHanded;
    return true;
}

// ---- TVideoRenderer ----

TVideoRenderer::TVideoRenderer(TBurnDiskJob &job, TVideoRenderHost *host)
    : d(std::make_unique<TImpl>(job, host))
{
    d->Owner = this;
}

TVideoRenderer::~TVideoRenderer() = default;

void TVideoRenderer::SetComposeThreading(TComposeThreading threading)
{
    d->Threading = threading;
}

void TVideoRenderer::SetPictureMemoryBudget(std::size_t bytes)
{
    d->Ahead.SetBudget(bytes);
}

std::size_t TVideoRenderer::PicturePeakMemory() const
{
    return d->Ahead.Peak();
}

void TVideoRenderer::SetEncoding(TMclEncoding encoding)
{
    d->Encoding = encoding;
}

void TVideoRenderer::StopConversion()
{
    d->StopConversion();
}

void TVideoRenderer::TImpl::StopConversion()
{
    Job.Log().AddToLog(QStringLiteral("StopConversion"), QStringLiteral("Conversion cancelled: True"), true);
    Job.State().Cancelled = true;
    if (Handle)
        MclAbort(Handle);
}

void TVideoRenderer::ResetWalk(bool continuation)
{
    if (!continuation) {
        d->Job.State().CurrentFrameIndex = -1;
        d->LastFrameIndex = -1;
        d->Audio.RestartMusic();
        d->SegmentFrameOffset = 0;
    }
    d->TakeSettings();
    d->FrameRate = d->Job.Request().GetFrameRate();
    d->PreviewTruncated = false;
    d->ResetRenderer();
}

void TVideoRenderer::VideoSourceCBF(TMclSource *source)
{
    d->VideoSourceCBF(source);
}

QSize TVideoRenderer::GetImageDimensions() const
{
    return d->ImageSize();
}

QSize TVideoRenderer::GetVideoDimensions() const
{
    return d->VideoSize();
}

int TVideoRenderer::GetMPEGAspectCode(TSlideshowFormat code) const
{
    return d->AspectCode(code);
}

int TVideoRenderer::EncodedFrameCount() const
{
    return d->EncodedFrameCount;
}

const QList<TLeftOutFrame> &TVideoRenderer::LeftOutFrames() const
{
    return d->LeftOutFrames;
}

void TVideoRenderer::ClearLeftOutFrames()
{
    d->LeftOutFrames.clear();
}

const QStringList &TVideoRenderer::AudioFiles() const
{
    return d->Audio.Files();
}

float TVideoRenderer::AudioTotal() const
{
    return d->Audio.Total();
}

const QList<int> &TVideoRenderer::ChapterFrames() const
{
    return d->ChapterFrames;
}

void TVideoRenderer::SetSettings(const TRenderSettings &settings)
{
    d->Stored = settings;
}

const TRenderSettings &TVideoRenderer::Settings() const
{
    return d->S;
}

bool TVideoRenderer::PreviewTruncated() const
{
    return d->PreviewTruncated;
}

const QStringList &TVideoRenderer::SourceItems() const
{
    return d->SourceItems;
}

bool TVideoRenderer::CreateVideoFrameImage(const QString &file, QImage &bitmap, QSize size,
                                           const TRect &displayRect, const TVtlBackground &background,
                                           int horzMargin, int vertMargin)
{
    try {
        const int hi = PercentOf(size.width(), horzMargin);
        const int vi = PercentOf(size.height(), vertMargin);
        const bool cropped = !IsPanZoomRectEmpty(displayRect);
        // A crop needs the part at full size: load larger by the share it keeps.
        double factor = 1.0;
        if (cropped) {
            const int w = std::max(1, displayRect.Right - displayRect.Left);
            const int h = std::max(1, displayRect.Bottom - displayRect.Top);
            factor = std::max(1000.0 / w, 1000.0 / h);
        }
        QImage picture;
        int jpegScale = 1;
        if (!d->ImageFunctions().LoadBitmapSized(picture, file, false, true, jpegScale,
                                                 int(Round(size.width() * factor)),
                                                 int(Round(size.height() * factor))) ||
            picture.isNull()) {
            d->ComposeLog({TLogLine::TKind::Line, QStringLiteral("CreateVideoFrameImage"),
                           QStringLiteral("Load Error - FileExists: ") + BoolText(QFileInfo::exists(file))});
            throw EIEFunctionError(QStringLiteral("Image Load Error"));
        }
        if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB)
            (void)d->ImageFunctions().ConvertMonoBitmapTo24Bit(picture);
        picture = To24Bit(picture);
        // Painted once the picture is there: a blurred background is made from it.
        d->Host->PaintBackgroundBitmap(bitmap, size, background, picture);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!cropped) {
            TFitOptions fit;
            fit.CropPercent = d->Job.Request().GetProject().AutoCropPercent;
            TRect r;
            GetFitRect(picture.width(), picture.height(),
                       QSize(size.width() - 2 * hi, size.height() - 2 * vi), QPoint(hi, vi), fit, r);
            const QSize target(r.Right - r.Left, r.Bottom - r.Top);
            if (target.width() < 1 || target.height() < 1)
                throw EIEFunctionError(QStringLiteral("Bitmap resize error"));
            painter.drawImage(QPoint(r.Left, r.Top),
                              picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else {
            // The frame's area stands whole, as the preview shows it, whatever the output's shape.
            const TRect area = PerMilleToRect(picture.size(), displayRect);
            DrawImageZoomedToRect(painter, size, picture,
                                  QRectF(area.Left, area.Top, area.Width(), area.Height()));
        }
        return true;
    } catch (const std::exception &e) {
        d->ComposeLog({TLogLine::TKind::Summary, QStringLiteral("CreateVideoFrameImage"),
                       QStringLiteral("Video Frame Create Error: ") + QString::fromUtf8(e.what())});
        d->ComposeLog({TLogLine::TKind::DiskSpace, {}, {}});
        return false;
    }
}

namespace {

// The on-screen totals of a conversion about to start; raises for totals no conversion can have.
void ShowTotals(TBurnDiskJob &job, qsizetype soundFiles)
{
    const QString &routine = ConvertRoutine;
    job.Log().LogOut(QStringLiteral("Total input frames:  ") +
                         Thousands(job.Estimates().GetRenderFrameCount()),
                     true, false);
    job.Log().LogOut(QStringLiteral("Total output frames:  ") +
                         Thousands(job.Estimates().GetOutputFrameCount()),
                     true, false);
    if (job.Estimates().GetOutputFrameCount() < 0)
        throw Exception(
            QStringLiteral("Invalid output frame count: %1").arg(job.Estimates().GetOutputFrameCount()));
    job.Log().LogOut(QStringLiteral("Total sound files: %1").arg(soundFiles), true, false);
    const float seconds = job.Estimates().GetTotalDisplayTime();
    job.Log().AddToLog(
        routine, QStringLiteral("Total Slideshow Display Time (sec): ") + QString::number(seconds), true);
    if (seconds > 3600000)
        throw Exception(QStringLiteral("Invalid Display Time: %1").arg(seconds));
    job.Log().LogOut(QStringLiteral("Total slideshow display time:  ") +
                         FormatDuration(Round(seconds), TDurationForm::Long),
                     true, false);
    if (job.Estimates().GetRenderFrameCount() < 0)
        throw EError(QStringLiteral("Unexpected Error: Nothing found to convert."));
}

} // namespace

void TVideoRenderer::TImpl::StartConversion(const QString &outputFile, const TVideoFileConversion &conversion)
{
    if (conversion.SingleVideo)
        Job.Log().AddToLog(
            ConvertRoutine,
            QStringLiteral("Start, Source Video: %1, Dest: %2").arg(conversion.SourceVideos, outputFile));
    else
        Job.Log().AddToLog(ConvertRoutine, QStringLiteral("Start, in: %1 images,  out: %2")
                                               .arg(Job.Request().FrameFiles().size())
                                               .arg(outputFile));
    // The settings of this run: worker code reads this copy, never the globals.
    TakeSettings();
    if (!conversion.Continuation) {
        Job.State().CurrentFrameIndex = -1;
        LastFrameIndex = -1;
        Audio.RestartMusic();
        SegmentFrameOffset = 0;
    }
    Job.State().Cancelled = false;
    PreviewTruncated = false;
}

bool TVideoRenderer::TImpl::SharesSubTaskProgress() const
{
    // A multi-slideshow build shares task 2 out over its slideshows.
    const TBurnJobMode mode = Job.Request().GetMode();
    return (mode == TBurnJobMode::MultishowVideo || mode == TBurnJobMode::MultishowProject) &&
           Job.Log().HasSubTasks();
}

void TVideoRenderer::TImpl::EnableMCLLogging()
{
    MclLogStart(S.LogFolder + QStringLiteral("/MclLog.txt"));
    MclLogExtra(true);
}

void TVideoRenderer::TImpl::OpenLibrary(bool continuation)
{
    if (S.MCLDebugLogging)
        EnableMCLLogging();
    if (SharesSubTaskProgress())
        Job.Log().UpdateSubTaskProgress(0, 100); // a slideshow of a multi-slideshow disc starts its share
    else if (!continuation)
        Job.Log().UpdateProgress(QStringLiteral("Preparing") + Job.Log().FormatTaskNumber(1),
                                 QStringLiteral("Preparing"), 0, 5, 0, 100);
    Job.Log().AddToLog(ConvertRoutine, QStringLiteral("Initializing variables"));
    Handle = MclCreate();
    Job.Log().AddToLog(ConvertRoutine, QStringLiteral("MclOut: %1").arg(Handle));
    Audio.Clear();
    Job.Log().AddToLog(ConvertRoutine, QStringLiteral("Reset Audio Source List"));
    MclListSetSeparator(QStringLiteral("|"));
}

void TVideoRenderer::TImpl::CloseLibrary()
{
    Lane.Stop();
    StopAhead();
    EncodedSize = QSize();
    MclFree(Handle);
    Handle = 0;
    Job.ConversionPreview().End();
}

void TVideoRenderer::TImpl::AssignCallbacks(bool singleVideo)
{
    MclAssignAudioSource(Handle, [this](TMclSource *s, int i) { AudioSourceCBF(s, i); });
    MclAssignProgress(Handle, [this](int st, int fr, float p) { ProgressCBF(st, fr, p); });
    MclAssignError(Handle, [this](int &a) { ErrorCBF(a); });
    if (singleVideo)
        MclAssignVideoSource(Handle, [this](TMclSource *s) { SingleVideoSourceCBF(s); });
    else
        MclAssignVideoSource(Handle, [this](TMclSource *s) { VideoSourceCBF(s); });
    MclAssignVideoFunc(Handle, [this](QImage &im, int n) { VideoFunctionCBF(im, n); });
    MclSetEncoding(Handle, Encoding);
}

bool TVideoRenderer::TImpl::SetAudioTruncation()
{
    if (Job.Request().Stretched() && S.PreviewLengthLimit <= 0) {
        Job.Log().AddToLog(ConvertRoutine, QStringLiteral("TruncateAudio (S): False"));
        MclAudioSetTruncateToVideo(Handle, false);
        return false;
    }
    Job.Log().AddToLog(ConvertRoutine,
                       QStringLiteral("TruncateAudio (N): ") + BoolText(!S.ContinueVideoUntilAudioStops));
    MclAudioSetTruncateToVideo(Handle, !S.ContinueVideoUntilAudioStops);
    return true;
}

void TVideoRenderer::TImpl::SetUpFormat()
{
    const TBurnRequest &request = Job.Request();
    const bool pal = request.IsPALOutput();
    const QSize standard = pal ? QSize(720, 576) : QSize(720, 480);
    const int ntsc = pal ? 0 : 1;
    const QSize own = request.GetOutputVideoSize();
    const auto setSize = [&](QSize s) { MclVideoSetFormat(Handle, s.width(), s.height(), 2147483647); };
    const TVideoFormatSetup setup = VideoFormatSetupOf(request.GetSelectedSlideshowFormat(),
                                                       request.GetOutputQuality(), S.UseAC3ForDVDMPEGAudio);
    if (setup.Preset < 0)
        throw Exception(QStringLiteral("Error!  Unknown Format"));
    MclSetFormatPreset(Handle, setup.Preset, ntsc);
    if (setup.Size == TVideoFrameSize::Standard)
        setSize(standard);
    else if (setup.Size == TVideoFrameSize::Own)
        setSize(own);
    if (setup.VideoCodec != 0)
        MclVideoSetCodec(Handle, setup.VideoCodec);
    if (setup.AudioCodec != 0) {
        MclAudioSetCodec(Handle, setup.AudioCodec);
        // What the file carries, which the library may choose over the codec asked (NTSC DVDs carry AC-3).
        Job.Log().AddToLog(ConvertRoutine,
                           QStringLiteral("Audio Format: %1 of bit rate: %2")
                               .arg(MclAudioGetCodecName(Handle))
                               .arg(MclAudioGetBitRate(Handle, 1)),
                           true);
    }
    if (!setup.Log.isEmpty())
        Job.Log().AddToLog(ConvertRoutine, setup.Log, true);
    FrameRate = MclVideoGetFrameRate(Handle);
    Job.Request().SetFrameRate(FrameRate);
    Job.Log().AddToLog(ConvertRoutine, QStringLiteral("Frames/Second: ") + QString::number(FrameRate));
    Job.Estimates().CalculateTotals(S.PreviewLengthLimit);
}

bool TVideoRenderer::TImpl::BuildAudioList(const TVideoFileConversion &conversion, bool loopMusic)
{
    if (conversion.SingleVideo) {
        SourceVideoList = conversion.SourceVideos;
        Audio.BuildForSourceVideos(conversion.SourceVideos);
        return true;
    }
    TAudioListRequest request{.MusicFiles = conversion.MusicFiles,
                              .UseVideoSoundtracks = conversion.UseVideoSoundtracks,
                              .Soundtracks = {},
                              .SlideshowLength = conversion.SlideshowLength,
                              .LoopMusic = loopMusic};
    if (conversion.UseVideoSoundtracks) {
        const QStringList &frames = Job.Request().FrameFiles();
        for (int i = 0; i < frames.size(); ++i)
            if (Job.Request().GetFrameKind(i) == TFrameKind::Video)
                request.Soundtracks << frames.at(i);
    }
    return Audio.Build(request);
}

void TVideoRenderer::TImpl::LogOutputSettings()
{
    const TBurnRequest &request = Job.Request();
    const auto log = [this](const QString &text, bool summary) {
        Job.Log().AddToLog(ConvertRoutine, text, summary);
    };
    const TSlideshowFormat format = request.GetSelectedSlideshowFormat();
    log(QStringLiteral("Slideshow Format: %1 (%2)")
            .arg(GetSlideshowFormatName(format, request.IsWidescreenOutput()))
            .arg(SlideshowFormatCode(format)),
        true);
    log(QStringLiteral("TV Format: %1%2")
            .arg(GetTVFormatName(request.GetTVFormat()),
                 AdjustDVDResolution() ? QStringLiteral(" (DVD AR Optimized)") : QString()),
        true);
    const QString quality = OutputQualityItems().value(request.GetOutputQuality());
    log(QStringLiteral("Quality: ") + quality, true);
    if (request.GetOutputQuality() != 1)
        Job.Log().LogOut(QStringLiteral("Output quality: ") + quality, false, false);
    if (S.OverrideAspectRatio >= 1)
        log(QStringLiteral("Override Aspect Ratio!  Setting to: %1").arg(S.OverrideAspectRatio), true);
    log(QStringLiteral("Aspect Ratio: %1").arg(AspectCode(format)), false);
    const QSize video = VideoSize();
    log(QStringLiteral("Video Dimensions: %1 x %2").arg(video.width()).arg(video.height()), false);
    const QSize image = ImageSize();
    log(QStringLiteral("Image Dimensions: %1 x %2").arg(image.width()).arg(image.height()), false);
    int width = 0;
    int height = 0;
    int third = 0;
    (void)MclVideoGetFormat(Handle, width, height, third);
    log(QStringLiteral("Output Dimensions: %1 x %2 (%3)").arg(width).arg(height).arg(third), true);
}

void TVideoRenderer::TImpl::SetUpOutputFile(const QString &outputFile, bool singleVideo)
{
    LogOutputSettings();
    MclVideoSetFileName(Handle, outputFile);
    MclAudioSetFileName(Handle, singleVideo || Audio.Total() > 0 ? outputFile : QString());
    MclVideoSetAspectRatio(Handle, AspectCode(Job.Request().GetSelectedSlideshowFormat()));
    MclVideoSetKeepDuration(Handle, true);
    // A file of the user's that the video replaces stays until the video is complete.
    MclVideoSetKeepOldFile(Handle, !Job.Folders().IsJobWorkFile(outputFile));
    MclVideoSetQuality(Handle, Job.Request().GetOutputQuality() >= 3 ? 1.0 : 0.0);
    MclVideoSetFrameCount(Handle, singleVideo ? 0 : Job.Estimates().GetOutputFrameCount());
}

TConversionRun TVideoRenderer::TImpl::RunConversion(const QString &outputFile)
{
    ResetRenderer();
    Job.ConversionPreview().Begin(VideoSize() / 3, ImageSize() / 3);
    const int fileFormat = MclVideoGetFileFormat(Handle);
    Job.Log().AddToLog(ConvertRoutine, QStringLiteral("MCL Format:  %1").arg(fileFormat));
    TConversionRun run;
    run.LibraryLoadFailed = fileFormat > MCL_FORMAT_LOAD_FAILED;
    if (run.LibraryLoadFailed) {
        // The library's own log tells which part it could not load.
        Job.Log().AddToLog(ConvertRoutine, QStringLiteral("Expecting Fail!"));
        if (!S.MCLDebugLogging)
            EnableMCLLogging();
    }
    // A part written by a split of the output: only one this conversion writes counts.
    run.SplitPart = SplitPartFileName(outputFile);
    run.SplitBefore = TFileStamp::Of(run.SplitPart);
    Job.Log().AddToLog(ConvertRoutine, QStringLiteral("Calling MclConvert"));
    EncodedFrameCount = 0;
    int encodedWidth = 0;
    int encodedHeight = 0;
    int reserved = 0;
    if (MclVideoGetFormat(Handle, encodedWidth, encodedHeight, reserved) == MCL_OK)
        EncodedSize = QSize(encodedWidth, encodedHeight);
    run.Code = MclConvert(Handle);
    if (run.Code == 0)
        Job.Log().AddToLog(ConvertRoutine, QStringLiteral("Convert: OK (%1)").arg(EncodedFrameCount));
    else
        Job.Log().AddToLog(ConvertRoutine,
                           QStringLiteral("Convert FAIL: MCL ERROR %1 (%2 frames added): %3")
                               .arg(run.Code)
                               .arg(EncodedFrameCount)
                               .arg(MclGetErrorStr()),
                           true);
    return run;
}

void TVideoRenderer::TImpl::CheckOutputFile(const QString &outputFile, const TConversionRun &run, bool part)
{
    // A failed conversion never counts as a video, whatever the error callback answered.
    if (run.Code != 0) {
        Job.Log().LogOut(MclGetErrorStr(), true, false);
        throw EError(QStringLiteral("Conversion failed!  ") + MclGetErrorStr());
    }
    SegmentFrameOffset += LastOutputFrame;
    // An error the library went on after (a source the user chose to go on without) is shown.
    if (MclGetError() != MCL_OK)
        Job.Log().LogOut(MclGetErrorStr(), true, false);
    const QFileInfo out(outputFile);
    if (!out.exists() || out.size() == 0) {
        if (run.LibraryLoadFailed)
            throw EError(QStringLiteral("Conversion failed due to library load error.  Try restarting "
                                        "Windows and/or disabling your anti-virus software!"));
        if (EncodedFrameCount == 0)
            throw EError(QStringLiteral("Conversion failed!  No source was found"));
        throw EError(QStringLiteral("Conversion failed!  No valid file was created"));
    }
    if (QFileInfo(run.SplitPart).isFile() && TFileStamp::Of(run.SplitPart) != run.SplitBefore) {
        Job.Log().AddToLog(ConvertRoutine, QStringLiteral("SPLIT WARNING: ") + run.SplitPart, true);
        Job.Questions().Ask(
            QStringLiteral("Your video file may have truncated.  Check it plays to completion!"),
            TMsgDlgType::mtWarning, mbOK);
    }
    Job.Log().LogOut(part ? QStringLiteral("Slideshow part %1 completed").arg(++PartsDone)
                          : QStringLiteral("Slideshow generation completed"),
                     true, false);
    Job.Log().LogOut(QString(), false, false);
}

bool TVideoRenderer::ConvertToVideoFile(const QString &outputFile, const TVideoFileConversion &conversion)
{
    TBurnDiskJob &job = d->Job;
    d->StartConversion(outputFile, conversion);
    const std::uint8_t jobState = job.State().JobState;
    job.State().JobState = jsPreparing;
    // The hourglass stands until the library is closed again, over the conversion and its checks.
    const IHourglass hourglass = CreateHourglass();
    d->OpenLibrary(conversion.Continuation);
    struct TGuard
    {
        TImpl *D;
        ~TGuard() { D->CloseLibrary(); }
    } guard{d.get()};
    bool result = false;
    try {
        d->AssignCallbacks(conversion.SingleVideo);
        const bool loopMusic = d->SetAudioTruncation() && conversion.LoopMusic;
        if (!conversion.SingleVideo && job.Request().FrameFiles().size() != job.Request().FrameTimes().size())
            throw EError(QStringLiteral("Invalid Slideshow list (%1/%2)")
                             .arg(job.Request().FrameFiles().size())
                             .arg(job.Request().FrameTimes().size()));
        d->SetUpFormat();
        if (!d->BuildAudioList(conversion, loopMusic)) {
            job.State().JobState = jobState;
            return false;
        }
        d->SetUpOutputFile(outputFile, conversion.SingleVideo);
        if (!job.Estimates().CheckMinimumDiskSpace())
            throw EError(QStringLiteral("Slideshow creation cancelled"));
        ShowTotals(job, d->Audio.Files().size());
        job.State().JobState = jobState;
        const TConversionRun run = d->RunConversion(outputFile);
        if (job.State().Cancelled) {
            job.Log().AddToLog(ConvertRoutine, QStringLiteral("CONVERSION WAS CANCELED!"), true);
        } else {
            d->CheckOutputFile(outputFile, run, conversion.Continuation);
            result = true;
        }
    } catch (const std::exception &e) {
        result = false;
        const QString message = QString::fromUtf8(e.what());
        job.Log().AddToLog(ConvertRoutine, QStringLiteral("Convert Error: ") + message, true);
        if (message != QStringLiteral("Slideshow creation cancelled"))
            job.Questions().Ask(message, TMsgDlgType::mtInformation, mbOK);
    }
    job.State().JobState = jobState;
    job.Log().AddToLog(ConvertRoutine, QStringLiteral("End"));
    return result;
}

bool TVideoRenderer::ConvertSingleVideoFile(const QString &outputFile, const QString &sourceVideos,
                                            bool continuation)
{
    TBurnDiskJob &job = d->Job;
    const QString routine = QStringLiteral("ConvertSingleVideoFile");
    job.Log().AddToLog(routine,
                       QStringLiteral("Start, Source Video: %1, Dest: %2").arg(sourceVideos, outputFile));
    const TSlideshowFormat code = job.Request().GetSelectedSlideshowFormat();
    int cls = dfcNone;
    if (IsDVDVideoFormat(code)) {
        static const int classes[] = {dfcNTSC, dfcPAL, dfcNTSCWide, dfcPALWide};
        cls = classes[TVFormatCode(job.Request().GetTVFormat())];
    }
    const QString suffix = QFileInfo(sourceVideos).suffix().toLower();
    if (cls != dfcNone && (suffix == QStringLiteral("mpg") || suffix == QStringLiteral("mpeg")) &&
        job.Request().GetMode() == TBurnJobMode::SingleVideo) {
        uint8_t sourceClass = dfcNone;
        GetMediaVideoLengthAndAspect(sourceVideos, sourceClass);
        if (sourceClass == cls) {
            QFile::remove(outputFile);
            return QFile::copy(sourceVideos, outputFile);
        }
    }
    job.State().CurrentFrameIndex = -1;
    const bool ok = ConvertToVideoFile(outputFile, {.SlideshowLength = job.Estimates().GetTotalDisplayTime(),
                                                    .Continuation = continuation,
                                                    .SingleVideo = true,
                                                    .SourceVideos = sourceVideos});
    const qint64 size = ok ? QFileInfo(outputFile).size() : 0;
    job.Log().AddToLog(routine, !ok        ? QStringLiteral("End: Convert Failed")
                                : size > 0 ? QStringLiteral("End: Success: ") + BytesToMBText(size, 3)
                                           : QStringLiteral("End: Size NULL"));
    return ok;
}

bool TVideoRenderer::ConvertToMultipleVideoFiles(QStringList &videoFiles, QStringList &generatedFiles,
                                                 bool convertVideos, QString &titlesXML)
{
    TBurnDiskJob &job = d->Job;
    const QString routine = QStringLiteral("ConvertToMultipleVideoFiles");
    const TVtlProject &project = job.Request().GetProject();
    const int count = int(job.Request().FrameFiles().size());
    job.Log().AddToLog(routine, QStringLiteral("Start: %1").arg(count));
    titlesXML.clear();
    videoFiles.clear();
    float length = 0;
    const auto resetTimes = [&](int index) {
        job.Log().AddToLog(routine, QStringLiteral("ResetTimes (%1)").arg(index));
        length = 0;
        job.State().CurrentFrameIndex = index;
    };
    const auto addVideoFile = [&](const QString &file, int from, int to, bool generated) {
        job.Log().AddToLog(routine,
                           QStringLiteral("Adding Video File: %1 (%2 to %3)").arg(file).arg(from).arg(to));
        const int index = int(videoFiles.size());
        videoFiles << file;
        if (generated)
            generatedFiles << file;
        const bool last = to >= count - 1;
        const TDVDTitleEnd post =
            last ? (project.LoopSlideshow ? TDVDTitleEnd::PlayTitle(1) : TDVDTitleEnd::Exit())
                 : TDVDTitleEnd::PlayTitle(index + 2);
        if (!titlesXML.isEmpty())
            titlesXML += QStringLiteral("\r\n");
        titlesXML += GetDVDTitlePGC(file, GenerateDVDChapterList(job, from, std::min(to, count - 1)), post,
                                    false, TDVDTitleEnd::Menu());
        job.Log().AddToLog(routine, QStringLiteral("Added: %1").arg(file));
    };
    resetTimes(-1);
    d->Audio.RestartMusic();
    d->SegmentFrameOffset = 0;
    d->PartsDone = 0;
    // Every segment continues the walk, the music and the frame count that this routine reset.
    const bool continuation = true;
    const auto convertSegment = [&](int from, int to, float segmentLength) {
        const QString temp = job.Folders().GenerateKVTTempMPEGFile();
        d->LastFrameIndex = to;
        job.Log().AddToLog(routine, QStringLiteral("Calling ConvertSingleVideoFile for frames %1 to %2")
                                        .arg(job.State().CurrentFrameIndex)
                                        .arg(to));
        if (!ConvertToVideoFile(temp, {.MusicFiles = &job.Request().MusicFiles(),
                                       .SlideshowLength = segmentLength,
                                       .LoopMusic = project.MusicPlayback == TMusicPlaybackMode::Loop,
                                       .Continuation = continuation}))
            throw Exception(QStringLiteral("Unable to convert frames %1 to %2")
                                .arg(job.State().CurrentFrameIndex)
                                .arg(to));
        addVideoFile(temp, from, to, true);
        resetTimes(to + 1);
        job.Log().AddToLog(routine, QStringLiteral("Converted Single Video File"));
    };
    try {
        const bool fadeIn = FadesIn(project.GetSlideshowFade());
        const bool fadeOut = FadesOut(project.GetSlideshowFade());
        int segmentStart = 0;
        for (int i = 0; i < count; ++i) {
            const bool isLast = i == count - 1;
            const QString file = job.Request().GetFrameFile(i);
            job.Log().AddToLog(routine, QStringLiteral("Check file %1: %2").arg(i).arg(file));
            const bool video = job.Request().GetFrameKind(i) == TFrameKind::Video;
            if (video && !convertVideos) {
                addVideoFile(file, i, i, false);
                resetTimes(i + 1);
                d->SegmentFrameOffset += std::max(0, GetMediaVideoFrameCount(file, true));
                segmentStart = i + 1;
            } else if (video && HasAudioTrack(file, true)) {
                const QString temp = job.Folders().GenerateKVTTempMPEGFile();
                job.Log().AddToLog(
                    routine, QStringLiteral("Calling ConvertSingleVideoFile: %1 to %2").arg(file, temp));
                const int keep = job.State().CurrentFrameIndex;
                if (!ConvertSingleVideoFile(temp, file, true))
                    throw Exception(QStringLiteral("Error converting ") + file);
                job.State().CurrentFrameIndex = keep;
                addVideoFile(temp, i, i, true);
                resetTimes(i + 1);
                segmentStart = i + 1;
            } else {
                if (video)
                    job.Log().AddToLog(routine, QStringLiteral("Video lacks audio: %1").arg(file));
                if (i == 0 && fadeIn && !video)
                    length += float(project.FadeInOutDuration);
                const int t = job.Request().ImageTime(i);
                if (t > MaxFrameDisplaySeconds)
                    throw Exception(QStringLiteral("Unexpected Image Display Time: %1").arg(t));
                length += float(video ? std::max(0.0f, GetMediaVideoLength(file, true)) : float(t));
                if (job.Request().GetTransitionType(i) != 0)
                    length += float(job.Request().GetTransitionSeconds(i));
                if (isLast && fadeOut && !video)
                    length += float(project.FadeInOutDuration);
                if (!isLast && job.Request().GetFrameKind(i + 1) == TFrameKind::Video) {
                    convertSegment(segmentStart, i, length);
                    segmentStart = i + 1;
                } else if (isLast) {
                    convertSegment(segmentStart, count + 1, length);
                }
            }
        }
    } catch (const std::exception &e) {
        job.Log().AddToLog(routine,
                           QStringLiteral("Convert Videos Error: %1").arg(QString::fromUtf8(e.what())), true);
        return false;
    }
    job.Log().AddToLog(routine, QStringLiteral("End (Created %1): %2").arg(videoFiles.size()).arg(titlesXML));
    return true;
}

} // namespace vtl
