// The logic of the media playback panel without its widget: opening and playing one audio or video
// file or a silence pseudo-file through a player (TMediaDevice), the status, the position timer, the
// silence timer, looping, the stop after a stalled position, the end of a track, the texts over the
// panel and the video's place and zoom. The panel widget derives from it and answers the view hooks.
#pragma once

#include "output/MediaDevice.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace vtl {

// Audio type tests on the extension (any case).
bool IsMP3File(const QString &FileName);
bool IsWMAFile(const QString &FileName);
bool IsWAVFile(const QString &FileName);
bool IsMP3OrWMAFile(const QString &FileName);

// Hours, minutes and seconds packed in the first, second and third byte.
std::uint32_t PackHMS(int Hours, int Minutes, int Seconds);
// "1h:05m:07s" / "1:05:07", "5m:07s" / "5:07"; hours only when above 0.
QString FormatHMS(std::uint32_t Packed, bool WithUnits);
// Minutes and seconds of a number of seconds ("75m:00s" / "75:00"); minutes are not capped.
QString FormatSeconds(int Seconds, bool WithUnits);

class TMMDisplayCore
{
public:
    TMMDisplayCore();
    virtual ~TMMDisplayCore();
    TMMDisplayCore(const TMMDisplayCore &) = delete;
    TMMDisplayCore &operator=(const TMMDisplayCore &) = delete;

    // ---- Operations ----
    // Opens and plays the file with the zoom reset.
    void PlayFile(const QString &FileName);
    // Plays the current file again (zoom kept).
    void Play();
    // Opens (when FileName is given and not open) and plays; StartMs > 0 starts there. A file that
    // fails to open is reported over the panel and through OnLoadError, never raised.
    void PlayEx(const QString &FileName, bool ResetZoom, int StartMs);
    void Stop();
    // Toggles pause.
    void Pause();
    void Rewind();
    void FastForward();
    void Close();
    // Raises EError "Unsupported function for silence" while a silence plays.
    void SetPosition(std::int64_t Position);
    // In milliseconds (a silence's seconds x 1000).
    std::int64_t GetLength();
    // 0 closed, 1 stopped, 2 playing, 3 paused, 4 opened.
    int GetStatus() const;
    bool IsPlaying() const;
    bool IsPaused() const;
    // Closes what plays and makes Name the file a later Play plays; the panel names it (the facts of
    // the file shown before go).
    void SetFileToPlay(const QString &Name);
    void SetZoom(int Percent);
    QString GetPositionText(bool WithUnits);
    QString GetLengthText();

    // ---- Properties ----
    bool DeviceFFAndRW = false;
    int DefaultZoom = 100;
    bool Loop = false;
    bool OwnVideoWindow = false;
    int Border = 1;
    unsigned TimeOut = 3; // seconds without a position change before playback is stopped
    // The same while the player is still loading (its length not known yet) or plays a video: a busy
    // machine may take longer than TimeOut to get a clip's first picture, or from one picture of a large
    // clip to the next, and that is not a stuck player.
    unsigned BusyTimeOut = 30;
    bool ShowCaption = true;
    bool DisplayVideoText = true;
    bool WaitForMP3Stop = false;
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool StretchToFit() const { return FStretchToFit; }
    void SetStretchToFit(bool Value);
    bool ShrinkToFit() const { return FShrinkToFit; }
    void SetShrinkToFit(bool Value);

    // ---- Public state ----
    QString FileName;              // the file last played
    int Zoom = 100;                // the current zoom percent
    std::int64_t LastPosition = 0; // the last position read from the player, ms; 0 once closed
    int VideoWidth = 0;            // the video's natural size; 0 for audio and silence
    int VideoHeight = 0;
    float StartSeconds = 0; // used once by the next play, then 0

    // ---- Events ----
    std::function<void()> OnStatusChanged;
    std::function<void(const QString &)> OnPositionChanged; // the position text without units
    std::function<void(int)> OnZoomChanged;
    std::function<void(const QString &)> OnLoadError;
    std::function<void()> OnTrackEnded;
    std::function<void(const QString &)> OnDebugInfo;

    // ---- What the view shows ----
    QString CaptionText() const;
    bool CaptionVisible() const;
    int CaptionFontSize() const;
    // Where the video is drawn, in panel coordinates; empty while no video shows.
    QRect VideoRect() const;
    // A video file is open and shown in the panel (not silence, not its own window).
    bool VideoShows() const;
    // The player, once created (null before the first open or play).
    TMediaDevice *Device() const;
    // Whether the player's sound can be heard (the player is made when there is none yet).
    [[nodiscard]] bool HasSoundOutput();

    // Lays the video out in the panel again (after the panel's size changed).
    void LayoutVideo();

    // ---- The timers (driven by the event loop; tests call them directly) ----
    void TimerTick();
    bool TimerEnabled() const;
    int TimerInterval() const;
    // The clock of the silence timing and the debug lines, in milliseconds.
    void SetClock(std::function<std::int64_t()> Clock);

protected:
    // ---- View hooks ----
    virtual QSize PanelSize() const;
    virtual QSize ScreenSize() const;
    virtual void CaptionChanged() {}
    virtual void VideoLayoutChanged() {}
    virtual void Invalidate() {}
    virtual void Beep() {}
    // The player for this panel; the installed factory's when there is one.
    virtual std::unique_ptr<TMediaDevice> CreateDevice();

public:
    // The panel's size when no widget answers PanelSize (headless use).
    void SetPanelSize(QSize Size);

private:
    struct TState;
    std::unique_ptr<TState> S;
    bool FCenter = false;
    bool FStretchToFit = false;
    bool FShrinkToFit = false;

    void CreateParts();
    TMediaDevice &Dev();
    // Opens the file; a clip opens in the player once its first seconds were checked (OpenPending until
    // then). False when it failed, reported.
    bool OpenFile(const QString &Name, bool ResetZoom);
    bool OpenDevice(const QString &Name);
    // Plays the file the player has open, from StartMs when above 0.
    void StartPlaying(int StartMs);
    // The clip's size check moved on, or the media backend started: it refuses the clip, opens the
    // pending file or lets a held player go on.
    void SizeChecked();
    // Gives the clip up, told over the panel, when the player waits for a check whose reader stalled.
    void LookForStalledRead();
    // Whether the size check is far enough ahead of the player to play from Position.
    [[nodiscard]] bool CheckedAhead(std::int64_t Position) const;
    // Holds the player until the check is ahead of Position (a seek there waits too when Seek).
    void HoldForCheck(std::int64_t Position, bool Seek);
    void PlaySilence(int LengthMs, int StartMs);
    void StartSilenceTimer(std::int64_t Interval);
    void UpdatePosition();
    // The position goes back to the start of the file (where a play starts again) and is reported.
    void ReturnToStart();
    void MediaPlayerNotify();
    void DoTrackEnd(bool FromTimer);
    void LoadFailed(const QString &Name, const QString &Message);
    // The caption names the file (its position follows once it plays).
    void ShowFileName(const QString &Name);
    void ResetPlayState();
    void SetStatus(int Status);
    void SetStatusFromMode(TMPModes Mode);
    void ShowCaptionText(const QString &Text, int FontSize, bool IsFile);
    void Debug(const QString &Routine, const QString &Text);
    void StartTimer(int Interval);
    void StopTimer();
    std::int64_t Now() const;
};

} // namespace vtl
