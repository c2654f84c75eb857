/*
 * Keeps a cache of media lengths and gives callers one shared services object, either the
 * installed one or a built-in one made on first use. Lengths are stored and looked up under the
 * same absolute key. Both settings answer false here, and logging and the caption do nothing until
 * a subclass overrides them.
 */
#include "output/OutputServicesHost.h"

#include <QFileInfo>

namespace vtl {

namespace {

TOutputServicesHost &BuiltIn()
{
    static TOutputServicesHost services;
    return services;
}

TOutputServicesHost *GServices = nullptr;

QString Key(const QString &fileName)
{
    // Links are not resolved, so one file reached by two different paths has two entries.
    return QFileInfo(fileName).absoluteFilePath();
}

} // namespace

float TOutputServicesHost::GetVideoLength(const QString &fileName)
{
    const auto it = FLengths.find(Key(fileName));
    return it == FLengths.end() ? -1.0f : it->second.VideoLength;
}

int TOutputServicesHost::GetVideoFrameCount(const QString &fileName)
{
    const auto it = FLengths.find(Key(fileName));
    return it == FLengths.end() ? -1 : it->second.FrameCount;
}

float TOutputServicesHost::GetAudioLength(const QString &fileName)
{
    const auto it = FLengths.find(Key(fileName));
    return it == FLengths.end() ? -1.0f : it->second.AudioLength;
}

void TOutputServicesHost::SetLengths(const QString &fileName, int frameCount, float videoLength,
                                     float audioLength)
{
    FLengths[Key(fileName)] = TLengths{frameCount, videoLength, audioLength};
}

void TOutputServicesHost::ClearLengths()
{
    FLengths.clear();
}

bool TOutputServicesHost::AdjustDVDResolutionForTVPixels() const
{
    return false;
}

bool TOutputServicesHost::TruncateMusicListWhenStretching() const
{
    return false;
}

void TOutputServicesHost::Log(const QString &, const QString &) {}

void TOutputServicesHost::UpdateMainCaption(const QString &) {}

TOutputServicesHost &OutputServices()
{
    // Asked on each call, so a newly installed object counts from the next call on.
    return GServices ? *GServices : BuiltIn();
}

void SetOutputServices(TOutputServicesHost *services)
{
    GServices = services;
}

} // namespace vtl
