/*
 * Drives one media player for a panel: opening, playing, seeking, pausing, track ends, caption and
 * picture layout. A file passes from PlayEx through OpenFile to OpenDevice and StartPlaying, but
 * may wait in between (OpenPending) for the media backend or for the check of its frame sizes; a
 * playing clip that catches up with the check is held (Held). One timer serves two ends: it polls
 * the position of a file, or runs out once for a silence, which has no device behind it. Close
 * ends whichever of these states is current.
 */
#include "output/MMDisplayCore.h"

#include "model/ProjectTypes.h"
#include "output/SilenceFiles.h"
#include "platform/Exception.h"
#include "platform/MclFileInfo.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace vtl {

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int PositionInterval = 200;
constexpr int LargeFontSize = 14;
constexpr int SmallFontSize = 11;
// How far the size check of a clip's frames keeps ahead of its player, in milliseconds: more than the
// player reads and decodes ahead of the picture it shows.
constexpr std::int64_t CheckLeadMs = 3000;
// How often a player waiting for the check looks whether its reader stalled.
constexpr int StallLookMs = 1000;
// How often a checked clip looks whether the player's media backend has started.
constexpr int BackendLookMs = 20;

// The text over the panel for a clip whose file stopped answering while it was read.
QString StalledReadText()
{
    return UnplayableVideoText(QStringLiteral("its file could not be read for %1 seconds")
                                   .arg(std::chrono::seconds(MclReadStallLimit).count()));
}

QString UpperExt(const QString &fileName)
{
    // Works on the bare name, so a dot in a folder is not taken for an extension. The result keeps
    // its dot: "a.b.mp3" gives ".MP3", a name without a dot gives an empty text.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : UpperCase(name.mid(dot));
}

QString NameOnly(const QString &fileName)
{
    return QFileInfo(fileName).fileName();
}

bool IsMidiFile(const QString &fileName)
{
    const QString ext = UpperExt(fileName);
    return ext == QLatin1String(".MID") || ext == QLatin1String(".MIDI") || ext == QLatin1String(".RMI");
}

QString TwoDigits(int n)
{
    return n < 10 ? u'0' + QString::number(n) : QString::number(n);
}

// Minutes are padded only behind hours: 1, 5, 9 gives "1:05:09" or "1h:05m:09s", while 0, 5, 9
// gives "5:09" or "5m:09s".
QString FormatParts(int hours, int minutes, int seconds, bool withUnits)
{
    QString text;
    if (hours > 0)
        text = QString::number(hours) + (withUnits ? QStringLiteral("h:") : QStringLiteral(":")) +
               TwoDigits(minutes);
    else
        text = QString::number(minutes);
    text += (withUnits ? QStringLiteral("m:") : QStringLiteral(":")) + TwoDigits(seconds);
    if (withUnits)
        text += u's';
    return text;
}

std::uint32_t PackMilliseconds(std::int64_t ms)
{
    // Whole seconds are cut, not rounded, and a negative time counts as 0: 3725900 ms is 3725 s,
    // packed as 1 hour, 2 minutes, 5 seconds.
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    return PackHMS(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60));
}

// Plain texts for the two load failures whose player messages say little to a user.
QString LoadErrorMessage(const QString &fileName, const QString &message)
{
    const QString upper = UpperCase(message);
    if (upper.contains(QLatin1String("PROBLEM")) && upper.contains(QLatin1String("INITIALIZING MCI")))
        return QStringLiteral("This does not appear to be a valid %1 file").arg(UpperExt(fileName).mid(1));
    if (upper.contains(QLatin1String("CANNOT DETERMINE")) && upper.contains(QLatin1String("DEVICE TYPE")))
        return QStringLiteral("Windows is unable to locate a driver for this file type");
    return message;
}

} // namespace

bool IsMP3File(const QString &FileName)
{
    return UpperExt(FileName) == QLatin1String(".MP3");
}

bool IsWMAFile(const QString &FileName)
{
    return UpperExt(FileName) == QLatin1String(".WMA");
}

bool IsWAVFile(const QString &FileName)
{
    return UpperExt(FileName) == QLatin1String(".WAV");
}

bool IsMP3OrWMAFile(const QString &FileName)
{
    return IsMP3File(FileName) || IsWMAFile(FileName);
}

// One byte per part, hours lowest: 1, 2, 5 packs to 0x050201. A part above 255 loses its higher
// bits. FormatHMS unpacks the same order, so the two must change together.
std::uint32_t PackHMS(int Hours, int Minutes, int Seconds)
{
    return (static_cast<std::uint32_t>(Hours) & 0xFF) | ((static_cast<std::uint32_t>(Minutes) & 0xFF) << 8) |
           ((static_cast<std::uint32_t>(Seconds) & 0xFF) << 16);
}

QString FormatHMS(std::uint32_t Packed, bool WithUnits)
{
    return FormatParts(static_cast<int>(Packed & 0xFF), static_cast<int>((Packed >> 8) & 0xFF),
                       static_cast<int>((Packed >> 16) & 0xFF), WithUnits);
}

QString FormatSeconds(int Seconds, bool WithUnits)
{
    // Hours are passed as 0, so the minutes run on past 59: 3725 seconds gives "62:05".
    Seconds = std::max(Seconds, 0);
    return FormatParts(0, Seconds / 60, Seconds % 60, WithUnits);
}

// ---- Inner state ----

struct TMMDisplayCore::TState
{
    // Receives the size check's reports on the panel's thread; made before the check, gone after it.
    QObject CheckReports;
    // The open clip's frames held to the players' bound by a worker that reads the clip ahead of the
    // player: no frame over the bound reaches the player, and the window never waits for the read.
    std::unique_ptr<TMclSizeWatch> SizeCheck;
    // Looks, while the player waits for the check, whether its reader stalled (a mount that does not
    // answer): the clip is then given up and told, not waited for.
    QTimer StallWatch;
    // Looks, while a checked clip waits for the player's media backend to start, whether it has.
    QTimer BackendWait;
    // Raised by a new check and by Close; a report queued under an older number is ignored when it
    // arrives.
    quint64 SizeCheckGeneration = 0;
    // Set by OpenFile for sounds as well as clips, since a sound waiting for the media backend is
    // opened from this name too.
    QString CheckedFile;
    // The clip waits for its first seconds to be checked before the player opens it.
    bool OpenPending = false;
    // What the waiting file does once it opens: where it starts, and whether it is paused straight
    // after.
    int PendingStartMs = 0;
    bool PendingPaused = false;
    // The player is paused until the check is ahead of it again; a seek waiting for it (-1: none).
    bool Held = false;
    // Whether the user wants the held player paused when the hold ends. Pause toggles it, and
    // PlayEx for the same file clears it.
    bool HeldPaused = false;
    std::int64_t HeldSeek = -1;

    std::unique_ptr<TMediaDevice> Device;
    std::unique_ptr<QTimer> Timer;
    std::function<std::int64_t()> Clock;
    QElapsedTimer Elapsed;

    // 0 nothing open or no usable mode, 1 stopped, 2 playing, 3 paused, 4 just opened.
    int Status = 0;
    // The device has a file it can act on. SetPosition does nothing without it, and Stop and Pause
    // need it or Playing.
    bool Ready = false;
    bool Playing = false;
    bool AllowLoop = true;
    // The device plays the looping media over itself: reaching the end is no track end.
    bool DeviceLoops = false;
    // Guards against a second end for the same run, since both the timer and the player's notice
    // can report one. Starting to play or seeking clears it.
    bool TrackEndDone = false;
    bool Silence = false;
    bool Midi = false;
    bool Destroying = false;
    int SilenceSeconds = 0;
    // Timer ticks in a row on which the position stayed the same; UpdatePosition gives up on the
    // player when there are too many.
    int Unmoved = 0;
    QString CaptionTitle;
    QString LastLengthText;
    std::int64_t FirstDebugTick = -1;

    // The silence timer: its whole interval and, while it runs, when it was started.
    std::int64_t SilenceInterval = 0;
    // What was left when the timer was last started or paused; the time run since SilenceStartedAt
    // is not taken off until the next pause.
    std::int64_t SilenceRemaining = 0;
    std::int64_t SilenceStartedAt = 0;

    QString CaptionText;
    bool CaptionVisible = false;
    int CaptionFontSize = LargeFontSize;
    QRect VideoRect;
    QSize PanelSize{0, 0};
};

TMMDisplayCore::TMMDisplayCore()
    : S(std::make_unique<TState>())
{
    S->Elapsed.start();
    S->StallWatch.setInterval(StallLookMs);
    QObject::connect(&S->StallWatch, &QTimer::timeout, [this] { LookForStalledRead(); });
    S->BackendWait.setInterval(BackendLookMs);
    // SizeChecked serves this timer too: it opens a waiting file once the backend is up, including
    // a sound that has no size check.
    QObject::connect(&S->BackendWait, &QTimer::timeout, [this] { SizeChecked(); });
}

TMMDisplayCore::~TMMDisplayCore()
{
    S->Destroying = true;
    // Ended before the device is closed, so that no further report comes from the reading worker
    // while the rest is taken apart.
    S->SizeCheck.reset();
    if (S->Timer)
        S->Timer->stop();
    if (S->Device) {
        // The player must not call back into a panel that is going away.
        S->Device->OnNotify = nullptr;
        S->Device->OnError = nullptr;
        S->Device->OnVideoSizeChanged = nullptr;
        S->Device->OnFrame = nullptr;
        S->Device->Close();
    }
}

std::int64_t TMMDisplayCore::Now() const
{
    // The silence timer's bookkeeping and the debug lines both take their time from here, so a
    // clock set from outside governs both.
    return S->Clock ? S->Clock() : S->Elapsed.elapsed();
}

void TMMDisplayCore::SetClock(std::function<std::int64_t()> Clock)
{
    S->Clock = std::move(Clock);
}

QSize TMMDisplayCore::PanelSize() const
{
    return S->PanelSize;
}

QSize TMMDisplayCore::ScreenSize() const
{
    return {32767, 32767};
}

void TMMDisplayCore::SetPanelSize(QSize Size)
{
    S->PanelSize = Size;
    LayoutVideo();
}

std::unique_ptr<TMediaDevice> TMMDisplayCore::CreateDevice()
{
    if (MediaDeviceFactory())
        return MediaDeviceFactory()();
    throw EError(QStringLiteral("No media player is available"));
}

// Builds the timer and the device on first need and may be called again at no cost. The timer
// comes first, and Close takes a missing timer as the sign that nothing was ever opened.
// CreateDevice may throw; the timer then stays and the next call tries the device again.
void TMMDisplayCore::CreateParts()
{
    if (!S->Timer) {
        S->Timer = std::make_unique<QTimer>();
        S->Timer->setInterval(PositionInterval);
        QObject::connect(S->Timer.get(), &QTimer::timeout, [this] { TimerTick(); });
    }
    if (!S->Device) {
        S->Device = CreateDevice();
        S->Device->OnNotify = [this] { MediaPlayerNotify(); };
        S->Device->OnError = [this](const QString &message) {
            // The device may not have taken the file's name yet when it fails, so the panel's own
            // name stands in.
            LoadFailed(S->Device->FileName().isEmpty() ? FileName : S->Device->FileName(), message);
        };
        S->Device->OnVideoSizeChanged = [this] {
            const QSize size = S->Device->VideoSize();
            if (S->Silence || !size.isValid())
                return;
            // The size can become known after opening, or change while playing; the layout is then
            // worked out again from the new numbers.
            VideoWidth = size.width();
            VideoHeight = size.height();
            LayoutVideo();
        };
        S->Device->OnFrame = [this] { Invalidate(); };
    }
}

TMediaDevice &TMMDisplayCore::Dev()
{
    CreateParts();
    return *S->Device;
}

TMediaDevice *TMMDisplayCore::Device() const
{
    return S->Device.get();
}

bool TMMDisplayCore::HasSoundOutput()
{
    return Dev().HasSoundOutput();
}

// ---- Timers ----

void TMMDisplayCore::StartTimer(int Interval)
{
    CreateParts();
    S->Timer->setInterval(std::max(Interval, 1));
    S->Timer->start();
}

void TMMDisplayCore::StopTimer()
{
    if (S->Timer)
        S->Timer->stop();
}

bool TMMDisplayCore::TimerEnabled() const
{
    return S->Timer && S->Timer->isActive();
}

int TMMDisplayCore::TimerInterval() const
{
    return S->Timer ? S->Timer->interval() : PositionInterval;
}

void TMMDisplayCore::StartSilenceTimer(std::int64_t Interval)
{
    // The timer takes an int and at least 1 ms, so a length outside that range is brought into it
    // before it is remembered.
    Interval = std::clamp<std::int64_t>(Interval, 1, std::numeric_limits<int>::max());
    S->SilenceRemaining = Interval;
    S->SilenceStartedAt = Now();
    StartTimer(static_cast<int>(Interval));
}

// For a silence the tick is its end. For a file it is the regular look at the player: first
// whether the size check is still far enough ahead, then position, stall and track end. An
// exception from the device ends the polling, so it does not come back with each tick.
void TMMDisplayCore::TimerTick()
{
    if (S->Silence) {
        StopTimer(); // the silence stays loaded until the track end closes it
        DoTrackEnd(true);
        return;
    }
    if (!S->Device)
        return;
    try {
        if (S->Held)
            S->Unmoved = 0; // waiting for the size check is no stalled player
        else if (!CheckedAhead(S->Device->Position()) && S->Device->Mode() == TMPModes::mpPlaying)
            HoldForCheck(S->Device->Position(), false);
        UpdatePosition();
        if (!S->Device)
            return;
        // Read afresh, because UpdatePosition may have ended, stopped or restarted the track. This
        // also reports "playing" for a player that started without a notice.
        const TMPModes mode = S->Device->Mode();
        S->Playing = mode == TMPModes::mpPlaying;
        if (S->Playing && S->Status != 2)
            SetStatusFromMode(mode);
    } catch (const std::exception &) {
        StopTimer();
    }
}

// ---- Status ----

void TMMDisplayCore::SetStatus(int Status)
{
    if (Status == S->Status && Status == 2)
        return; // a repeated "playing" is reported once
    S->Status = Status;
    if (OnStatusChanged)
        OnStatusChanged();
}

void TMMDisplayCore::SetStatusFromMode(TMPModes Mode)
{
    switch (Mode) {
    case TMPModes::mpPlaying:
        SetStatus(2);
        break;
    case TMPModes::mpPaused:
        SetStatus(3);
        break;
    case TMPModes::mpStopped:
        SetStatus(1);
        break;
    default:
        SetStatus(0);
        break;
    }
}

int TMMDisplayCore::GetStatus() const
{
    // A silence has no device mode to go by; its running timer stands for playing, a stopped one
    // for paused.
    if (S->Silence)
        return TimerEnabled() ? 2 : 3;
    return S->Status;
}

bool TMMDisplayCore::IsPlaying() const
{
    if (S->OpenPending)
        return !S->PendingPaused; // it plays as soon as the player has it
    return S->Silence || S->Status == 2;
}

bool TMMDisplayCore::IsPaused() const
{
    if (S->OpenPending)
        return S->PendingPaused;
    return S->Silence ? !TimerEnabled() : S->Status == 3;
}

// Clears what belonged to the previous file. The device itself is left alone; OpenFile and
// PlaySilence close it afterwards.
void TMMDisplayCore::ResetPlayState()
{
    S->Ready = false;
    S->Playing = false;
    S->AllowLoop = true;
    S->Unmoved = 0;
    S->TrackEndDone = false;
    S->Silence = false;
    S->SilenceSeconds = 0;
}

// ---- Playing ----

void TMMDisplayCore::PlayFile(const QString &Name)
{
    PlayEx(Name, true, 0);
}

void TMMDisplayCore::Play()
{
    PlayEx(QString(), false, 0);
}

// An empty name plays the current FileName. The early returns cover a file that is already under
// way: a paused one resumes where it stood, a held one is marked to play on, and one waiting to
// open takes the new start. Otherwise a silence starts its timer, a new file is opened, and a file
// the device already has starts again without being reopened, which is how a looping track comes
// round.
void TMMDisplayCore::PlayEx(const QString &Name, bool ResetZoom, int StartMs)
{
    CreateParts();
    S->CaptionTitle.clear();
    if (!Name.isEmpty())
        FileName = Name;
    const QString file = FileName;
    S->Midi = IsMidiFile(file);
    S->TrackEndDone = false;
    const bool silence = IsSilenceFileName(file);

    if (S->Ready && !silence && S->Device->Mode() == TMPModes::mpPaused && file == S->Device->FileName()) {
        Debug(QStringLiteral("_Play"), QStringLiteral("Unpausing"));
        Pause();
        return;
    }
    if (S->Held && !silence && file == S->Device->FileName()) {
        S->HeldPaused = false; // it plays on once the size check is ahead
        SetStatus(2);
        return;
    }
    if (S->OpenPending && file == S->CheckedFile) {
        S->PendingStartMs = StartMs;
        S->PendingPaused = false;
        return;
    }

    try {
        S->LastLengthText.clear();
        if (silence) {
            ResetPlayState();
            Debug(QStringLiteral("_Play"), QStringLiteral("Opening ") + file);
            if (StartMs == 0) {
                // StartSeconds serves a single start and is cleared, so a looping silence has its
                // full length from the second round on.
                StartMs = static_cast<int>(Round(StartSeconds * 1000.0));
                StartSeconds = 0;
            }
            PlaySilence(ParseSilenceFileName(file) * 1000, StartMs);
            return;
        }
        if (!file.isEmpty() && file != S->Device->FileName()) {
            ResetPlayState();
            Debug(QStringLiteral("_Play"), QStringLiteral("Opening ") + file);
            if (!OpenFile(file, ResetZoom))
                return; // shown over the panel and reported through OnLoadError
            if (S->OpenPending) {
                // The start is handed over to SizeChecked, which calls StartPlaying with it once
                // the file has been opened.
                S->PendingStartMs = StartMs;
                return; // it plays once the player has it
            }
        }
        StartPlaying(StartMs);
    } catch (const std::exception &) {
        Debug(QStringLiteral("_Play"), QStringLiteral("Error"));
        throw;
    }
}

void TMMDisplayCore::StartPlaying(int StartMs)
{
    if (S->Device->FileName().isEmpty())
        return; // nothing to play
    // A device that loops by itself passes the end without stopping; UpdatePosition must then not
    // take a position at the length for a track end.
    S->DeviceLoops = S->Device->SetLooping(Loop);
    S->Device->Seek(0);
    Debug(QStringLiteral("_Play"), QStringLiteral("Playing"));
    if (StartMs <= 0) {
        if (StartSeconds > 0) {
            const std::int64_t start = Round(StartSeconds * 1000.0);
            StartSeconds = 0;
            // SetPosition returns without effect while Ready is false, so the flag is set first.
            // It starts the player itself, or holds it when the size check has not come that far.
            S->Ready = true;
            SetPosition(start);
        } else {
            S->Device->Play();
        }
    } else {
        S->Ready = true;
        SetPosition(StartMs);
    }
    // The same timer may have run with a silence's whole length before, so the polling interval is
    // set again.
    S->Timer->setInterval(PositionInterval);
    S->Timer->start();
}

bool TMMDisplayCore::OpenFile(const QString &Name, bool ResetZoom)
{
    CreateParts();
    // Comes first because it drops the previous file's check and resets the waiting and held
    // states; after the new check is made it would throw that one away.
    Close();
    ShowFileName(Name);
    VideoWidth = 0;
    VideoHeight = 0;
    if (ResetZoom)
        Zoom = DefaultZoom;
    // A clip with a picture larger than the player shows (in any frame, not only its first) is refused
    // before the player takes that frame: the player would fill gigabytes with its frames and fail, or
    // end the program where it cannot have the memory. The clip is read on a worker ahead of the player.
    S->CheckedFile = Name;
    // Sounds, and names that are no regular file, get no check; CheckedAhead then lets them pass
    // at once.
    if ((IsVideoFile(Name) || IsSupportedVideoFile(Name)) && QFileInfo(Name).isFile()) {
        const quint64 generation = ++S->SizeCheckGeneration;
        S->SizeCheck = std::make_unique<TMclSizeWatch>(Name, TMclPictureBound::Played, [this, generation] {
            // The report is queued to the thread CheckReports lives on, so the player and the
            // panel are not touched from the reading worker. The number taken here tells a late
            // report of a closed clip from a current one.
            QMetaObject::invokeMethod(
                &S->CheckReports,
                [this, generation] {
                    if (generation == S->SizeCheckGeneration)
                        SizeChecked();
                },
                Qt::QueuedConnection);
        });
        if (const std::optional<QString> refusal = S->SizeCheck->Refusal()) {
            LoadFailed(Name, UnplayableVideoText(*refusal));
            return false;
        }
        if (!S->SizeCheck->Finished())
            S->StallWatch.start();
    }
    // The window never waits for the media backend to start, for a clip or a sound alike: the file
    // opens once it has.
    const bool ready = S->Device->BackendReady();
    if (!CheckedAhead(0) || !ready) {
        S->OpenPending = true;
        S->PendingPaused = false;
        if (!ready)
            S->BackendWait.start();
        // True also means "accepted but still waiting"; PlayEx tells the two apart by OpenPending.
        return true;
    }
    return OpenDevice(Name);
}

// Hands the file to the device and turns an exception into a load error, giving false. A picture
// size not known yet is no failure: the panel keeps 0 x 0, which LayoutVideo skips, until
// OnVideoSizeChanged brings the size.
bool TMMDisplayCore::OpenDevice(const QString &Name)
{
    try {
        S->Device->Open(Name);
        S->Ready = true;
        SetStatus(4);
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        LoadFailed(Name, own ? own->Message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
    const QSize size = S->Device->VideoSize();
    if (size.isValid() && !size.isEmpty()) {
        VideoWidth = size.width();
        VideoHeight = size.height();
    }
    LayoutVideo();
    StartTimer(PositionInterval);
    return true;
}

// True when the check covers Position and the lead after it: for position 10000 it must have
// reached 13 seconds. An infinite value passes for whatever position is asked, and so does a file
// without a check.
bool TMMDisplayCore::CheckedAhead(std::int64_t Position) const
{
    if (!S->SizeCheck)
        return true;
    const double checked = S->SizeCheck->CheckedSeconds();
    return std::isinf(checked) || checked * 1000.0 >= static_cast<double>(Position + CheckLeadMs);
}

void TMMDisplayCore::HoldForCheck(std::int64_t Position, bool Seek)
{
    // Noted before the test for an existing hold, so that a further seek during the hold replaces
    // the target of the earlier one.
    if (Seek)
        S->HeldSeek = Position;
    if (S->Held)
        return;
    Debug(QStringLiteral("SizeCheck"), QStringLiteral("Waiting for the check at %1").arg(Position));
    S->Held = true;
    // Remembers the user's pause, so that a seek made while paused does not start the clip when
    // the hold ends.
    S->HeldPaused = S->Status == 3;
    S->Device->Pause();
}

void TMMDisplayCore::LookForStalledRead()
{
    if (!S->SizeCheck || S->SizeCheck->Finished()) {
        S->StallWatch.stop();
        return;
    }
    // A player that still plays what was checked does not wait: it is told once it reaches the stall.
    if ((S->OpenPending || S->Held) && S->SizeCheck->Stalled())
        LoadFailed(S->CheckedFile, StalledReadText());
}

// Reached from the check's queued reports and from the backend timer. A refusal ends the clip
// whatever state it is in. Otherwise a waiting file is opened when backend and check both allow
// it, or a held player is let go. When it is still too early the call just returns and a later one
// tries again.
void TMMDisplayCore::SizeChecked()
{
    if (!S->SizeCheck && !S->OpenPending)
        return;
    if (const std::optional<QString> refusal = S->SizeCheck ? S->SizeCheck->Refusal() : std::nullopt) {
        LoadFailed(S->CheckedFile, UnplayableVideoText(*refusal));
        return;
    }
    if (S->OpenPending) {
        if (!S->Device->BackendReady())
            return;
        S->BackendWait.stop(); // the check's news opens it from now on
        // A clip that is to start at 20000 ms waits until 23 seconds are checked; opening it
        // earlier would lead straight into a hold.
        if (!CheckedAhead(std::max(S->PendingStartMs, 0)))
            return;
        // Cleared before opening, because Pause below would otherwise only flip PendingPaused
        // again and not reach the player.
        S->OpenPending = false;
        try {
            if (!OpenDevice(S->CheckedFile))
                return;
            StartPlaying(S->PendingStartMs);
            if (S->PendingPaused)
                Pause();
        } catch (const std::exception &e) {
            const auto *own = dynamic_cast<const Exception *>(&e);
            LoadFailed(S->CheckedFile, own ? own->Message() : QString::fromLocal8Bit(e.what()));
        }
        return;
    }
    if (!S->Held || !S->Device)
        return;
    // A seek waits for its target to be checked, a hold in mid-play for the place where the player
    // stopped.
    const std::int64_t at = S->HeldSeek >= 0 ? S->HeldSeek : S->Device->Position();
    if (!CheckedAhead(at))
        return;
    S->Held = false;
    if (S->HeldSeek >= 0)
        S->Device->Seek(S->HeldSeek);
    S->HeldSeek = -1;
    if (!S->HeldPaused)
        S->Device->Play();
}

void TMMDisplayCore::ShowFileName(const QString &Name)
{
    S->CaptionTitle.clear();
    const QString shown = NameOnly(Name);
    // Names of 60 characters and more get the small font. ShowFileName leaves CaptionTitle empty,
    // and UpdatePosition then fills it and chooses the size by the same limit.
    ShowCaptionText(shown, shown.length() > 59 ? SmallFontSize : LargeFontSize, true);
}

// Shows the name without opening anything; a later Play finds the file not loaded in the device
// and opens it.
void TMMDisplayCore::SetFileToPlay(const QString &Name)
{
    CreateParts();
    Close();
    FileName = Name;
    VideoWidth = 0;
    VideoHeight = 0;
    ShowFileName(Name);
}

void TMMDisplayCore::LoadFailed(const QString &Name, const QString &Message)
{
    Debug(QStringLiteral("OpenFile"), QStringLiteral("Error: ") + Message);
    const QString text =
        QStringLiteral("Error Loading ") + Name + u':' + CRLF + CRLF + LoadErrorMessage(Name, Message);
    Close();
    S->Ready = false;
    S->Playing = false;
    // Close reports status 0 just for a loaded device or a silence. A file that failed while it
    // was still waiting to open may leave an older status, which is reset here.
    if (S->Status != 0)
        SetStatus(0);
    // Shown after Close, and as no file caption, so the message is not suppressed as a clip's name
    // over its picture would be. Size 0 keeps the current font size.
    ShowCaptionText(text, 0, false);
    if (OnLoadError)
        OnLoadError(text);
    Beep();
}

void TMMDisplayCore::PlaySilence(int LengthMs, int StartMs)
{
    CreateParts();
    Close();
    S->CaptionTitle.clear();
    ShowCaptionText(QStringLiteral("Silence"), LargeFontSize, false);
    VideoWidth = 0;
    VideoHeight = 0;
    S->SilenceSeconds = LengthMs / 1000;
    // Set after Close, which clears the flag, and before LayoutVideo and SetStatus, which both
    // lead to code that asks for it.
    S->Silence = true;
    // A silence of 10000 ms started at 4000 runs for 6000. A start at or behind the end leaves 1
    // ms, so the track still ends through the timer.
    S->SilenceInterval = std::max<std::int64_t>(static_cast<std::int64_t>(LengthMs) - StartMs, 1);
    LayoutVideo();
    StartSilenceTimer(S->SilenceInterval);
    SetStatus(2);
}

// One look at the player: refreshes the caption, reports a changed position, notices the end of
// the track and stops a player that no longer moves. The end is tested before the stall, so a
// track resting at its length ends as a track and may loop, while a stall goes through Stop, which
// forbids the loop.
void TMMDisplayCore::UpdatePosition()
{
    if (S->Silence) {
        S->CaptionTitle = QStringLiteral("Silence");
        return;
    }
    TMediaDevice &device = *S->Device;
    if (ShowCaption) {
        // The size is chosen when the title is new; on later ticks 0 leaves the font as it is.
        int size = 0;
        if (S->CaptionTitle.isEmpty()) {
            S->CaptionTitle = NameOnly(device.FileName());
            size = S->CaptionTitle.length() < 60 ? LargeFontSize : SmallFontSize;
        }
        ShowCaptionText(S->CaptionTitle + CRLF + u'(' + GetPositionText(true) + u')', size, true);
    }
    const std::int64_t position = device.Position();
    const TMPModes mode = device.Mode();
    if (position != LastPosition) {
        S->Unmoved = 0;
        LastPosition = position;
        if (OnPositionChanged)
            OnPositionChanged(GetPositionText(false));
    } else if (mode != TMPModes::mpPaused) {
        ++S->Unmoved;
    }
    // A length of 0 is not known yet (still loading), not an end.
    const std::int64_t length = device.Length();
    if (length > 0 && position >= length && !S->DeviceLoops) {
        Debug(QStringLiteral("UpdatePosition"), QStringLiteral("TrackEnd: %1>%2").arg(position).arg(length));
        // With WaitForMP3Stop an MP3 at its length ends when the player itself has stopped. Until
        // then the tick just counted is taken back, so the wait does not pass for a stall.
        if (IsMP3File(device.FileName()) && WaitForMP3Stop && mode != TMPModes::mpStopped) {
            if (S->Unmoved > 0)
                --S->Unmoved;
        } else {
            DoTrackEnd(true);
            return;
        }
    }
    const int interval = std::max(TimerInterval(), 1);
    const bool video = device.VideoSize().isValid() && !device.VideoSize().isEmpty();
    // A clip, or a file whose length is not known yet, may stand still for longer while it loads
    // or decodes, so it gets the larger of the two limits.
    const unsigned timeOut = length > 0 && !video ? TimeOut : std::max(TimeOut, BusyTimeOut);
    // The limit in seconds becomes ticks: 5 seconds at 200 ms are 25, and the 26th unmoved tick
    // stops the player.
    if (S->Unmoved > static_cast<int>(timeOut * 1000 / static_cast<unsigned>(interval))) {
        Debug(QStringLiteral("UpdatePosition"), QStringLiteral("Unmoved!  Calling Stop!"));
        S->Unmoved = 0;
        Stop();
    }
}

void TMMDisplayCore::MediaPlayerNotify()
{
    if (S->Silence || !S->Device)
        return;
    if (S->Held && S->Device->Mode() == TMPModes::mpPaused)
        return; // paused for the size check, not by the user
    const QString routine = QStringLiteral("MediaPlayerNotify");
    Debug(routine, QStringLiteral("Start"));
    const TMPModes mode = S->Device->Mode();
    // Ready and Playing follow the player's mode here before the status is reported, so a handler
    // of OnStatusChanged that calls Pause or Stop finds them up to date.
    S->Ready = mode == TMPModes::mpOpen || mode == TMPModes::mpPlaying || mode == TMPModes::mpPaused;
    S->Playing = mode == TMPModes::mpPlaying;
    Debug(routine, QStringLiteral("Ready=") + (S->Ready ? "True" : "False"));
    Debug(routine, QStringLiteral("Playing=") + (S->Playing ? "True" : "False"));
    SetStatusFromMode(mode);
    if (S->Playing) {
        // Playing again arms the next track end and allows looping again after an earlier Stop had
        // forbidden it.
        S->TrackEndDone = false;
        S->AllowLoop = true;
    }
    if (mode == TMPModes::mpStopped) {
        Debug(routine, QStringLiteral("TrackEnd: mpstopped"));
        DoTrackEnd(false);
    }
    Debug(routine, QStringLiteral("End"));
}

// Ends the track once, whichever of timer and notice comes first. It either plays the same file
// again or closes it and reports OnTrackEnded. With a video window of its own, an end told by the
// player's notice does not loop; one found by the timer does.
void TMMDisplayCore::DoTrackEnd(bool FromTimer)
{
    if (S->TrackEndDone)
        return;
    S->TrackEndDone = true;
    const QString routine = QStringLiteral("DoTrackEnd");
    Debug(routine, QStringLiteral("Start"));
    if (Loop && S->AllowLoop && (FromTimer || !OwnVideoWindow)) {
        Play();
    } else {
        // The size and length are read from the open clip, so this text has to be made before
        // Close.
        if (VideoShows() && DisplayVideoText)
            ShowCaptionText(NameOnly(FileName) + CRLF +
                                QStringLiteral("%1 x %2").arg(VideoWidth).arg(VideoHeight) + CRLF +
                                GetLengthText(),
                            LargeFontSize, false);
        Debug(routine, QStringLiteral("Call Close"));
        Close();
        // Told after Close, so a handler can start the next file without having it closed again
        // here.
        if (OnTrackEnded)
            OnTrackEnded();
    }
    Debug(routine, QStringLiteral("End"));
}

// Ends playback without looping. A silence or a file not open yet has no player to stop, so its
// track end is run here; for an open file the end follows from MediaPlayerNotify when the player
// reports that it has stopped.
void TMMDisplayCore::Stop()
{
    const QString routine = QStringLiteral("Stop");
    Debug(routine, QStringLiteral("Start"));
    if (S->Silence || S->OpenPending) {
        // A stopped silence ends; it does not start again even when looping. A clip not open yet ends
        // the same way.
        StopTimer();
        S->AllowLoop = false;
        DoTrackEnd(true);
    } else if (S->Device && (S->Ready || S->Playing)) {
        S->AllowLoop = false;
        Debug(routine, QStringLiteral("Set fMediaPlayer.Notify"));
        Debug(routine, QStringLiteral("Set fMediaPlayer.Stop"));
        S->Device->Stop();
    }
    Debug(routine, QStringLiteral("End"));
}

// Toggles between pause and play. What is toggled depends on the state: the silence's timer, the
// wish kept for a file still waiting to open, the wish kept for a held clip, or the player itself.
void TMMDisplayCore::Pause()
{
    if (S->Silence) {
        // A paused silence keeps what is left of it for the resume.
        if (TimerEnabled()) {
            StopTimer();
            // With 6000 ms left and 2500 run since the start, 3500 remain. The resume sets
            // SilenceStartedAt anew, so a second pause takes off just the time run since then.
            S->SilenceRemaining =
                std::max<std::int64_t>(S->SilenceRemaining - (Now() - S->SilenceStartedAt), 1);
            SetStatus(3);
        } else {
            S->SilenceStartedAt = Now();
            StartTimer(static_cast<int>(S->SilenceRemaining));
            SetStatus(2);
        }
        return;
    }
    if (S->OpenPending) {
        S->PendingPaused = !S->PendingPaused;
        return;
    }
    if (S->Held) {
        // The player waits for the size check: the user's pause holds it once the check is ahead.
        S->HeldPaused = !S->HeldPaused;
        SetStatus(S->HeldPaused ? 3 : 2);
        return;
    }
    if (S->Device && (S->Ready || S->Playing)) {
        if (S->Device->Mode() == TMPModes::mpPaused)
            S->Device->Resume();
        else
            S->Device->Pause();
    }
}

void TMMDisplayCore::Rewind()
{
    if (S->Silence) {
        // Starts over from where this silence began: one of 10 seconds started at 4 runs its 6
        // seconds again, and a paused one plays again.
        StartSilenceTimer(S->SilenceInterval);
        SetStatus(2);
        return;
    }
    if (!S->Device || !(S->Ready || S->Playing))
        return;
    const std::int64_t length = S->Device->Length();
    if (DeviceFFAndRW) {
        // Goes back a tenth of the length, not before 0, and plays. Going back needs no look at
        // the size check, which had to be ahead of the present position already.
        S->Device->Seek(std::max<std::int64_t>(S->Device->Position() - length / 10, 0));
        S->Device->Play();
    } else {
        SetPosition(std::max<std::int64_t>(LastPosition - length / 14, 0));
    }
}

void TMMDisplayCore::FastForward()
{
    if (S->Silence || !S->Device || !(S->Ready || S->Playing))
        return;
    const std::int64_t length = S->Device->Length();
    if (DeviceFFAndRW) {
        // A tenth of the length ahead but not past the end: in a track of 100000 ms, 95000 leads
        // to 100000. The target may lie beyond what is checked, and then the jump waits as a held
        // seek.
        const std::int64_t target = std::min(S->Device->Position() + length / 10, length);
        if (!CheckedAhead(target)) {
            HoldForCheck(target, true);
            return;
        }
        S->Device->Seek(target);
        S->Device->Play();
    } else {
        // Steps a sixteenth on from the last position seen by the timer: 10000 ms in a track of
        // 160000. SetPosition does the test against the size check itself.
        SetPosition(std::min(length / 16 + LastPosition, length));
    }
}

// Brings the panel back to nothing open, and is called before each new file or silence. The timers
// and the check go first, so that neither a tick nor a late report acts on a file being closed.
// FileName stays, so Play can open the same file again.
void TMMDisplayCore::Close()
{
    if (!S->Timer)
        return;
    StopTimer();
    ++S->SizeCheckGeneration;
    S->StallWatch.stop();
    S->BackendWait.stop();
    S->SizeCheck.reset();
    S->OpenPending = false;
    S->Held = false;
    S->HeldSeek = -1;
    const bool wasSilence = S->Silence;
    // Cleared before the status is set, since GetStatus answers from this flag first and a handler
    // would still see a silence.
    S->Silence = false;
    if (S->Device && (S->Device->Mode() != TMPModes::mpNotReady || !S->Device->FileName().isEmpty())) {
        S->Ready = false;
        S->Device->Close();
        ReturnToStart();
        SetStatus(0);
    } else if (wasSilence) {
        SetStatus(0);
    }
    Invalidate();
}

void TMMDisplayCore::ReturnToStart()
{
    // A closed file plays from its start again; the views show that, not where it stopped.
    if (LastPosition == 0)
        return;
    LastPosition = 0;
    // The views get "0:00 / 0:00", the same form GetPositionText gives without units.
    if (OnPositionChanged)
        OnPositionChanged(FormatHMS(0, false) + QStringLiteral(" / ") + FormatHMS(0, false));
}

// Seeks and plays on, or stays paused when the status is paused. Nothing happens while no file is
// ready or when the player is already there; a target beyond the size check becomes a held seek. A
// failing device is passed over silently, but a silence raises EError, so callers have to rule
// that out first.
void TMMDisplayCore::SetPosition(std::int64_t Position)
{
    if (S->Silence)
        throw EError(QStringLiteral("Unsupported function for silence"));
    if (!S->Ready || !S->Device)
        return;
    try {
        if (Position == S->Device->Position())
            return;
        if (!CheckedAhead(Position)) {
            HoldForCheck(Position, true);
            S->TrackEndDone = false;
            return;
        }
        S->Device->Seek(Position);
        if (S->Status != 3)
            S->Device->Play();
    } catch (const std::exception &) {
        return;
    }
    // After a seek away from the end the track can end once more, and that end has to be reported.
    S->TrackEndDone = false;
}

std::int64_t TMMDisplayCore::GetLength()
{
    if (S->Silence)
        return static_cast<std::int64_t>(S->SilenceSeconds) * 1000;
    return S->Device ? S->Device->Length() : 0;
}

// ---- Texts ----

QString TMMDisplayCore::GetPositionText(bool WithUnits)
{
    if (S->Silence)
        return FormatSeconds(0, WithUnits) + QStringLiteral(" / ") +
               FormatSeconds(S->SilenceSeconds, WithUnits);
    if (!S->Device)
        return {};
    const std::int64_t position = S->Device->Position();
    const std::int64_t length = S->Device->Length();
    // MIDI times are shown in minutes and seconds alone: 3725 seconds read "62:05", where another
    // file shows "1:02:05".
    if (S->Midi)
        return FormatSeconds(static_cast<int>(position / 1000), WithUnits) + QStringLiteral(" / ") +
               FormatSeconds(static_cast<int>(length / 1000), WithUnits);
    return FormatHMS(PackMilliseconds(position), WithUnits) + QStringLiteral(" / ") +
           FormatHMS(PackMilliseconds(length), WithUnits);
}

QString TMMDisplayCore::GetLengthText()
{
    if (S->Silence)
        S->LastLengthText = FormatSeconds(S->SilenceSeconds, true);
    else
        S->LastLengthText = S->Device ? FormatHMS(PackMilliseconds(S->Device->Length()), true) : QString();
    return S->LastLengthText;
}

// Shows Text, or clears the caption when it has no place: captions switched off, a panel of 50
// pixels or less, or a file's name while its picture shows. A FontSize of 0 keeps the size in use.
// CaptionChanged follows in both cases.
void TMMDisplayCore::ShowCaptionText(const QString &Text, int FontSize, bool IsFile)
{
    if (ShowCaption && PanelSize().width() > 50 && !(VideoShows() && IsFile)) {
        if (FontSize > 0)
            S->CaptionFontSize = FontSize;
        S->CaptionText = Text;
        S->CaptionVisible = true;
    } else {
        S->CaptionText.clear();
        S->CaptionVisible = false;
    }
    CaptionChanged();
}

QString TMMDisplayCore::CaptionText() const
{
    return S->CaptionText;
}

bool TMMDisplayCore::CaptionVisible() const
{
    return S->CaptionVisible;
}

int TMMDisplayCore::CaptionFontSize() const
{
    return S->CaptionFontSize;
}

void TMMDisplayCore::Debug(const QString &Routine, const QString &Text)
{
    if (!OnDebugInfo || S->Destroying)
        return;
    // Lines carry whole seconds since the first one, which itself reads 0: for instance "3 [Stop]
    // Start".
    const std::int64_t now = Now();
    if (S->FirstDebugTick < 0)
        S->FirstDebugTick = now;
    try {
        OnDebugInfo(QString::number((now - S->FirstDebugTick) / 1000) + QStringLiteral(" [") + Routine +
                    QStringLiteral("] ") + Text);
    } catch (const std::exception &) {
        // Debug lines never disturb playback.
    }
}

// ---- Layout ----

bool TMMDisplayCore::VideoShows() const
{
    // A clip of a single pixel's width is a picture too: it shows, scaled as any other.
    return !S->Silence && !OwnVideoWindow && VideoWidth > 0 && VideoHeight > 0 && S->Device &&
           !S->Device->FileName().isEmpty();
}

QRect TMMDisplayCore::VideoRect() const
{
    return VideoShows() ? S->VideoRect : QRect();
}

void TMMDisplayCore::SetCenter(bool Value)
{
    FCenter = Value;
    LayoutVideo();
}

void TMMDisplayCore::SetStretchToFit(bool Value)
{
    FStretchToFit = Value;
    LayoutVideo();
}

void TMMDisplayCore::SetShrinkToFit(bool Value)
{
    FShrinkToFit = Value;
    LayoutVideo();
}

void TMMDisplayCore::SetZoom(int Percent)
{
    // The same value is skipped. With a fit switched on, the layout goes back to DefaultZoom
    // anyway, so a zoom set here lasts only without one.
    if (Percent == Zoom)
        return;
    Zoom = Percent;
    LayoutVideo();
}

// Scales the picture by Zoom, fits it if asked and places it. With 800 x 600 available, a 1920 x
// 1080 clip at 100 percent and shrinking on gives ratios 2.4 and 1.8; the width is the tighter
// side, so it becomes 800 x 450, centred at top 75, and Zoom ends at 41.
void TMMDisplayCore::LayoutVideo()
{
    if (S->Silence || VideoWidth <= 0 || VideoHeight <= 0)
        return;
    // A fit starts from the default scale each time; otherwise it would build on the Zoom the
    // previous layout wrote back below.
    if (FStretchToFit || FShrinkToFit)
        Zoom = DefaultZoom;
    const QSize panel = PanelSize();
    const double availW = std::max(panel.width() - 2 * Border, 1);
    const double availH = std::max(panel.height() - 2 * Border, 1);
    const double scaledW = static_cast<double>(Round(VideoWidth * static_cast<double>(Zoom) / 100.0));
    const double scaledH = static_cast<double>(Round(VideoHeight * static_cast<double>(Zoom) / 100.0));
    std::int64_t w = static_cast<std::int64_t>(scaledW);
    std::int64_t h = static_cast<std::int64_t>(scaledH);
    auto fitWidth = [&] {
        w = static_cast<std::int64_t>(availW);
        h = Trunc(scaledH / (scaledW / availW));
    };
    auto fitHeight = [&] {
        h = static_cast<std::int64_t>(availH);
        w = Trunc(scaledW / (scaledH / availH));
    };
    if (scaledW > 0 && scaledH > 0) {
        if (scaledW / availW > scaledH / availH) {
            // Shrinking applies to a picture too large for the panel, stretching to one that is
            // not; without the matching switch it keeps its zoomed size.
            if (scaledW > availW ? FShrinkToFit : FStretchToFit)
                fitWidth();
        } else {
            if (scaledH > availH ? FShrinkToFit : FStretchToFit)
                fitHeight();
        }
    }
    const QSize screen = ScreenSize();
    std::int64_t left = FCenter && w < availW ? Round(availW / 2.0 - static_cast<double>(w) / 2.0) : Border;
    std::int64_t top = FCenter && h < availH ? Round(availH / 2.0 - static_cast<double>(h) / 2.0) : Border;
    // A place before the border or beyond the screen falls back to the border, so the picture's
    // corner stays within reach.
    if (left < Border || left > screen.width())
        left = Border;
    if (top < Border || top > screen.height())
        top = Border;
    if (h < 0 || h > 30000)
        h = panel.height() - 2 * Border;
    if (w < 0 || w > 30000)
        w = panel.width() - 2 * Border;
    S->VideoRect =
        QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
    // Zoom becomes the percentage really shown, cut to a whole number, and OnZoomChanged is told
    // after each layout, even when the value is the same as before.
    Zoom = static_cast<int>(w * 100 / VideoWidth);
    if (OnZoomChanged)
        OnZoomChanged(Zoom);
    VideoLayoutChanged();
}

} // namespace vtl
