// One player or screen saver at a time per user: a lock file held from start to end. A start that
// finds it held ends without a window.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace vtl {

class TScreenSaverGuard
{
public:
    // lockFile empty: "Morvik Screen Saver.lock" in the user's runtime folder.
    explicit TScreenSaverGuard(QString lockFile = QString());
    ~TScreenSaverGuard();
    TScreenSaverGuard(const TScreenSaverGuard &) = delete;
    TScreenSaverGuard &operator=(const TScreenSaverGuard &) = delete;

    // True when this process now holds the lock; false when another running instance holds it.
    [[nodiscard]] bool Acquire();
    // Gives the lock up (the preview does before it paints); a second call does nothing.
    void Release();
    [[nodiscard]] bool Held() const;
    [[nodiscard]] static QString DefaultLockFile();

private:
    std::unique_ptr<QLockFile> FLock;
};

} // namespace vtl
