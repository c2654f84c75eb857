// What the output code needs of the rest of the program that it reaches through one replaceable
// object: the settings it reads, the media length cache, the logs and the main window's caption.
// The program installs its own; tests install scripted ones.
#pragma once

#include <QString>
#include <map>

namespace vtl {

class TOutputServicesHost
{
public:
    virtual ~TOutputServicesHost() = default;

    // Settings read by the output tables and the stretching, asked each time they are needed so that a
    // change in the options counts at once. The built-in services answer false.
    [[nodiscard]] virtual bool AdjustDVDResolutionForTVPixels() const;
    [[nodiscard]] virtual bool TruncateMusicListWhenStretching() const;

    // The multimedia length cache: -1 when nothing is stored for the file.
    virtual float GetVideoLength(const QString &FileName);
    virtual int GetVideoFrameCount(const QString &FileName);
    virtual float GetAudioLength(const QString &FileName);
    virtual void SetLengths(const QString &FileName, int FrameCount, float VideoLength, float AudioLength);
    // Forgets every stored length (each creation job measures its media again).
    virtual void ClearLengths();

    // A log line of a routine (the burn wizard's log while one is open, else the main window's).
    virtual void Log(const QString &Routine, const QString &Text);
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
TOutputServicesHost &OutputServices();
// Installs Services (not owned; null goes back to the built-in ones).
void SetOutputServices(TOutputServicesHost *Services);

} // namespace vtl
