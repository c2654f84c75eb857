// A folder in which no file can be made, for as long as the guard lives: without write permission for
// an ordinary user, marked immutable for root (whom permissions do not bind). Where neither can be
// done (a file system without the flag), Locked() is false and the caller skips.
#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace vtl::test {

// Sets or clears the immutable flag of a file or folder, which binds root too (not even a rename over
// the file succeeds); false where the file system cannot set it.
inline bool SetImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &folder)
        : FFolder(QFile::encodeName(folder).toStdString())
    {
        if (::geteuid() != 0) {
            FLocked = ::chmod(FFolder.c_str(), 0555) == 0;
        } else {
            FImmutable = SetImmutable(true);
            FLocked = FImmutable;
        }
        // Only a folder that really refuses a new file counts.
        if (FLocked && Reason().empty()) {
            Unlock();
            FLocked = false;
        }
    }
    ~TReadOnlyFolder() { Unlock(); }
    TReadOnlyFolder(const TReadOnlyFolder &) = delete;
    TReadOnlyFolder &operator=(const TReadOnlyFolder &) = delete;

    [[nodiscard]] bool Locked() const { return FLocked; }

    // The system's reason for refusing a new file in the folder; empty when one could be made.
    [[nodiscard]] std::string Reason() const
    {
        const std::string probe = FFolder + "/.probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return {};
        }
        return std::generic_category().message(errno);
    }

private:
    bool SetImmutable(bool on) { return test::SetImmutable(QFile::decodeName(FFolder.c_str()), on); }

    void Unlock()
    {
        if (FImmutable)
            FImmutable = !SetImmutable(false);
        else if (FLocked)
            (void)::chmod(FFolder.c_str(), 0755);
    }

    std::string FFolder;
    bool FLocked = false;
    bool FImmutable = false;
};

// A file whose read-only mark cannot be cleared, for as long as the guard lives: read-only and marked
// immutable. Locked() is false where the flag cannot be set (the caller skips).
class TLockedFile
{
public:
    explicit TLockedFile(QString file)
        : FFile(std::move(file))
    {
        (void)QFile::setPermissions(FFile, QFile::ReadOwner | QFile::ReadUser);
        FImmutable = SetImmutable(FFile, true);
    }
    ~TLockedFile()
    {
        if (FImmutable)
            (void)SetImmutable(FFile, false);
        (void)QFile::setPermissions(FFile, QFile::ReadOwner | QFile::WriteOwner);
    }
    TLockedFile(const TLockedFile &) = delete;
    TLockedFile &operator=(const TLockedFile &) = delete;
    [[nodiscard]] bool Locked() const { return FImmutable; }

private:
    QString FFile;
    bool FImmutable = false;
};

} // namespace vtl::test
