#include "platform/OutsideFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vtl {

namespace {

QString TooLarge(const QString &fileName, qint64 maxBytes)
{
    return QStringLiteral("\"%1\" is larger than %2 MB").arg(fileName).arg(maxBytes >> 20);
}

// What a file that is not a regular one is, for the user: "a folder", "a FIFO (named pipe)", ...
QString SpecialFileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    return QStringLiteral("a special file");
}

// Whether the facts of a file allow reading it; error says why not.
bool FileFactsAllowed(const QString &fileName, const struct stat &facts, qint64 maxBytes, QString &error)
{
    if (!S_ISREG(facts.st_mode)) {
        error =
            QStringLiteral("\"%1\" is %2, not a regular file").arg(fileName, SpecialFileKind(facts.st_mode));
        return false;
    }
    if (facts.st_size > maxBytes) {
        error = TooLarge(fileName, maxBytes);
        return false;
    }
    return true;
}

QString SystemError(const QString &what, const QString &fileName, int code)
{
    return QStringLiteral("cannot %1 %2: %3").arg(what, fileName, qt_error_string(code));
}

// Closes a descriptor when it leaves the scope.
class TDescriptor
{
public:
    explicit TDescriptor(int fd)
        : FFd(fd)
    {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    int Get() const { return FFd; }
    // Hands the descriptor over to a new owner.
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

} // namespace

bool CheckOutsideFile(const QString &fileName, qint64 maxBytes, QString &error)
{
    struct stat facts = {};
    if (::stat(QFile::encodeName(fileName).constData(), &facts) != 0) {
        error = SystemError(QStringLiteral("open"), fileName, errno);
        return false;
    }
    return FileFactsAllowed(fileName, facts, maxBytes, error);
}

QString PlayedFileRefusal(const QString &fileName)
{
    struct stat facts = {};
    if (::stat(QFile::encodeName(fileName).constData(), &facts) != 0)
        return QStringLiteral("The file could not be found");
    QString error;
    return FileFactsAllowed(fileName, facts, UnlimitedFileBytes, error) ? QString() : error;
}

bool OpenOutsideFile(const QString &fileName, qint64 maxBytes, QFile &file, QString &error)
{
    file.close();
    // Not blocking while opening (a FIFO would wait for a writer); the facts come from the open file.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError(QStringLiteral("open"), fileName, errno);
        return false;
    }
    TDescriptor owner(fd);
    struct stat facts = {};
    if (::fstat(fd, &facts) != 0) {
        error = SystemError(QStringLiteral("read"), fileName, errno);
        return false;
    }
    if (!FileFactsAllowed(fileName, facts, maxBytes, error))
        return false;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = SystemError(QStringLiteral("open"), fileName, errno);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = file.errorString();
        return false;
    }
    (void)owner.Release(); // the file closes it now
    return true;
}

TResult<QByteArray> ReadOutsideFile(const QString &fileName, qint64 maxBytes)
{
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer. The facts are taken
    // from the open file, so the file checked is the file read.
    const TDescriptor fd(::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return TFailure{SystemError(QStringLiteral("open"), fileName, errno)};
    struct stat facts = {};
    if (::fstat(fd.Get(), &facts) != 0)
        return TFailure{SystemError(QStringLiteral("read"), fileName, errno)};
    if (QString error; !FileFactsAllowed(fileName, facts, maxBytes, error))
        return TFailure{error};

    // Read in the size the facts give, then one byte more to meet the end (or a file that grew).
    constexpr qint64 chunk = qint64(1) << 20;
    const qint64 expected = facts.st_size;
    QByteArray out;
    out.reserve(qsizetype(expected + 1));
    qint64 used = 0;
    for (;;) {
        qint64 room = used < expected ? std::min(chunk, expected - used) : (used == expected ? 1 : chunk);
        const qint64 left = maxBytes - used;
        if (room > left)
            room = left + 1; // one byte past the cap tells a file that grew beyond it
        out.resize(qsizetype(used + room));
        const ssize_t got = ::read(fd.Get(), out.data() + used, size_t(room));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return TFailure{SystemError(QStringLiteral("read"), fileName, errno)};
        }
        if (got == 0)
            break;
        used += got;
        if (used > maxBytes)
            return TFailure{TooLarge(fileName, maxBytes)};
    }
    out.resize(qsizetype(used));
    return out;
}

} // namespace vtl
