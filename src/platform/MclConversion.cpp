#include "platform/MclConversion.h"
#include "platform/FileDescriptor.h"
#include "platform/MclAudioReader.h"

#include "platform/OutsideFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vtl {

namespace {

constexpr int Channels = 2;

// A failure that ends the conversion with an error number.
struct TMclFailure
{
    int Code;
    QString Text;
};

QString AvErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

struct TBufferPoolCloser
{
    // The pool goes once the last of its buffers is given back.
    void operator()(AVBufferPool *pool) const { av_buffer_pool_uninit(&pool); }
};
struct DictDeleter
{
    void operator()(AVDictionary *d) const { av_dict_free(&d); }
};

using InputPtr = TMclInput;
using CodecPtr = TMclCodec;
using FramePtr = TMclFrame;
using PacketPtr = TMclPacket;
using SwsPtr = TMclScaler;

FramePtr NewFrame()
{
    FramePtr f(av_frame_alloc());
    if (!f)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    return f;
}

PacketPtr NewPacket()
{
    PacketPtr p(av_packet_alloc());
    if (!p)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    return p;
}

// ---------------------------------------------------------------------------------------------
// Audio sources: silence or a decoded file, as interleaved float stereo at the output rate.

class TAudioReader
{
public:
    virtual ~TAudioReader() = default;
    // Appends samples to Out; false at the end.
    virtual bool Read(std::vector<float> &out) = 0;
};

class TSilenceReader : public TAudioReader
{
public:
    explicit TSilenceReader(int64_t frames)
        : FRemaining(frames)
    {}
    bool Read(std::vector<float> &out) override
    {
        if (FRemaining <= 0)
            return false;
        const int64_t n = std::min<int64_t>(FRemaining, 4096);
        out.insert(out.end(), size_t(n * Channels), 0.0f);
        FRemaining -= n;
        return true;
    }

private:
    int64_t FRemaining;
};

class TFileAudioReader : public TAudioReader
{
public:
    // Throws TMclFailure (MCL_ERR_READ_SOURCE) when the file holds no readable audio.
    TFileAudioReader(const QString &fileName, int sampleRate)
    {
        QString error;
        if (FReader.Open(fileName, sampleRate, error))
            return;
        // A video without a soundtrack: silence for its length keeps the following audio in step.
        const int64_t duration = FReader.ContainerMicroseconds();
        if (FReader.HasAudioStream() || duration <= 0)
            throw TMclFailure{MCL_ERR_READ_SOURCE,
                              QString("Cannot read audio file \"%1\": %2").arg(fileName, error)};
        FSilence = std::make_unique<TSilenceReader>(av_rescale(duration, sampleRate, AV_TIME_BASE));
    }

    bool Read(std::vector<float> &out) override { return FSilence ? FSilence->Read(out) : FReader.Read(out); }

private:
    TMclAudioReader FReader;
    std::unique_ptr<TSilenceReader> FSilence;
};

// Fills an encoder's audio frame of size sample frames (format set, buffer allocated) from interleaved
// float stereo: the first frames from src, silence after them.
void PutStereoSamples(AVFrame *f, const float *src, int frames, int size)
{
    const auto fmt = AVSampleFormat(f->format);
    av_samples_set_silence(f->extended_data, 0, size, Channels, fmt);
    const bool planar = av_sample_fmt_is_planar(fmt);
    const AVSampleFormat packed = av_get_packed_sample_fmt(fmt);
    for (int i = 0; i < frames; ++i) {
        for (int ch = 0; ch < Channels; ++ch) {
            const float v = std::clamp(src[i * Channels + ch], -1.0f, 1.0f);
            const int plane = planar ? ch : 0;
            const int index = planar ? i : i * Channels + ch;
            switch (packed) {
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<int16_t *>(f->extended_data[plane])[index] =
                    int16_t(std::lrint(v * 32767.0f));
                break;
            case AV_SAMPLE_FMT_S32:
                reinterpret_cast<int32_t *>(f->extended_data[plane])[index] =
                    int32_t(std::lrint(double(v) * 2147483647.0));
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float *>(f->extended_data[plane])[index] = v;
                break;
            case AV_SAMPLE_FMT_DBL:
                reinterpret_cast<double *>(f->extended_data[plane])[index] = v;
                break;
            default:
                throw TMclFailure{MCL_ERR_ENCODE, "Unsupported audio sample format"};
            }
        }
    }
}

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

// ---------------------------------------------------------------------------------------------

// A picture in the encoder's planes, converted on the converter thread: every output frame the
// picture lasts shares it.
struct TConvertedPicture
{
    QImage Picture; // released once converted
    FramePtr Frame;
    bool Ready = false;
};

// One step of the encoder's work, in the order the run made it: a picture for output frame Pts, or the
// packets of an audio frame, encoded by the calling thread (the encoder thread only writes them).
struct TEncodeItem
{
    QImage Picture;
    std::shared_ptr<TConvertedPicture> Converted; // the picture, converted ahead
    int64_t Pts = 0;
    bool Key = false;
    bool Audio = false;
    std::vector<PacketPtr> AudioPackets;
};

class TRun
{
public:
    explicit TRun(TMclConversion &owner)
        : FOwner(owner)
    {}
    ~TRun() { Close(); }
    TRun(const TRun &) = delete;
    TRun &operator=(const TRun &) = delete;

    void Execute();
    // Closes the file; removes it when the run did not finish.
    void Close();

private:
    void OpenOutput();
    // Gives the finished file the output's name, replacing an older file.
    void PutInPlace();
    void AddVideoStream(const TMclOutputFormat &f);
    void AddAudioStream(const TMclOutputFormat &f);
    void WritePacket(AVCodecContext *ctx, AVStream *stream, AVPacket *packet);
    void Encode(AVCodecContext *ctx, AVStream *stream, const AVFrame *frame);
    // Sends frame (null: the end) to the encoder of ctx and appends the packets it gives.
    void EncodeInto(AVCodecContext *ctx, const AVFrame *frame, std::vector<PacketPtr> &packets);

    void HandlePicture(const TMclSource &source);
    void HandleVideoFile(const QString &fileName);
    void EmitUntil(const QImage &picture, int64_t target);
    void EmitFrame(const QImage &picture);
    // Hands an item to the encoder thread (waiting while its queue is full), or encodes it here when
    // there is none; rethrows the encoder thread's failure.
    void Submit(TEncodeItem item);
    void EncodeItem(TEncodeItem &item);
    void StartEncoder();
    void RunEncoder();
    void RunConverter();
    // The converted picture of a picture item whose conversion the converter thread does, or null.
    std::shared_ptr<TConvertedPicture> ConvertAhead(const QImage &picture);
    enum class TEncoderEnd
    {
        Drain, // every queued item is encoded first; the encoder thread's failure is rethrown
        Drop   // the queued items are dropped: the thread ends after the item under way
    };
    void EndEncoder(TEncoderEnd end);
    // Gives frame a buffer of its own for the next picture: the encoder and the held frames keep
    // theirs. The buffers are recycled, so that no frame touches fresh memory.
    void NewPictureBuffer(AVFrame *frame);
    // Encodes the converted picture in FVideoFrame, through the key frame lead of DVD output.
    void EncodePicture(bool key);
    // Encodes held frames until at most keep are left.
    void ReleaseHeldFrames(std::size_t keep);
    void FitFrame(const AVFrame *frame, SwsPtr &sws, QImage &target);

    void PumpAudio(int64_t targetSamples);
    bool FillAudio(int64_t wanted);
    void EncodeAudioFrame(int frames);
    int64_t PendingAudio() const { return int64_t(FAudioFifo.size() / Channels) - FAudioFifoRead; }

    void CheckAbort() const;
    // Refuses a source file that is the output file itself (by any name or link).
    void CheckNotOutput(const QString &fileName);
    bool AskContinue(int code, const QString &text);
    void CallProgress(int status, int frames, float percent);

    TMclConversion &FOwner;
    TMclOutputFormat FFormat;
    // The file the output name stands for (links resolved), and the file written beside it until the
    // conversion has succeeded.
    QString FTarget;
    QString FPartName;
    TFileDescriptor FPartLock;
    bool FKeepTarget = false; // the failure must not touch the file of the output name
    AVFormatContext *FOutput = nullptr;
    bool FFileOpen = false;
    bool FHeaderWritten = false;
    bool FFinished = false;

    CodecPtr FVideoCtx;
    AVStream *FVideoStream = nullptr;
    SwsPtr FToEncoder;
    FramePtr FVideoFrame;
    std::unique_ptr<AVBufferPool, TBufferPoolCloser> FPictureBuffers;
    int64_t FVideoFrames = 0;    // output frames encoded
    bool FForceKeyFrame = false; // the next output frame must be a key frame
    // DVD output: the muxer opens a VOBU (where a chapter can start) only at a key frame 0.4 s or
    // more after the last VOBU start. Frames are held back that long, so that a key frame asked for
    // can put another key frame FKeyLead frames before it and no regular key frame falls between.
    int FKeyLead = 0;
    struct THeldFrame
    {
        FramePtr Frame;
        bool Key = false;
    };
    std::deque<THeldFrame> FHeldFrames;
    double FSourcePosition = 0; // output frames the sources asked for so far
    QImage FLastPicture;
    QImage FBlank; // what an unreadable picture's time shows
    qint64 FLastConvertedKey = 0;

    CodecPtr FAudioCtx;
    AVStream *FAudioStream = nullptr;
    std::vector<float> FAudioFifo;
    int64_t FAudioFifoRead = 0; // sample frames of the fifo already encoded
    int64_t FAudioSamples = 0;  // sample frames encoded
    std::unique_ptr<TAudioReader> FAudioReader;
    int FAudioIndex = 0;
    bool FAudioSourcesDone = false;
    int64_t FAudioShift = AV_NOPTS_VALUE;

    // The encoder thread: it alone encodes the video and writes while it runs. The calling thread
    // runs the callbacks, reads and encodes the audio and queues the items in the order the encoder
    // takes them, so that the file is the one the calling thread alone would write.
    static constexpr std::size_t EncodeQueueDepth = 6; // pictures queued ahead of the encoder
    // The calling thread, once it waits for a place, is woken when this many are free: a few
    // pictures at a time rather than one wake for each.
    static constexpr std::size_t EncodeQueueRefill = 3;
    std::thread FEncoder;
    // One mutex guards the queues; each thread waits on a condition of its own, so that a change
    // wakes only the thread it concerns (a wake costs the waker a system call).
    std::mutex FEncodeMutex;
    std::condition_variable FItemQueued;    // the encoder waits for an item or the end
    std::condition_variable FPlaceFree;     // the calling thread waits for a picture's place
    std::condition_variable FPictureQueued; // the converter waits for a picture or the end
    std::condition_variable FPictureReady;  // the encoder waits for a converted picture
    std::deque<TEncodeItem> FEncodeQueue;
    std::size_t FQueuedPictures = 0;
    bool FEncodeEnd = false; // no more items come
    std::optional<TMclFailure> FEncodeFailure;
    // The converter thread turns the queued pictures into the encoder's planes ahead of it, in their
    // order, so that the encoder thread only encodes and writes.
    std::thread FConverter;
    std::deque<std::shared_ptr<TConvertedPicture>> FConvertQueue;
    std::shared_ptr<TConvertedPicture> FLastConverted; // of the last picture queued
    qint64 FLastQueuedKey = 0;
    std::shared_ptr<TConvertedPicture> FEncoderPicture; // the picture in FVideoFrame
};

void TRun::CheckAbort() const
{
    if (FOwner.AbortRequested.load())
        throw TMclFailure{MCL_ERR_ABORTED, "Conversion aborted"};
}

bool TRun::AskContinue(int code, const QString &text)
{
    MclSetLastError(code, text);
    MclLog("Error: " + text);
    int action = MCL_ACTION_STOP;
    if (FOwner.ErrorFunc)
        FOwner.ErrorFunc(action);
    CheckAbort();
    return action == MCL_ACTION_CONTINUE;
}

void TRun::CheckNotOutput(const QString &fileName)
{
    std::error_code error;
    const std::filesystem::path source(QFile::encodeName(fileName).toStdString());
    for (const QString &written : {FTarget, FPartName}) {
        if (written.isEmpty())
            continue;
        if (std::filesystem::equivalent(source, QFile::encodeName(written).toStdString(), error)) {
            FKeepTarget = true;
            throw TMclFailure{MCL_ERR_INVALID_ARGUMENT,
                              QString("The output file \"%1\" is also a source of the conversion: \"%2\"")
                                  .arg(FOwner.VideoFileName, fileName)};
        }
    }
}

void TRun::CallProgress(int status, int frames, float percent)
{
    if (FOwner.Progress)
        FOwner.Progress(status, frames, percent);
    CheckAbort();
}

void TRun::Close()
{
    EndEncoder(TEncoderEnd::Drop);
    if (FOutput) {
        if (FFileOpen)
            avio_closep(&FOutput->pb);
        avformat_free_context(FOutput);
        FOutput = nullptr;
        FFileOpen = false;
    }
    if (!FFinished && !FPartName.isEmpty()) {
        QFile::remove(FPartName);
        // A failed conversion leaves no file of the output name (an older one would pass for it).
        if (!FKeepTarget && QFileInfo(FTarget).isFile())
            QFile::remove(FTarget);
        FPartName.clear();
    }
    FPartLock.Reset();
}

void TRun::AddVideoStream(const TMclOutputFormat &f)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(f.VideoEncoder.toUtf8().constData());
    if (f.VideoEncoder.isEmpty() || !codec)
        throw TMclFailure{
            MCL_ERR_CODEC_NOT_AVAILABLE,
            QString("The video codec \"%1\" is not available: this system's FFmpeg has no encoder for it")
                .arg(f.VideoCodecLabel)};
    FVideoCtx.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = FVideoCtx.get();
    c->width = f.Width;
    c->height = f.Height;
    c->framerate = f.FrameRate;
    c->time_base = av_inv_q(f.FrameRate);
    c->sample_aspect_ratio = f.SampleAspect;
    c->thread_count = 0; // FFmpeg picks the threads
    // Pixel format: 4:2:0 when the encoder takes it, else its first own format.
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    if (codec->pix_fmts) {
        bool has420 = false;
        for (const AVPixelFormat *p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
            has420 = has420 || *p == AV_PIX_FMT_YUV420P;
        if (!has420)
            c->pix_fmt = codec->pix_fmts[0];
    }
    if (f.VideoEncoder == "rawvideo")
        c->pix_fmt = AV_PIX_FMT_BGR24;
    if (f.BitRate > 0)
        c->bit_rate = f.BitRate;
    if (f.MaxRate > 0)
        c->rc_max_rate = f.MaxRate;
    c->rc_min_rate = f.MinRate;
    if (f.BufferSize > 0)
        c->rc_buffer_size = f.BufferSize;
    c->gop_size = f.GopSize;
    c->max_b_frames = f.MaxBFrames;
    if (f.VideoTag)
        c->codec_tag = f.VideoTag;
    AVDictionary *opts = nullptr;
    std::unique_ptr<AVDictionary *, void (*)(AVDictionary **)> optsGuard(&opts, av_dict_free);
    if (f.ClosedGop) {
        c->flags |= AV_CODEC_FLAG_CLOSED_GOP;
        av_dict_set(&opts, "sc_threshold", "1000000000", 0); // closed GOPs need a fixed GOP pattern
    }
    if (f.VideoEncoder == "libx264") {
        av_dict_set(&opts, "preset", f.HighQuality ? "medium" : "veryfast", 0);
        av_dict_set(&opts, "crf", f.HighQuality ? "19" : "21", 0);
    } else if (f.HighQuality && (f.VideoEncoder.startsWith("mpeg") || f.VideoEncoder == "wmv2")) {
        c->mb_decision = FF_MB_DECISION_RD;
        av_dict_set(&opts, "trellis", "1", 0);
    }
    if (FOutput->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int err = avcodec_open2(c, codec, &opts);
    if (err < 0)
        throw TMclFailure{
            MCL_ERR_ENCODE,
            QString("The video encoder %1 refused the settings (%2x%3): %4")
                .arg(f.VideoEncoder)
                .arg(f.Width)
                .arg(f.Height)
                .arg(MclLastFFmpegMessage().isEmpty() ? AvErrorText(err) : MclLastFFmpegMessage())};
    FVideoStream = avformat_new_stream(FOutput, nullptr);
    if (!FVideoStream)
        throw TMclFailure{MCL_ERR_ENCODE, "Cannot add the video stream"};
    avcodec_parameters_from_context(FVideoStream->codecpar, c);
    FVideoStream->time_base = c->time_base;
    FVideoStream->avg_frame_rate = f.FrameRate;
    FVideoStream->sample_aspect_ratio = f.SampleAspect;
    if (f.VideoTag)
        FVideoStream->codecpar->codec_tag = f.VideoTag;
    // The CPB properties tell the program stream muxer the real VBV buffer size.
    for (int k = 0; k < c->nb_coded_side_data; ++k) {
        const AVPacketSideData &sd = c->coded_side_data[k];
        uint8_t *dst = av_stream_new_side_data(FVideoStream, sd.type, sd.size);
        if (dst)
            memcpy(dst, sd.data, sd.size);
    }
    // The fewest frames that last 0.4 s (36000 ticks of 90 kHz): 10 for PAL, 12 for NTSC.
    if (f.Muxer == "dvd")
        FKeyLead = int((2 * int64_t(f.FrameRate.num) + 5 * int64_t(f.FrameRate.den) - 1) /
                       (5 * int64_t(f.FrameRate.den)));
    FVideoFrame = NewFrame();
    FPictureBuffers.reset(
        av_buffer_pool_init(size_t(av_image_get_buffer_size(c->pix_fmt, c->width, c->height, 64)), nullptr));
    if (!FPictureBuffers)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    FToEncoder.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_BGR0, c->width, c->height, c->pix_fmt,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!FToEncoder)
        throw TMclFailure{MCL_ERR_ENCODE, "Cannot convert pictures for the video encoder"};
}

void TRun::AddAudioStream(const TMclOutputFormat &f)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(f.AudioEncoder.toUtf8().constData());
    if (!codec)
        throw TMclFailure{
            MCL_ERR_CODEC_NOT_AVAILABLE,
            QString("The audio codec \"%1\" is not available: this system's FFmpeg has no encoder for it")
                .arg(f.AudioCodecLabel)};
    FAudioCtx.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = FAudioCtx.get();
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = f.SampleRate;
    if (codec->supported_samplerates) {
        int best = codec->supported_samplerates[0];
        for (const int *r = codec->supported_samplerates; *r; ++r)
            if (std::abs(*r - f.SampleRate) < std::abs(best - f.SampleRate))
                best = *r;
        c->sample_rate = best;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&c->ch_layout, &stereo);
    c->bit_rate = f.AudioBitRate;
    c->time_base = {1, c->sample_rate};
    c->thread_count = 0;
    if (FOutput->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int err = avcodec_open2(c, codec, nullptr);
    if (err < 0)
        throw TMclFailure{
            MCL_ERR_ENCODE,
            QString("The audio encoder %1 refused the settings: %2").arg(f.AudioEncoder, AvErrorText(err))};
    FAudioStream = avformat_new_stream(FOutput, nullptr);
    if (!FAudioStream)
        throw TMclFailure{MCL_ERR_ENCODE, "Cannot add the audio stream"};
    avcodec_parameters_from_context(FAudioStream->codecpar, c);
    FAudioStream->time_base = c->time_base;
}

void TRun::OpenOutput()
{
    if (!MclResolveFormat(FOwner.Settings, FFormat))
        throw TMclFailure{MCL_ERR_INVALID_ARGUMENT,
                          QString("Unknown format preset %1").arg(FOwner.Settings.Preset)};
    if (FOwner.VideoFileName.isEmpty())
        throw TMclFailure{MCL_ERR_INVALID_ARGUMENT, "No output file name"};
    const bool withAudio = !FOwner.AudioFileName.isEmpty();
    if (withAudio && QFileInfo(FOwner.AudioFileName).absoluteFilePath() !=
                         QFileInfo(FOwner.VideoFileName).absoluteFilePath())
        throw TMclFailure{MCL_ERR_INVALID_ARGUMENT, "Audio can only be written into the video file"};

    // The file is written under a name of its own beside the output and takes the output's name only
    // when it is complete: a source that turns out to be the output file is never overwritten.
    const QFileInfo output(FOwner.VideoFileName);
    FTarget = output.exists()      ? output.canonicalFilePath()
              : output.isSymLink() ? output.symLinkTarget()
                                   : output.absoluteFilePath();
    if (output.isDir())
        throw TMclFailure{MCL_ERR_OPEN_OUTPUT,
                          QString("Cannot create the file \"%1\": it is a folder").arg(FOwner.VideoFileName)};
    RemoveStalePartFiles(FTarget);
    FPartName = CreatePartFile(FTarget, FPartLock);
    if (FPartName.isEmpty()) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        throw TMclFailure{MCL_ERR_OPEN_OUTPUT,
                          QString("Cannot create the file \"%1\": %2").arg(FOwner.VideoFileName, why)};
    }
    const QByteArray url = MclLocalFileUrl(FPartName);
    avformat_alloc_output_context2(&FOutput, nullptr, FFormat.Muxer.toUtf8().constData(), url.constData());
    if (!FOutput)
        throw TMclFailure{
            MCL_ERR_CODEC_NOT_AVAILABLE,
            QString("The file format \"%1\" is not available in this system's FFmpeg").arg(FFormat.Muxer)};
    AddVideoStream(FFormat);
    if (withAudio)
        AddAudioStream(FFormat);

    AVDictionary *opts = nullptr;
    std::unique_ptr<AVDictionary *, void (*)(AVDictionary **)> optsGuard(&opts, av_dict_free);
    if (FFormat.PacketSize > 0)
        av_dict_set_int(&opts, "packetsize", FFormat.PacketSize, 0);
    if (FFormat.MuxRate > 0)
        av_dict_set_int(&opts, "muxrate", FFormat.MuxRate, 0);
    if (FFormat.Muxer == "mp4")
        av_dict_set(&opts, "movflags", "+faststart", 0);
    FOutput->max_delay = int(0.7 * AV_TIME_BASE);

    if (!(FOutput->oformat->flags & AVFMT_NOFILE)) {
        const int err = avio_open(&FOutput->pb, url.constData(), AVIO_FLAG_WRITE);
        if (err < 0)
            throw TMclFailure{
                MCL_ERR_OPEN_OUTPUT,
                QString("Cannot create the file \"%1\": %2").arg(FOwner.VideoFileName, AvErrorText(err))};
        FFileOpen = true;
    }
    const int err = avformat_write_header(FOutput, &opts);
    if (err < 0)
        throw TMclFailure{
            MCL_ERR_WRITE,
            QString("Cannot write to movie file \"%1\": %2").arg(FOwner.VideoFileName, AvErrorText(err))};
    FHeaderWritten = true;
}

void TRun::PutInPlace()
{
    if (std::rename(QFile::encodeName(FPartName).constData(), QFile::encodeName(FTarget).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        throw TMclFailure{MCL_ERR_WRITE,
                          QString("Cannot write to movie file \"%1\": %2").arg(FOwner.VideoFileName, why)};
    }
}

void TRun::WritePacket(AVCodecContext *ctx, AVStream *stream, AVPacket *packet)
{
    if (packet->duration <= 0 && ctx == FVideoCtx.get())
        packet->duration = 1;
    // Encoders with a start-up delay (MP3, AC-3) give the first packets negative times; containers
    // without edit lists would shift every stream for them, so the audio starts at 0 instead.
    if (ctx == FAudioCtx.get() && FFormat.Muxer != "mp4") {
        if (FAudioShift == AV_NOPTS_VALUE)
            FAudioShift = packet->pts != AV_NOPTS_VALUE && packet->pts < 0 ? -packet->pts : 0;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += FAudioShift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += FAudioShift;
    }
    av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
    packet->stream_index = stream->index;
    int err = av_interleaved_write_frame(FOutput, packet);
    if (err >= 0 && FOutput->pb && FOutput->pb->error < 0)
        err = FOutput->pb->error;
    // A full disk or a lost folder does not mend itself: the conversion ends here.
    if (err < 0)
        throw TMclFailure{
            MCL_ERR_WRITE,
            QString("Cannot write to movie file \"%1\": %2").arg(FOwner.VideoFileName, AvErrorText(err))};
}

void TRun::Encode(AVCodecContext *ctx, AVStream *stream, const AVFrame *frame)
{
    std::vector<PacketPtr> packets;
    EncodeInto(ctx, frame, packets);
    for (const PacketPtr &packet : packets)
        WritePacket(ctx, stream, packet.get());
}

void TRun::EncodeInto(AVCodecContext *ctx, const AVFrame *frame, std::vector<PacketPtr> &packets)
{
    int err = avcodec_send_frame(ctx, frame);
    if (err < 0 && err != AVERROR_EOF)
        throw TMclFailure{MCL_ERR_ENCODE, QString("The encoder failed: %1").arg(AvErrorText(err))};
    for (;;) {
        PacketPtr packet = NewPacket();
        err = avcodec_receive_packet(ctx, packet.get());
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return;
        if (err < 0)
            throw TMclFailure{MCL_ERR_ENCODE, QString("The encoder failed: %1").arg(AvErrorText(err))};
        packets.push_back(std::move(packet));
    }
}

void TRun::NewPictureBuffer(AVFrame *f)
{
    av_frame_unref(f);
    f->format = FVideoCtx->pix_fmt;
    f->width = FVideoCtx->width;
    f->height = FVideoCtx->height;
    f->buf[0] = av_buffer_pool_get(FPictureBuffers.get());
    if (!f->buf[0] || av_image_fill_arrays(f->data, f->linesize, f->buf[0]->data, FVideoCtx->pix_fmt,
                                           f->width, f->height, 64) < 0)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    f->extended_data = f->data;
}

void TRun::EmitFrame(const QImage &picture)
{
    CheckAbort();
    const int frameNumber = int(FVideoFrames + 1);
    QImage frame = picture;
    if (FOwner.VideoFunc)
        FOwner.VideoFunc(frame, frameNumber);
    if (frame.size() != QSize(FVideoCtx->width, FVideoCtx->height) || frame.format() != QImage::Format_RGB32)
        frame =
            frame.convertToFormat(QImage::Format_RGB32)
                .scaled(FVideoCtx->width, FVideoCtx->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    TEncodeItem item;
    item.Picture = std::move(frame);
    item.Pts = FVideoFrames;
    item.Key = FForceKeyFrame;
    Submit(std::move(item));
    FForceKeyFrame = false;
    ++FVideoFrames;
    if (FAudioCtx)
        PumpAudio(av_rescale_q(FVideoFrames, FVideoCtx->time_base, AVRational{1, FAudioCtx->sample_rate}));
    const int expected = FOwner.ExpectedFrames;
    CallProgress(MCL_STATUS_FRAME, int(FVideoFrames),
                 expected > 0 ? float(std::min<double>(100.0, double(FVideoFrames) * 100.0 / expected))
                              : 0.0f);
}

void TRun::EncodeItem(TEncodeItem &item)
{
    if (item.Audio) {
        for (const PacketPtr &packet : item.AudioPackets)
            WritePacket(FAudioCtx.get(), FAudioStream, packet.get());
        return;
    }
    if (const std::shared_ptr<TConvertedPicture> &converted = item.Converted) {
        if (converted != FEncoderPicture) {
            {
                std::unique_lock lock(FEncodeMutex);
                FPictureReady.wait(lock, [&] { return converted->Ready; });
            }
            av_frame_unref(FVideoFrame.get());
            if (av_frame_ref(FVideoFrame.get(), converted->Frame.get()) < 0)
                throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
            FEncoderPicture = converted;
        }
        FVideoFrame->pts = item.Pts;
        EncodePicture(item.Key);
        return;
    }
    const QImage &frame = item.Picture;
    // A picture is converted once and encoded again for every frame it lasts: drawing on it gives it
    // a new cache key, and so does any change to its pixels.
    if (frame.cacheKey() != FLastConvertedKey) {
        NewPictureBuffer(FVideoFrame.get());
        if (FVideoCtx->pix_fmt == AV_PIX_FMT_YUV420P) {
            MclPictureToYuv420(frame, FVideoFrame.get());
        } else {
            const uint8_t *src[1] = {frame.constBits()};
            const int srcStride[1] = {int(frame.bytesPerLine())};
            sws_scale(FToEncoder.get(), src, srcStride, 0, frame.height(), FVideoFrame->data,
                      FVideoFrame->linesize);
        }
        FLastConvertedKey = frame.cacheKey();
    }
    FVideoFrame->pts = item.Pts;
    EncodePicture(item.Key);
}

void TRun::Submit(TEncodeItem item)
{
    if (!FEncoder.joinable()) {
        EncodeItem(item);
        return;
    }
    const bool picture = !item.Audio;
    std::unique_lock lock(FEncodeMutex);
    FPlaceFree.wait(lock, [&] { return FEncodeFailure || !picture || FQueuedPictures < EncodeQueueDepth; });
    if (FEncodeFailure)
        throw *FEncodeFailure;
    if (picture) {
        lock.unlock();
        item.Converted = ConvertAhead(item.Picture);
        if (item.Converted)
            item.Picture = QImage();
        lock.lock();
    }
    FQueuedPictures += picture ? 1 : 0;
    FEncodeQueue.push_back(std::move(item));
    lock.unlock();
    FItemQueued.notify_one();
}

std::shared_ptr<TConvertedPicture> TRun::ConvertAhead(const QImage &picture)
{
    if (!FConverter.joinable())
        return nullptr;
    // A picture is converted once for all the frames it lasts (see EncodeItem).
    if (FLastConverted && picture.cacheKey() == FLastQueuedKey)
        return FLastConverted;
    auto converted = std::make_shared<TConvertedPicture>();
    converted->Picture = picture;
    converted->Frame = NewFrame();
    if (!converted->Frame)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    NewPictureBuffer(converted->Frame.get());
    {
        const std::lock_guard lock(FEncodeMutex);
        FConvertQueue.push_back(converted);
    }
    FPictureQueued.notify_one();
    FLastConverted = converted;
    FLastQueuedKey = picture.cacheKey();
    return converted;
}

void TRun::RunConverter()
{
    for (;;) {
        std::shared_ptr<TConvertedPicture> next;
        {
            std::unique_lock lock(FEncodeMutex);
            FPictureQueued.wait(lock, [&] { return FEncodeEnd || !FConvertQueue.empty(); });
            // Every queued picture is converted, even when the run ends: the encoder may wait for it.
            if (FConvertQueue.empty())
                return;
            next = FConvertQueue.front();
            FConvertQueue.pop_front();
        }
        MclPictureToYuv420(next->Picture, next->Frame.get());
        // The picture goes back to its owner at once.
        next->Picture = QImage();
        {
            const std::lock_guard lock(FEncodeMutex);
            next->Ready = true;
        }
        FPictureReady.notify_one();
    }
}

void TRun::StartEncoder()
{
    if (FOwner.Encoding != TMclEncoding::OwnThread)
        return;
    FEncoder = std::thread([this] { RunEncoder(); });
    // Other planes than 4:2:0 go through swscale on the encoder thread.
    if (FVideoCtx && FVideoCtx->pix_fmt == AV_PIX_FMT_YUV420P)
        FConverter = std::thread([this] { RunConverter(); });
}

void TRun::RunEncoder()
{
    for (;;) {
        TEncodeItem item;
        {
            std::unique_lock lock(FEncodeMutex);
            FItemQueued.wait(lock, [&] { return FEncodeEnd || !FEncodeQueue.empty(); });
            if (FEncodeQueue.empty())
                return;
            item = std::move(FEncodeQueue.front());
            FEncodeQueue.pop_front();
        }
        const bool picture = !item.Audio;
        std::optional<TMclFailure> failure;
        try {
            CheckAbort();
            EncodeItem(item);
        } catch (const TMclFailure &f) {
            failure = f;
        } catch (const std::exception &e) {
            failure = TMclFailure{MCL_ERR_ENCODE, QString("The encoder failed: %1").arg(e.what())};
        }
        // The picture goes back to its owner before the calling thread hears that the place is free.
        item = TEncodeItem();
        std::unique_lock lock(FEncodeMutex);
        if (failure) {
            FEncodeFailure = std::move(failure);
            FEncodeQueue.clear();
            FQueuedPictures = 0;
            lock.unlock();
            FPlaceFree.notify_one();
            return;
        }
        // Only a picture frees a place the calling thread may wait for.
        if (!picture)
            continue;
        if (FQueuedPictures > 0)
            --FQueuedPictures;
        if (FQueuedPictures + EncodeQueueRefill > EncodeQueueDepth)
            continue;
        lock.unlock();
        FPlaceFree.notify_one();
    }
}

void TRun::EndEncoder(TEncoderEnd end)
{
    if (!FEncoder.joinable())
        return;
    {
        const std::lock_guard lock(FEncodeMutex);
        FEncodeEnd = true;
        if (end == TEncoderEnd::Drop) {
            FEncodeQueue.clear();
            FQueuedPictures = 0;
        }
    }
    FItemQueued.notify_one();
    FPictureQueued.notify_one();
    FEncoder.join();
    if (FConverter.joinable())
        FConverter.join();
    FConvertQueue.clear();
    FLastConverted.reset();
    FEncoderPicture.reset();
    if (end == TEncoderEnd::Drain && FEncodeFailure)
        throw *FEncodeFailure;
}

void TRun::EncodePicture(bool key)
{
    if (FKeyLead <= 0) {
        FVideoFrame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        Encode(FVideoCtx.get(), FVideoStream, FVideoFrame.get());
        return;
    }
    // The held copy shares the picture's buffers; a new picture makes FVideoFrame writable again
    // by giving it buffers of its own.
    FramePtr held(av_frame_clone(FVideoFrame.get()));
    if (!held)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    FHeldFrames.push_back({std::move(held), key});
    const std::size_t lead = std::size_t(FKeyLead);
    if (key && FHeldFrames.size() > lead)
        FHeldFrames[FHeldFrames.size() - 1 - lead].Key = true;
    ReleaseHeldFrames(lead);
}

void TRun::ReleaseHeldFrames(std::size_t keep)
{
    while (FHeldFrames.size() > keep) {
        THeldFrame frame = std::move(FHeldFrames.front());
        FHeldFrames.pop_front();
        frame.Frame->pict_type = frame.Key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        Encode(FVideoCtx.get(), FVideoStream, frame.Frame.get());
    }
}

void TRun::EmitUntil(const QImage &picture, int64_t target)
{
    while (FVideoFrames < target)
        EmitFrame(picture);
}

void TRun::HandlePicture(const TMclSource &source)
{
    QImage picture = source.Picture;
    const QSize size(FVideoCtx->width, FVideoCtx->height);
    if (picture.isNull()) {
        // A still that could not be read: going on holds its time, so what follows stays in time.
        if (!AskContinue(MCL_ERR_READ_SOURCE,
                         QString("Cannot read the picture for output frame %1: it is empty")
                             .arg(std::llround(FSourcePosition) + 1)))
            throw TMclFailure{MCL_ERR_READ_SOURCE, MclGetErrorStr()};
        if (FBlank.isNull()) {
            FBlank = QImage(size, QImage::Format_RGB32);
            FBlank.fill(Qt::black);
        }
        picture = FBlank;
    }
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double fps = av_q2d(FVideoCtx->framerate);
    FSourcePosition += source.Rate > 0 ? fps / source.Rate : 1.0;
    FLastPicture = picture;
    EmitUntil(picture, std::llround(FSourcePosition));
}

// Scales a decoded frame into Target (the output size, black bars), keeping its display shape.
void TRun::FitFrame(const AVFrame *frame, SwsPtr &sws, QImage &target)
{
    const int w = FVideoCtx->width;
    const int h = FVideoCtx->height;
    const double srcSar = frame->sample_aspect_ratio.num > 0 ? av_q2d(frame->sample_aspect_ratio) : 1.0;
    const double srcAspect = double(frame->width) * srcSar / frame->height;
    const double outSar =
        FVideoCtx->sample_aspect_ratio.num > 0 ? av_q2d(FVideoCtx->sample_aspect_ratio) : 1.0;
    const double outAspect = double(w) * outSar / h;
    int rw = w;
    int rh = h;
    if (srcAspect > outAspect * 1.01)
        rh = std::clamp(int(std::lround(h * outAspect / srcAspect)) & ~1, 2, h);
    else if (srcAspect < outAspect * 0.99)
        rw = std::clamp(int(std::lround(w * srcAspect / outAspect)) & ~1, 2, w);
    const int x = (w - rw) / 2;
    const int y = (h - rh) / 2;
    sws.reset(sws_getCachedContext(sws.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                                   rw, rh, AV_PIX_FMT_BGR0, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws)
        throw TMclFailure{MCL_ERR_READ_SOURCE, "Cannot scale the video"};
    target = QImage(w, h, QImage::Format_RGB32);
    target.fill(Qt::black);
    uint8_t *dst[1] = {target.bits() + y * target.bytesPerLine() + x * 4};
    const int dstStride[1] = {int(target.bytesPerLine())};
    sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
}

void TRun::HandleVideoFile(const QString &fileName)
{
    const auto fail = [&](const QString &why) {
        if (!AskContinue(MCL_ERR_READ_SOURCE,
                         QString("Cannot read from AVI file \"%1\": %2").arg(fileName, why)))
            throw TMclFailure{MCL_ERR_READ_SOURCE, MclGetErrorStr()};
    };
    CheckNotOutput(fileName);
    QString error;
    InputPtr input = MclOpenInput(fileName, error);
    if (!input)
        return fail(error);
    const int streamIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0)
        return fail("no video stream");
    AVStream *stream = input->streams[streamIndex];
    CodecPtr decoder = MclOpenDecoder(stream, error);
    if (!decoder)
        return fail(error);
    MclLog("Video source: " + fileName);

    const double fps = av_q2d(FVideoCtx->framerate);
    const double tb = av_q2d(stream->time_base);
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    const double frameSeconds = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / fps;
    const double base = FSourcePosition; // output position where the file starts
    int64_t firstPts = AV_NOPTS_VALUE;
    double lastTime = -1;
    double lastSeconds = frameSeconds;
    bool havePicture = false;
    QImage picture;
    SwsPtr sws;
    PacketPtr packet = NewPacket();
    FramePtr frame = NewFrame();

    // Each decoded frame shows until the next one starts: earlier pictures fill the output frames
    // up to the new frame's start.
    const auto take = [&](AVFrame *f) {
        int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = lastTime < 0 ? 0 : int64_t((lastTime + lastSeconds) / tb);
        if (firstPts == AV_NOPTS_VALUE)
            firstPts = pts;
        const double t = double(pts - firstPts) * tb;
        if (havePicture && t > lastTime)
            EmitUntil(picture, std::llround(base + t * fps));
        if (havePicture && t <= lastTime)
            return; // a repeated or out-of-order time: keep the first picture
        FitFrame(f, sws, picture);
        if (f->pkt_duration > 0)
            lastSeconds = double(f->pkt_duration) * tb;
        lastTime = t;
        havePicture = true;
    };

    bool flushing = false;
    for (;;) {
        CheckAbort();
        const int got = avcodec_receive_frame(decoder.get(), frame.get());
        if (got == 0) {
            take(frame.get());
            av_frame_unref(frame.get());
            continue;
        }
        if (got == AVERROR_EOF)
            break;
        if (got != AVERROR(EAGAIN))
            break; // a damaged tail: keep what was decoded
        if (flushing)
            break;
        const int err = av_read_frame(input.get(), packet.get());
        if (err < 0) {
            flushing = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == streamIndex)
            avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
    }
    if (!havePicture)
        return fail("no picture could be decoded");
    FSourcePosition = base + (lastTime + lastSeconds) * fps;
    FLastPicture = picture;
    EmitUntil(picture, std::llround(FSourcePosition));
}

// Reads audio sources until the fifo holds Wanted sample frames or the sources end.
bool TRun::FillAudio(int64_t wanted)
{
    const int rate = FAudioCtx->sample_rate;
    while (PendingAudio() < wanted && !FAudioSourcesDone) {
        if (!FAudioReader) {
            if (!FOwner.AudioSource) {
                FAudioSourcesDone = true;
                break;
            }
            TMclSource source;
            FOwner.AudioSource(&source, FAudioIndex++);
            CheckAbort();
            if (source.Kind != TMclSource::TKind::File) {
                FAudioSourcesDone = true;
                break;
            }
            MclLog("Audio source: " + source.FileName);
            if (const int seconds = MclSilenceSeconds(source.FileName); seconds > 0) {
                FAudioReader = std::make_unique<TSilenceReader>(int64_t(seconds) * rate);
            } else {
                CheckNotOutput(source.FileName);
                try {
                    FAudioReader = std::make_unique<TFileAudioReader>(source.FileName, rate);
                } catch (const TMclFailure &failure) {
                    if (!AskContinue(failure.Code, failure.Text))
                        throw;
                    continue;
                }
            }
        }
        // Keep the fifo small: drop what was encoded before adding more.
        if (FAudioFifoRead > 0 && FAudioFifoRead * Channels * 2 > int64_t(FAudioFifo.size())) {
            FAudioFifo.erase(FAudioFifo.begin(), FAudioFifo.begin() + FAudioFifoRead * Channels);
            FAudioFifoRead = 0;
        }
        const size_t before = FAudioFifo.size();
        if (!FAudioReader->Read(FAudioFifo)) {
            FAudioReader.reset();
            continue;
        }
        if (FOwner.AudioFunc && FAudioFifo.size() > before)
            FOwner.AudioFunc(FAudioFifo.data() + before, int((FAudioFifo.size() - before) / Channels),
                             Channels);
    }
    return PendingAudio() >= wanted;
}

void TRun::EncodeAudioFrame(int frames)
{
    AVCodecContext *c = FAudioCtx.get();
    const int size = c->frame_size > 0 ? c->frame_size : frames;
    const FramePtr frame = NewFrame();
    AVFrame *f = frame.get();
    f->format = c->sample_fmt;
    f->sample_rate = c->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
    f->nb_samples = size;
    if (av_frame_get_buffer(f, 0) < 0)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    PutStereoSamples(f, FAudioFifo.data() + FAudioFifoRead * Channels, frames, size);
    FAudioFifoRead += frames;
    f->pts = FAudioSamples;
    FAudioSamples += size;
    // Encoded here, in order, so that the encoder thread only writes the packets where the frame
    // would have been encoded.
    TEncodeItem item;
    item.Audio = true;
    EncodeInto(c, f, item.AudioPackets);
    Submit(std::move(item));
}

// Encodes audio up to TargetSamples (sample frames from the start); a last short piece once the
// sources have ended.
void TRun::PumpAudio(int64_t targetSamples)
{
    AVCodecContext *c = FAudioCtx.get();
    const int size = c->frame_size > 0 ? c->frame_size : 1024;
    while (FAudioSamples + size <= targetSamples) {
        if (!FillAudio(size))
            break;
        EncodeAudioFrame(size);
    }
    if (FAudioSourcesDone && PendingAudio() > 0 && PendingAudio() < size &&
        FAudioSamples + PendingAudio() <= targetSamples)
        EncodeAudioFrame(int(PendingAudio()));
}

void TRun::Execute()
{
    OpenOutput();
    StartEncoder();
    CallProgress(MCL_STATUS_READY, 0, 0.0f);
    CallProgress(MCL_STATUS_STARTING, 0, 0.0f);
    if (!FOwner.VideoSource)
        throw TMclFailure{MCL_ERR_NO_SOURCE, "No video source was assigned"};

    int idleCalls = 0;
    for (;;) {
        CheckAbort();
        TMclSource source;
        FOwner.VideoSource(&source);
        CheckAbort();
        if (source.Kind == TMclSource::TKind::Finished)
            break;
        if (source.Kind == TMclSource::TKind::None) {
            // The source skipped a step (an answered error); it must move on some time.
            if (++idleCalls > 100000)
                throw TMclFailure{MCL_ERR_NO_SOURCE, "The video source hands over nothing"};
            continue;
        }
        idleCalls = 0;
        FForceKeyFrame = FForceKeyFrame || source.KeyFrame;
        if (source.Kind == TMclSource::TKind::Picture)
            HandlePicture(source);
        else
            HandleVideoFile(source.FileName);
    }
    if (FVideoFrames == 0)
        throw TMclFailure{MCL_ERR_NO_SOURCE, "No source was found: the video source gave no pictures"};

    if (FAudioCtx) {
        const int64_t videoEnd =
            av_rescale_q(FVideoFrames, FVideoCtx->time_base, AVRational{1, FAudioCtx->sample_rate});
        if (FOwner.TruncateAudio) {
            PumpAudio(videoEnd);
            // The audio is cut at the video's end: one last (padded) frame, the rest dropped.
            const int64_t rest = videoEnd - FAudioSamples;
            if (rest > 0) {
                FillAudio(rest);
                const int64_t n = std::min(rest, PendingAudio());
                if (n > 0)
                    EncodeAudioFrame(int(n));
            }
            FAudioSourcesDone = true;
            FAudioReader.reset();
        } else {
            // The video holds its last picture until the audio ends.
            for (;;) {
                FillAudio(FAudioCtx->frame_size > 0 ? FAudioCtx->frame_size : 1024);
                if (FAudioSourcesDone && PendingAudio() == 0)
                    break;
                EmitFrame(FLastPicture);
            }
        }
    }

    EndEncoder(TEncoderEnd::Drain);
    CallProgress(MCL_STATUS_MULTIPLEXING, int(FVideoFrames), 0.0f);
    ReleaseHeldFrames(0);
    Encode(FVideoCtx.get(), FVideoStream, nullptr);
    if (FAudioCtx)
        Encode(FAudioCtx.get(), FAudioStream, nullptr);
    const int err = av_write_trailer(FOutput);
    if (err < 0)
        throw TMclFailure{
            MCL_ERR_WRITE,
            QString("Cannot write to movie file \"%1\": %2").arg(FOwner.VideoFileName, AvErrorText(err))};
    if (FFileOpen) {
        const int closeErr = avio_closep(&FOutput->pb);
        FFileOpen = false;
        if (closeErr < 0)
            throw TMclFailure{MCL_ERR_WRITE, QString("Cannot write to movie file \"%1\": %2")
                                                 .arg(FOwner.VideoFileName, AvErrorText(closeErr))};
    }
    PutInPlace();
    FFinished = true;
    MclLog(QString("Converted %1 frames, %2 audio samples").arg(FVideoFrames).arg(FAudioSamples));
    CallProgress(MCL_STATUS_MULTIPLEXING, int(FVideoFrames), 100.0f);
}

} // namespace

// Built twice, for AVX2 and for any x86-64, the one the processor runs chosen when the program loads:
// the same loops vectorised with twice the width take a third less time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void MclPictureToYuv420(const QImage &picture, AVFrame *frame)
{
    // Fixed-point BT.601 (studio range), in loops the compiler vectorises: about four times as fast
    // as swscale's general path for these formats.
    const int w = std::min(picture.width(), frame->width);
    const int h = std::min(picture.height(), frame->height);
    if (w <= 0 || h <= 0 || picture.format() != QImage::Format_RGB32)
        return;
    const uint8_t *bits = picture.constBits();
    const qsizetype stride = picture.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = bits + y * stride;
        uint8_t *d = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < w; ++x) {
            const int b = s[4 * x];
            const int g = s[4 * x + 1];
            const int r = s[4 * x + 2];
            d[x] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        }
    }
    // Each chroma sample from the sums of its 2 x 2 pixels; a last odd row or column counts twice.
    const auto chroma = [](int r, int g, int b, uint8_t &u, uint8_t &v) {
        u = uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
        v = uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
    };
    const int pairs = w / 2;
    for (int y = 0; y < (h + 1) / 2; ++y) {
        const uint8_t *s0 = bits + 2 * y * stride;
        const uint8_t *s1 = 2 * y + 1 < h ? s0 + stride : s0;
        uint8_t *u = frame->data[1] + std::ptrdiff_t(y) * frame->linesize[1];
        uint8_t *v = frame->data[2] + std::ptrdiff_t(y) * frame->linesize[2];
        for (int x = 0; x < pairs; ++x) {
            const int b = s0[8 * x] + s0[8 * x + 4] + s1[8 * x] + s1[8 * x + 4];
            const int g = s0[8 * x + 1] + s0[8 * x + 5] + s1[8 * x + 1] + s1[8 * x + 5];
            const int r = s0[8 * x + 2] + s0[8 * x + 6] + s1[8 * x + 2] + s1[8 * x + 6];
            chroma(r, g, b, u[x], v[x]);
        }
        if (w % 2) {
            const int x = 4 * (w - 1);
            chroma(2 * (s0[x + 2] + s1[x + 2]), 2 * (s0[x + 1] + s1[x + 1]), 2 * (s0[x] + s1[x]), u[pairs],
                   v[pairs]);
        }
    }
}

void TMclCodecCloser::operator()(AVCodecContext *context) const
{
    avcodec_free_context(&context);
}

void TMclFrameCloser::operator()(AVFrame *frame) const
{
    av_frame_free(&frame);
}

void TMclPacketCloser::operator()(AVPacket *packet) const
{
    av_packet_free(&packet);
}

void TMclScalerCloser::operator()(SwsContext *context) const
{
    sws_freeContext(context);
}

bool MclVideoSizeAllowed(int64_t width, int64_t height, QString &error)
{
    if (width <= 0 || height <= 0 || width * height <= MclMaxVideoPixels)
        return true;
    error = QString("the video picture (%1 x %2) is larger than the %3 megapixels a clip may have")
                .arg(width)
                .arg(height)
                .arg(MclMaxVideoPixels / 1000000);
    return false;
}

TMclCodec MclOpenDecoder(AVStream *stream, QString &error)
{
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        !MclVideoSizeAllowed(stream->codecpar->width, stream->codecpar->height, error))
        return nullptr;
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error =
            QString("no decoder for %1").arg(QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)));
        return nullptr;
    }
    TMclCodec ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
        error = "cannot set up the decoder";
        return nullptr;
    }
    ctx->thread_count = 0;
    ctx->pkt_timebase = stream->time_base;
    ctx->max_pixels = MclMaxVideoPixels; // a picture larger than the stream said is refused too
    const int err = avcodec_open2(ctx.get(), codec, nullptr);
    if (err < 0) {
        error = AvErrorText(err);
        return nullptr;
    }
    return ctx;
}

void TMclInputCloser::operator()(AVFormatContext *context) const
{
    avformat_close_input(&context);
}

TMclInput MclOpenInput(const QString &fileName, QString &error)
{
    // A FIFO or a device would block the open or feed the reader without end.
    if (!CheckOutsideFile(fileName, UnlimitedFileBytes, error))
        return nullptr;
    AVFormatContext *raw = nullptr;
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const QByteArray url = MclLocalFileUrl(fileName);
    const int err = avformat_open_input(&raw, url.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (err < 0) {
        error = AvErrorText(err);
        return nullptr;
    }
    TMclInput input(raw);
    // A clip whose container declares a picture too large to decode is refused before any decoding
    // (cover pictures of music files are only left undecoded).
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *s = input->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
            !MclVideoSizeAllowed(s->codecpar->width, s->codecpar->height, error))
            return nullptr;
    }
    // The facts may need a decoded picture: the decoders that give them are bounded as ours are.
    std::vector<AVDictionary *> streamOpts(input->nb_streams, nullptr);
    for (AVDictionary *&o : streamOpts)
        av_dict_set_int(&o, "max_pixels", MclMaxVideoPixels, 0);
    const int infoErr = avformat_find_stream_info(input.get(), streamOpts.data());
    for (AVDictionary *&o : streamOpts)
        av_dict_free(&o);
    if (infoErr < 0) {
        error = AvErrorText(infoErr);
        return nullptr;
    }
    return input;
}

double TMclConversion::ElapsedSeconds() const
{
    if (Running.load() && FTimer.isValid())
        return double(FTimer.elapsed()) / 1000.0;
    return double(FLastElapsedMs) / 1000.0;
}

int TMclConversion::Convert()
{
    MclInstallFFmpegLog();
    MclLogResetBudget();
    AbortRequested = false;
    FTimer.start();
    Running = true;
    MclSetLastError(MCL_OK, QString());
    MclLog(QString("Convert: preset %1, %2, to %3")
               .arg(Settings.Preset)
               .arg(Settings.Ntsc ? "NTSC" : "PAL", VideoFileName));
    int code = MCL_OK;
    {
        TRun run(*this);
        try {
            run.Execute();
        } catch (const TMclFailure &failure) {
            code = failure.Code;
            MclSetLastError(failure.Code, failure.Text);
            MclLog("Failed: " + failure.Text);
        } catch (const std::exception &e) {
            code = MCL_ERR_CALLBACK;
            MclSetLastError(code, QString("Exception in a callback: %1").arg(QString::fromUtf8(e.what())));
            MclLog(MclGetErrorStr());
        }
        run.Close();
    }
    FLastElapsedMs = FTimer.elapsed();
    Running = false;
    return code;
}

// ---------------------------------------------------------------------------------------------
// Audio file conversion (music the output cannot use as it is).

namespace {

struct TAudioTargetFormat
{
    const char *Muxer;
    const char *Encoder;
    int BitRate;
};

// The format the target's extension names; null for extensions this conversion does not write.
const TAudioTargetFormat *AudioTargetFormat(const QString &target)
{
    static const TAudioTargetFormat mp3{"mp3", "libmp3lame", 192000};
    static const TAudioTargetFormat wav{"wav", "pcm_s16le", 0};
    const QString ext = QFileInfo(target).suffix().toLower();
    if (ext == QLatin1String("mp3"))
        return &mp3;
    if (ext == QLatin1String("wav"))
        return &wav;
    return nullptr;
}

class TAudioFileRun
{
public:
    TAudioFileRun(const QString &source, const QString &target, const TMclPercentFunc &progress)
        : FSource(source)
        , FTarget(QFileInfo(target).absoluteFilePath())
        , FProgress(progress)
    {}
    ~TAudioFileRun()
    {
        if (FOutput) {
            if (FOutput->pb)
                avio_closep(&FOutput->pb);
            avformat_free_context(FOutput);
        }
        if (!FPartName.isEmpty())
            QFile::remove(FPartName);
    }
    TAudioFileRun(const TAudioFileRun &) = delete;
    TAudioFileRun &operator=(const TAudioFileRun &) = delete;

    void Execute()
    {
        const TAudioTargetFormat *format = AudioTargetFormat(FTarget);
        if (!format)
            throw TMclFailure{MCL_ERR_INVALID_ARGUMENT,
                              QString("Cannot write audio files of the type of \"%1\"").arg(FTarget)};
        const QFileInfo source(FSource);
        if (source.exists() && source.canonicalFilePath() == QFileInfo(FTarget).canonicalFilePath())
            throw TMclFailure{MCL_ERR_INVALID_ARGUMENT, "The audio file cannot be converted onto itself"};
        QString error;
        double seconds = 0.0;
        if (const TMclInput input = MclOpenInput(FSource, error); input && input->duration > 0)
            seconds = double(input->duration) / AV_TIME_BASE;
        OpenOutput(*format);
        TFileAudioReader reader(FSource, FCodec->sample_rate);
        const int size = FCodec->frame_size > 0 ? FCodec->frame_size : 1024;
        std::vector<float> fifo;
        std::size_t read = 0; // sample frames of the fifo already encoded
        bool more = true;
        int shown = -1;
        while (more) {
            more = reader.Read(fifo);
            while (int64_t(fifo.size() / Channels - read) >= (more ? size : 1)) {
                const int frames = int(std::min<std::size_t>(fifo.size() / Channels - read, size_t(size)));
                EncodeSamples(fifo.data() + read * Channels, frames, size);
                read += size_t(frames);
            }
            fifo.erase(fifo.begin(), fifo.begin() + std::ptrdiff_t(read * Channels));
            read = 0;
            const int percent =
                seconds > 0.0 ? int(std::min(99.0, 100.0 * double(FSamples) / FCodec->sample_rate / seconds))
                              : 0;
            if (percent != shown && FProgress) {
                shown = percent;
                FProgress(percent);
            }
        }
        if (FSamples == 0)
            throw TMclFailure{MCL_ERR_READ_SOURCE,
                              QString("Cannot read audio file \"%1\": no audio in it").arg(FSource)};
        Encode(nullptr);
        int err = av_write_trailer(FOutput);
        if (err >= 0)
            err = avio_closep(&FOutput->pb);
        if (err < 0)
            throw TMclFailure{
                MCL_ERR_WRITE,
                QString("Cannot write to the audio file \"%1\": %2").arg(FTarget, AvErrorText(err))};
        if (std::rename(QFile::encodeName(FPartName).constData(), QFile::encodeName(FTarget).constData()) !=
            0)
            throw TMclFailure{MCL_ERR_WRITE, QString("Cannot write to the audio file \"%1\": %2")
                                                 .arg(FTarget, QString::fromLocal8Bit(strerror(errno)))};
        FPartName.clear();
        if (FProgress)
            FProgress(100);
    }

private:
    void OpenOutput(const TAudioTargetFormat &format)
    {
        RemoveStalePartFiles(FTarget);
        FPartName = CreatePartFile(FTarget, FPartLock);
        if (FPartName.isEmpty())
            throw TMclFailure{MCL_ERR_OPEN_OUTPUT,
                              QString("Cannot create the file \"%1\": %2")
                                  .arg(FTarget, QString::fromLocal8Bit(strerror(errno)))};
        const QByteArray url = MclLocalFileUrl(FPartName);
        avformat_alloc_output_context2(&FOutput, nullptr, format.Muxer, url.constData());
        const AVCodec *codec = avcodec_find_encoder_by_name(format.Encoder);
        if (!FOutput || !codec)
            throw TMclFailure{MCL_ERR_CODEC_NOT_AVAILABLE,
                              QString("The audio format \"%1\" is not available in this system's FFmpeg")
                                  .arg(QString::fromLatin1(format.Muxer))};
        FCodec.reset(avcodec_alloc_context3(codec));
        AVCodecContext *c = FCodec.get();
        c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        c->sample_rate = 44100;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&c->ch_layout, &stereo);
        c->bit_rate = format.BitRate;
        c->time_base = {1, c->sample_rate};
        int err = avcodec_open2(c, codec, nullptr);
        if (err < 0)
            throw TMclFailure{MCL_ERR_ENCODE,
                              QString("The audio encoder %1 refused the settings: %2")
                                  .arg(QString::fromLatin1(format.Encoder), AvErrorText(err))};
        FStream = avformat_new_stream(FOutput, nullptr);
        if (!FStream)
            throw TMclFailure{MCL_ERR_ENCODE, "Cannot add the audio stream"};
        avcodec_parameters_from_context(FStream->codecpar, c);
        FStream->time_base = c->time_base;
        err = avio_open(&FOutput->pb, url.constData(), AVIO_FLAG_WRITE);
        if (err >= 0)
            err = avformat_write_header(FOutput, nullptr);
        if (err < 0)
            throw TMclFailure{MCL_ERR_OPEN_OUTPUT,
                              QString("Cannot create the file \"%1\": %2").arg(FTarget, AvErrorText(err))};
        FFrame = NewFrame();
        FPacket = NewPacket();
    }

    void EncodeSamples(const float *src, int frames, int size)
    {
        AVCodecContext *c = FCodec.get();
        AVFrame *f = FFrame.get();
        av_frame_unref(f);
        f->format = c->sample_fmt;
        f->sample_rate = c->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
        // A codec with a fixed frame size takes a silent tail; any other one the samples there are.
        f->nb_samples = c->frame_size > 0 ? size : frames;
        if (av_frame_get_buffer(f, 0) < 0)
            throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
        PutStereoSamples(f, src, frames, f->nb_samples);
        f->pts = FSamples;
        FSamples += f->nb_samples;
        Encode(f);
    }

    void Encode(const AVFrame *frame)
    {
        int err = avcodec_send_frame(FCodec.get(), frame);
        if (err < 0 && err != AVERROR_EOF)
            throw TMclFailure{MCL_ERR_ENCODE, QString("The encoder failed: %1").arg(AvErrorText(err))};
        for (;;) {
            err = avcodec_receive_packet(FCodec.get(), FPacket.get());
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
                return;
            if (err < 0)
                throw TMclFailure{MCL_ERR_ENCODE, QString("The encoder failed: %1").arg(AvErrorText(err))};
            av_packet_rescale_ts(FPacket.get(), FCodec->time_base, FStream->time_base);
            FPacket->stream_index = FStream->index;
            err = av_interleaved_write_frame(FOutput, FPacket.get());
            if (err < 0)
                throw TMclFailure{
                    MCL_ERR_WRITE,
                    QString("Cannot write to the audio file \"%1\": %2").arg(FTarget, AvErrorText(err))};
        }
    }

    QString FSource;
    QString FTarget;
    TMclPercentFunc FProgress;
    QString FPartName;
    TFileDescriptor FPartLock;
    AVFormatContext *FOutput = nullptr;
    CodecPtr FCodec;
    AVStream *FStream = nullptr;
    FramePtr FFrame;
    PacketPtr FPacket;
    int64_t FSamples = 0;
};

} // namespace

int MclConvertAudioFile(const QString &Source, const QString &Target, const TMclPercentFunc &Progress)
{
    MclInstallFFmpegLog();
    MclSetLastError(MCL_OK, QString());
    MclLog(QString("Convert audio: %1 to %2").arg(Source, Target));
    try {
        TAudioFileRun run(Source, Target, Progress);
        run.Execute();
        return MCL_OK;
    } catch (const TMclFailure &failure) {
        MclSetLastError(failure.Code, failure.Text);
        MclLog("Failed: " + failure.Text);
        return failure.Code;
    } catch (const std::exception &e) {
        MclSetLastError(MCL_ERR_CALLBACK,
                        QString("Exception in a callback: %1").arg(QString::fromUtf8(e.what())));
        MclLog(MclGetErrorStr());
        return MCL_ERR_CALLBACK;
    }
}

} // namespace vtl
