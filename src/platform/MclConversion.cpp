#include "platform/MclConversion.h"
#include "platform/MclFrameSizeCheck.h"
#include "platform/MclOutputFile.h"
#include "platform/MclPicture.h"
#include "platform/MclStereoSources.h"
#include "platform/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

constexpr int Channels = MclStereoChannels;

struct TBufferPoolCloser
{
    // The pool goes once the last of its buffers is given back.
    void operator()(AVBufferPool *pool) const { av_buffer_pool_uninit(&pool); }
};

using InputPtr = TMclInput;
using CodecPtr = TMclCodec;
using FramePtr = TMclFrame;
using PacketPtr = TMclPacket;
using SwsPtr = TMclScaler;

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
    void AddVideoStream(const TMclOutputFormat &f);
    void AddAudioStream(const TMclOutputFormat &f);
    void WritePacket(AVCodecContext *ctx, AVStream *stream, AVPacket *packet);
    void Encode(AVCodecContext *ctx, AVStream *stream, const AVFrame *frame);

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
    void FitFrame(const AVFrame *frame, const TMclClipColours &colours, SwsPtr &sws, QImage &target);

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
    // The file the output name stands for (links resolved), written beside it until the conversion has
    // succeeded.
    std::unique_ptr<TMclOutputFile> FFile;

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
    std::unique_ptr<TMclStereoSource> FAudioReader;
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
    if (!FFile)
        return;
    for (const QString &written : {FFile->Target(), FFile->PartName()}) {
        if (written.isEmpty())
            continue;
        if (std::filesystem::equivalent(source, QFile::encodeName(written).toStdString(), error)) {
            FFile->KeepTarget();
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
    if (FFile)
        FFile->Close();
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
    if (FFile->Context()->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int err = avcodec_open2(c, codec, &opts);
    if (err < 0)
        throw TMclFailure{
            MCL_ERR_ENCODE,
            QString("The video encoder %1 refused the settings (%2x%3): %4")
                .arg(f.VideoEncoder)
                .arg(f.Width)
                .arg(f.Height)
                .arg(MclLastFFmpegMessage().isEmpty() ? MclAvErrorText(err) : MclLastFFmpegMessage())};
    FVideoStream = avformat_new_stream(FFile->Context(), nullptr);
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
    FVideoFrame = MclNewFrame();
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
    if (FFile->Context()->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int err = avcodec_open2(c, codec, nullptr);
    if (err < 0)
        throw TMclFailure{MCL_ERR_ENCODE, QString("The audio encoder %1 refused the settings: %2")
                                              .arg(f.AudioEncoder, MclAvErrorText(err))};
    FAudioStream = avformat_new_stream(FFile->Context(), nullptr);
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
    QString target = output.exists()      ? output.canonicalFilePath()
                     : output.isSymLink() ? output.symLinkTarget()
                                          : output.absoluteFilePath();
    if (output.isDir())
        throw TMclFailure{MCL_ERR_OPEN_OUTPUT,
                          QString("Cannot create the file \"%1\": it is a folder").arg(FOwner.VideoFileName)};
    // A failed conversion leaves no file of the output name (an older one would pass for it), unless
    // the caller keeps it.
    FFile = std::make_unique<TMclOutputFile>(
        std::move(target), FOwner.VideoFileName, QStringLiteral("Cannot write to movie file \"%1\": %2"),
        FOwner.Settings.KeepOldFile ? TMclFailedTarget::Keep : TMclFailedTarget::Remove);
    FFile->Create(FFormat.Muxer,
                  QStringLiteral("The file format \"%1\" is not available in this system's FFmpeg"));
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
    FFile->Context()->max_delay = int(0.7 * AV_TIME_BASE);
    FFile->Open(&opts);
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
    FFile->Write(packet, ctx->time_base, stream);
}

void TRun::Encode(AVCodecContext *ctx, AVStream *stream, const AVFrame *frame)
{
    std::vector<PacketPtr> packets;
    MclEncodeInto(ctx, frame, packets);
    for (const PacketPtr &packet : packets)
        WritePacket(ctx, stream, packet.get());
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
    converted->Frame = MclNewFrame();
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
        FConverter = std::thread([this] {
            // Pictures are converted ahead of the encoder, which sets the pace.
            LowerCurrentThreadPriority();
            RunConverter();
        });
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
void TRun::FitFrame(const AVFrame *frame, const TMclClipColours &colours, SwsPtr &sws, QImage &target)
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
    MclUseClipColours(sws.get(), colours, frame->format);
    target = MclScalerTargetPicture(QSize(w, h));
    if (target.isNull())
        throw TMclFailure{MCL_ERR_READ_SOURCE, "Cannot scale the video"};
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
    const int streamIndex = MclChooseVideoStream(*input);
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
    const TMclClipColours colours = MclStreamColours(*stream->codecpar);
    PacketPtr packet = MclNewPacket();
    FramePtr frame = MclNewFrame();

    // A picture larger than the limit stops the clip there: the frames before it stay.
    TMclFrameSizeCheck sizes(*stream, TMclPictureBound::Decoded);
    std::optional<QString> tooLarge;
    bool pictureTooLarge = false; // a decoded picture was: none after it is taken
    // Each decoded frame shows until the next one starts: earlier pictures fill the output frames
    // up to the new frame's start.
    const auto take = [&](AVFrame *f) {
        if (pictureTooLarge)
            return;
        if (std::optional<QString> refusal = MclVideoSizeRefusal(f->width, f->height)) {
            pictureTooLarge = true;
            if (!tooLarge)
                tooLarge = refusal;
            return;
        }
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
        FitFrame(f, colours, sws, picture);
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
        if (got != AVERROR(EAGAIN)) {
            if (!tooLarge)
                tooLarge = MclDecoderSizeRefusal(*decoder, got);
            break; // a damaged tail: keep what was decoded
        }
        if (flushing)
            break;
        const int err = tooLarge ? AVERROR_EOF : av_read_frame(input.get(), packet.get());
        if (err < 0) {
            flushing = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == streamIndex) {
            // Its picture's size is read before the decoder makes room for it.
            if ((tooLarge = sizes.Refusal(*packet))) {
                av_packet_unref(packet.get());
                continue;
            }
            tooLarge = MclDecoderSizeRefusal(*decoder, avcodec_send_packet(decoder.get(), packet.get()));
        }
        av_packet_unref(packet.get());
    }
    if (tooLarge) {
        MclLog("Video source stopped: " + *tooLarge);
        if (!AskContinue(MCL_ERR_PICTURE_TOO_LARGE,
                         QString("Cannot read from AVI file \"%1\": %2").arg(fileName, *tooLarge)))
            throw TMclFailure{MCL_ERR_PICTURE_TOO_LARGE, MclGetErrorStr()};
    }
    if (!havePicture) {
        if (tooLarge)
            return; // asked already: going on leaves the clip out
        return fail("no picture could be decoded");
    }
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
                FAudioReader = std::make_unique<TMclSilenceSource>(int64_t(seconds) * rate);
            } else {
                CheckNotOutput(source.FileName);
                try {
                    FAudioReader = std::make_unique<TMclFileStereoSource>(source.FileName, rate);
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
    const FramePtr frame = MclNewFrame();
    AVFrame *f = frame.get();
    f->format = c->sample_fmt;
    f->sample_rate = c->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
    f->nb_samples = size;
    if (av_frame_get_buffer(f, 0) < 0)
        throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
    MclPutStereoSamples(f, FAudioFifo.data() + FAudioFifoRead * Channels, frames, size);
    FAudioFifoRead += frames;
    f->pts = FAudioSamples;
    FAudioSamples += size;
    // Encoded here, in order, so that the encoder thread only writes the packets where the frame
    // would have been encoded.
    TEncodeItem item;
    item.Audio = true;
    MclEncodeInto(c, f, item.AudioPackets);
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
    FFile->Finish();
    MclLog(QString("Converted %1 frames, %2 audio samples").arg(FVideoFrames).arg(FAudioSamples));
    CallProgress(MCL_STATUS_MULTIPLEXING, int(FVideoFrames), 100.0f);
}

} // namespace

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

} // namespace vtl
