#include "viewer/ScreenSaverGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace vtl {

TScreenSaverGuard::TScreenSaverGuard(QString lockFile)
    : FLock(std::make_unique<QLockFile>(lockFile.isEmpty() ? DefaultLockFile() : lockFile))
{
    // A lock left by a crashed instance is taken over at once (QLockFile checks the holder's process).
    FLock->setStaleLockTime(0);
}

TScreenSaverGuard::~TScreenSaverGuard() = default;

QString TScreenSaverGuard::DefaultLockFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Morvik Screen Saver.lock");
}

bool TScreenSaverGuard::Acquire()
{
    return FLock->isLocked() || FLock->tryLock(0);
}

void TScreenSaverGuard::Release()
{
    if (FLock->isLocked())
        FLock->unlock();
}

bool TScreenSaverGuard::Held() const
{
    return FLock->isLocked();
}

} // namespace vtl
