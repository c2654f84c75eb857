// A desktop launcher for tests: it records what would be run, started or opened and starts nothing.
// It is the program's launcher while it exists.
#pragma once

#include "editor/MailAndHelp.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace vtl::test {

class RecordingLauncher : public TDesktopLauncher
{
public:
    RecordingLauncher() { SetDesktopLauncher(this); }
    ~RecordingLauncher() override { SetDesktopLauncher(nullptr); }
    RecordingLauncher(const RecordingLauncher &) = delete;
    RecordingLauncher &operator=(const RecordingLauncher &) = delete;

    bool Run(const QString &program, const QStringList &arguments, QString &error) override
    {
        Runs << (QStringList{program} + arguments);
        if (!Succeed)
            error = QStringLiteral("mail program failed");
        return Succeed;
    }
    bool StartDetached(const QString &program, const QStringList &arguments) override
    {
        Started << (QStringList{program} + arguments);
        return true;
    }
    bool OpenUrl(const QUrl &url) override
    {
        Opened << url;
        return true;
    }
    bool HasWebBrowser() override { return Browser; }
    bool Browser = true;
    QList<QStringList> Runs;
    QList<QStringList> Started;
    QList<QUrl> Opened;
    bool Succeed = true;
};

} // namespace vtl::test
