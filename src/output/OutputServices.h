// What the output code needs of the rest of the program that it reaches through one replaceable
// object: the settings it reads, the media length cache, the logs, message boxes, the cursor and the
// main window's caption. The program installs its own; tests install scripted ones.
#pragma once

#include <QString>
#include <map>

namespace vtl {

// Message box kinds, buttons and answers (the platform's values).
enum class TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation
};
enum TMsgDlgButton : int
{
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
};
enum TModalResult : int
{
    mrNone = 0,
    mrOK = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

class TOutputServices
{
public:
    virtual ~TOutputServices() = default;

    // Settings read by the output tables and the stretching.
    bool AdjustDVDResolutionForTVPixels = false;  // AdvancedOptions
    bool TruncateMusicListWhenStretching = false; // VideoEncodingOptions

    // The multimedia length cache: -1 when nothing is stored for the file.
    virtual float GetVideoLength(const QString &FileName);
    virtual int GetVideoFrameCount(const QString &FileName);
    virtual float GetAudioLength(const QString &FileName);
    virtual void SetLengths(const QString &FileName, int FrameCount, float VideoLength, float AudioLength);

    // Whether a frame file is a video (the extensions the program plays as video frames).
    virtual bool IsSupportedVideoFile(const QString &FileName);

    // A log line of a routine (the burn wizard's log while one is open, else the main window's).
    virtual void Log(const QString &Routine, const QString &Text);
    // Shows a message box; Buttons is a set of TMsgDlgButton. The default answers the first button
    // of Yes, OK, No, Cancel that is offered, without showing anything.
    virtual int MessageBox(const QString &Text, TMsgDlgType Kind, int Buttons);
    // The hourglass cursor on or back to the default.
    virtual void SetHourglass(bool On);
    // The main window's caption; empty restores the normal one.
    virtual void UpdateMainCaption(const QString &Text);

private:
    struct TLengths
    {
        int FrameCount = -1;
        float VideoLength = -1;
        float AudioLength = -1;
    };
    // Built-in cache of this run, keyed by the absolute path.
    std::map<QString, TLengths> FLengths;
};

// The services in use; never null.
TOutputServices &OutputServices();
// Installs Services (not owned; null goes back to the built-in ones).
void SetOutputServices(TOutputServices *Services);

} // namespace vtl
