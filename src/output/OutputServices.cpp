/*
 * Keeps a cache of media lengths and hands out the one services object that callers share. The
 * getters and SetLengths turn the file name into the same absolute key, so a length stored under a
 * relative path is found again under the full one.
 */
#include "output/OutputServices.h"

#include <QFileInfo>

namespace vtl {

namespace {

TOutputServices &BuiltIn()
{
    static TOutputServices services;
    return services;
}

TOutputServices *GServices = nullptr;

QString Key(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

} // namespace

float TOutputServices::GetVideoLength(const QString &fileName)
{
    const auto it = FLengths.find(Key(fileName));
    return it == FLengths.end() ? -1.0f : it->second.VideoLength;
}

int TOutputServices::GetVideoFrameCount(const QString &fileName)
{
    const auto it = FLengths.find(Key(fileName));
    return it == FLengths.end() ? -1 : it->second.FrameCount;
}

float TOutputServices::GetAudioLength(const QString &fileName)
{
    const auto it = FLengths.find(Key(fileName));
    return it == FLengths.end() ? -1.0f : it->second.AudioLength;
}

void TOutputServices::SetLengths(const QString &fileName, int frameCount, float videoLength,
                                 float audioLength)
{
    FLengths[Key(fileName)] = TLengths{frameCount, videoLength, audioLength};
}

void TOutputServices::ClearLengths()
{
    FLengths.clear();
}

void TOutputServices::Log(const QString &, const QString &) {}

void TOutputServices::UpdateMainCaption(const QString &) {}

TOutputServices &OutputServices()
{
    // The built-in object lives on while another is installed, so the lengths it holds are there
    // again once null is installed.
    return GServices ? *GServices : BuiltIn();
}

void SetOutputServices(TOutputServices *services)
{
    GServices = services;
}

} // namespace vtl
