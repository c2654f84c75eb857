#include "OutputServices.h"

#include <QFileInfo>
#include <QStringList>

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

bool TOutputServices::IsSupportedVideoFile(const QString &fileName)
{
    static const QStringList extensions = {"avi", "flic", "fli", "flc", "mpg", "mpeg", "mpe",
                                           "m1v", "m2v",  "wmv", "flv", "mov", "qt",   "mp4",
                                           "rm",  "m2ts", "mts", "mod", "3gp"};
    return extensions.contains(QFileInfo(fileName).suffix().toLower());
}

void TOutputServices::Log(const QString &, const QString &) {}

int TOutputServices::MessageBox(const QString &, TMsgDlgType, int buttons)
{
    if (buttons & mbYes)
        return mrYes;
    if (buttons & mbOK)
        return mrOK;
    if (buttons & mbNo)
        return mrNo;
    return mrCancel;
}

void TOutputServices::SetHourglass(bool) {}

void TOutputServices::UpdateMainCaption(const QString &) {}

TOutputServices &OutputServices()
{
    return GServices ? *GServices : BuiltIn();
}

void SetOutputServices(TOutputServices *services)
{
    GServices = services;
}

} // namespace vtl
