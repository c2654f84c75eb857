#include "platform/MclOutputFile.h"
#include "platform/Mcl.h"
#include "platform/MclConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vtl {

namespace {

// Locks an open file for this run alone; false when another holds it.
bool LockForRun(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

const QString PartInfix = QStringLiteral(".part-");
constexpr int PartDigits = 8;

// Whether name is that of a file CreatePartFile makes for the target named targetName.
bool IsPartFileName(const QString &name, const QString &targetName)
{
    if (name.size() != targetName.size() + PartInfix.size() + PartDigits || !name.startsWith(targetName) ||
        QStringView(name).sliced(targetName.size(), PartInfix.size()) != PartInfix)
        return false;
    const QStringView digits = QStringView(name).last(PartDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// Removes the files a run that was killed left beside Target: regular files of the names
// CreatePartFile makes for it that no running conversion holds locked.
void RemoveStalePartFiles(const QString &target)
{
    const QFileInfo info(target);
    const QString targetName = info.fileName();
    const QDir folder = info.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsPartFileName(name, targetName))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const TFileDescriptor file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened
        {};
        struct stat named
        {};
        // Only the regular file the name still stands for, once no run holds it.
        if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            !LockForRun(file.Get()) || ::lstat(path.constData(), &named) != 0 ||
            named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
            continue;
        ::unlink(path.constData());
    }
}

// A new empty file with a free name beside Target, made as any new file (the umask applies) and held
// locked through lock while the run lives, so that the next run on Target knows it is not stale; empty
// with errno set when none can be made.
QString CreatePartFile(const QString &target, TFileDescriptor &lock)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            QString("%1%2%3")
                .arg(target, PartInfix)
                .arg(QRandomGenerator::global()->generate(), PartDigits, 16, QLatin1Char('0'));
        TFileDescriptor fd(
            ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.Get() >= 0) {
            // Another run clearing stale files may have taken the new file first: it removes it.
            if (!LockForRun(fd.Get()))
                continue;
            lock = std::move(fd);
            return name;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

} // namespace

TMclFrame MclNewFrame()
{
    TMclFrame f(av_frame_alloc());
    if (!f)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    return f;
}

TMclPacket MclNewPacket()
{
    TMclPacket p(av_packet_alloc());
    if (!p)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    return p;
}

void MclEncodeInto(AVCodecContext *Context, const AVFrame *Frame, std::vector<TMclPacket> &Packets)
{
    int err = avcodec_send_frame(Context, Frame);
    if (err < 0 && err != AVERROR_EOF)
        throw TMclFailure{MCL_ERR_ENCODE, QString("The encoder failed: %1").arg(MclAvErrorText(err))};
    for (;;) {
        TMclPacket packet = MclNewPacket();
        err = avcodec_receive_packet(Context, packet.get());
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return;
        if (err < 0)
            throw TMclFailure{MCL_ERR_ENCODE, QString("The encoder failed: %1").arg(MclAvErrorText(err))};
        Packets.push_back(std::move(packet));
    }
}

TMclOutputFile::TMclOutputFile(QString Target, QString ShownName, QString WriteText, TMclFailedTarget Failed)
    : FTarget(std::move(Target))
    , FShownName(std::move(ShownName))
    , FWriteText(std::move(WriteText))
    , FFailed(Failed)
{}

TMclOutputFile::~TMclOutputFile()
{
    Close();
}

TMclFailure TMclOutputFile::WriteFailure(const QString &Why) const
{
    return TMclFailure{MCL_ERR_WRITE, FWriteText.arg(FShownName, Why)};
}

void TMclOutputFile::Create(const QString &Muxer, const QString &MissingText)
{
    RemoveStalePartFiles(FTarget);
    FPartName = CreatePartFile(FTarget, FPartLock);
    if (FPartName.isEmpty()) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        throw TMclFailure{MCL_ERR_OPEN_OUTPUT,
                          QString("Cannot create the file \"%1\": %2").arg(FShownName, why)};
    }
    avformat_alloc_output_context2(&FContext, nullptr, Muxer.toUtf8().constData(),
                                   MclLocalFileUrl(FPartName).constData());
    if (!FContext)
        throw TMclFailure{MCL_ERR_CODEC_NOT_AVAILABLE, MissingText.arg(Muxer)};
}

void TMclOutputFile::Open(AVDictionary **Options)
{
    if (!(FContext->oformat->flags & AVFMT_NOFILE)) {
        const int err = avio_open(&FContext->pb, MclLocalFileUrl(FPartName).constData(), AVIO_FLAG_WRITE);
        if (err < 0)
            throw TMclFailure{
                MCL_ERR_OPEN_OUTPUT,
                QString("Cannot create the file \"%1\": %2").arg(FShownName, MclAvErrorText(err))};
        FFileOpen = true;
    }
    const int err = avformat_write_header(FContext, Options);
    if (err < 0)
        throw WriteFailure(MclAvErrorText(err));
}

void TMclOutputFile::Write(AVPacket *Packet, AVRational TimeBase, AVStream *Stream)
{
    av_packet_rescale_ts(Packet, TimeBase, Stream->time_base);
    Packet->stream_index = Stream->index;
    int err = av_interleaved_write_frame(FContext, Packet);
    if (err >= 0 && FContext->pb && FContext->pb->error < 0)
        err = FContext->pb->error;
    // A full disk or a lost folder does not mend itself: the conversion ends here.
    if (err < 0)
        throw WriteFailure(MclAvErrorText(err));
}

void TMclOutputFile::Finish()
{
    const int err = av_write_trailer(FContext);
    if (err < 0)
        throw WriteFailure(MclAvErrorText(err));
    if (FFileOpen) {
        const int closeErr = avio_closep(&FContext->pb);
        FFileOpen = false;
        if (closeErr < 0)
            throw WriteFailure(MclAvErrorText(closeErr));
    }
    if (std::rename(QFile::encodeName(FPartName).constData(), QFile::encodeName(FTarget).constData()) != 0)
        throw WriteFailure(QString::fromLocal8Bit(strerror(errno)));
    FFinished = true;
}

void TMclOutputFile::Close()
{
    if (FContext) {
        if (FFileOpen)
            avio_closep(&FContext->pb);
        avformat_free_context(FContext);
        FContext = nullptr;
        FFileOpen = false;
    }
    if (!FFinished && !FPartName.isEmpty()) {
        QFile::remove(FPartName);
        if (FFailed == TMclFailedTarget::Remove && QFileInfo(FTarget).isFile())
            QFile::remove(FTarget);
        FPartName.clear();
    }
    FPartLock.Reset();
}

} // namespace vtl
