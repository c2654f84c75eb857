// Audio file conversion: music the output cannot use as it is becomes an MP3 or WAV file.
#include "platform/Mcl.h"
#include "platform/MclConversion.h"
#include "platform/MclOutputFile.h"
#include "platform/MclStereoSources.h"

#include <QFileInfo>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace vtl {

namespace {

// The FFmpeg names of a muxer and its encoder, with the bit rate in bits per second. It is 0 for
// PCM, whose rate follows from the samples: 44100 x 2 channels x 16 bits.
struct TAudioTargetFormat
{
    const char *Muxer;
    const char *Encoder;
    int BitRate;
};

// The format the target's extension names; null for extensions this conversion does not write. Music
// made into MP3 (a song taken in, a track taken from a CD) is encoded at 128 kb/s.
const TAudioTargetFormat *AudioTargetFormat(const QString &target)
{
    static const TAudioTargetFormat mp3{"mp3", "libmp3lame", 128000};
    static const TAudioTargetFormat wav{"wav", "pcm_s16le", 0};
    // Compared in lower case, so "Song.MP3" is an MP3 target too. The pointers handed out refer to
    // statics and stay valid.
    const QString ext = QFileInfo(target).suffix().toLower();
    if (ext == QLatin1String("mp3"))
        return &mp3;
    if (ext == QLatin1String("wav"))
        return &wav;
    return nullptr;
}

// One conversion, used once: Execute opens the output, then moves samples from the reader through
// a fifo into the encoder, and any failure leaves by a TMclFailure. FOutput is built from FTarget,
// so FTarget must stay declared before it.
class TAudioFileRun
{
public:
    TAudioFileRun(const QString &source, const QString &target, const TMclPercentFunc &progress)
        : FSource(source)
        , FTarget(QFileInfo(target).absoluteFilePath())
        , FProgress(progress)
        , FOutput(FTarget, FTarget, QStringLiteral("Cannot write to the audio file \"%1\": %2"),
                  TMclFailedTarget::Keep)
    {}

    void Execute()
    {
        const TAudioTargetFormat *format = AudioTargetFormat(FTarget);
        if (!format)
            throw TMclFailure{MCL_ERR_INVALID_ARGUMENT,
                              QString("Cannot write audio files of the type of \"%1\"").arg(FTarget)};
        const QFileInfo source(FSource);
        // Canonical paths see through links. The exists() test matters because a missing file has
        // an empty canonical path, and two empty paths would look like the same file.
        if (source.exists() && source.canonicalFilePath() == QFileInfo(FTarget).canonicalFilePath())
            throw TMclFailure{MCL_ERR_INVALID_ARGUMENT, "The audio file cannot be converted onto itself"};
        QString error;
        double seconds = 0.0;
        // Opened only to learn the length, which FFmpeg counts in units of AV_TIME_BASE. If that
        // fails or the length is unknown, seconds stays 0 and the percentage stays at 0 until the
        // end.
        if (const TMclInput input = MclOpenInput(FSource, error); input && input->duration > 0)
            seconds = double(input->duration) / AV_TIME_BASE;
        // Must come before the reader and the frame size below: both take values from the opened
        // codec.
        OpenOutput(*format);
        TMclFileStereoSource reader(FSource, FCodec->sample_rate);
        // PCM has no fixed frame size and gets blocks of 1024; the MP3 encoder dictates its own,
        // 1152 at this sample rate.
        const int size = FCodec->frame_size > 0 ? FCodec->frame_size : 1024;
        std::vector<float> fifo;
        std::size_t read = 0; // sample frames of the fifo already encoded
        bool more = true;
        // No real percentage, so that the first one, even 0, is reported.
        int shown = -1;
        while (more) {
            more = reader.Read(fifo);
            // While more is to come only full frames are encoded; after the last read anything
            // from one sample frame up goes out. With 3000 sample frames and a size of 1152, two
            // frames are encoded and 696 wait for the next read or form the last frame.
            while (int64_t(fifo.size() / MclStereoChannels - read) >= (more ? size : 1)) {
                const int frames =
                    int(std::min<std::size_t>(fifo.size() / MclStereoChannels - read, size_t(size)));
                EncodeSamples(fifo.data() + read * MclStereoChannels, frames, size);
                read += size_t(frames);
            }
            // Used samples are removed once per read instead of once per frame, so the rest is
            // moved only once.
            fifo.erase(fifo.begin(), fifo.begin() + std::ptrdiff_t(read * MclStereoChannels));
            read = 0;
            // Held at 99 until the file is finished. With 441000 samples done at 44100 Hz, 10
            // seconds of a 40 second source, it is 25.
            const int percent =
                seconds > 0.0 ? int(std::min(99.0, 100.0 * double(FSamples) / FCodec->sample_rate / seconds))
                              : 0;
            if (percent != shown && FProgress) {
                shown = percent;
                FProgress(percent);
            }
        }
        // Thrown before Finish, so a source without sound does not replace an existing target.
        if (FSamples == 0)
            throw TMclFailure{MCL_ERR_READ_SOURCE,
                              QString("Cannot read audio file \"%1\": no audio in it").arg(FSource)};
        // A null frame makes the encoder hand out what it still holds back; it must follow the
        // last samples and precede Finish.
        Encode(nullptr);
        FOutput.Finish();
        if (FProgress)
            FProgress(100);
    }

private:
    void OpenOutput(const TAudioTargetFormat &format)
    {
        // The same sentence serves a missing muxer and a missing encoder, so its %1 is left open
        // here.
        const QString missing =
            QStringLiteral("The audio format \"%1\" is not available in this system's FFmpeg");
        FOutput.Create(QString::fromLatin1(format.Muxer), missing);
        const AVCodec *codec = avcodec_find_encoder_by_name(format.Encoder);
        if (!codec)
            throw TMclFailure{MCL_ERR_CODEC_NOT_AVAILABLE, missing.arg(QString::fromLatin1(format.Muxer))};
        FCodec.reset(avcodec_alloc_context3(codec));
        AVCodecContext *c = FCodec.get();
        // The first format the encoder lists is one it accepts; 16-bit is the fallback for an
        // encoder without a list.
        c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        c->sample_rate = 44100;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&c->ch_layout, &stereo);
        c->bit_rate = format.BitRate;
        // One tick per sample frame, so the running count in FSamples can serve directly as the
        // timestamp.
        c->time_base = {1, c->sample_rate};
        const int err = avcodec_open2(c, codec, nullptr);
        if (err < 0)
            throw TMclFailure{MCL_ERR_ENCODE,
                              QString("The audio encoder %1 refused the settings: %2")
                                  .arg(QString::fromLatin1(format.Encoder), MclAvErrorText(err))};
        FStream = avformat_new_stream(FOutput.Context(), nullptr);
        if (!FStream)
            throw TMclFailure{MCL_ERR_ENCODE, "Cannot add the audio stream"};
        // Only after avcodec_open2 are the parameters complete, as opening can add the frame size
        // and header data. The stream has to be described before the output is opened.
        avcodec_parameters_from_context(FStream->codecpar, c);
        FStream->time_base = c->time_base;
        FOutput.Open(nullptr);
        FFrame = MclNewFrame();
    }

    void EncodeSamples(const float *src, int frames, int size)
    {
        AVCodecContext *c = FCodec.get();
        AVFrame *f = FFrame.get();
        // One AVFrame is reused. Unref drops the last buffer and resets the fields, so format,
        // rate and layout are set anew each time; an encoder still holding the old buffer keeps
        // its own reference.
        av_frame_unref(f);
        f->format = c->sample_fmt;
        f->sample_rate = c->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
        // A codec with a fixed frame size takes a silent tail; any other one the samples there are.
        f->nb_samples = c->frame_size > 0 ? size : frames;
        if (av_frame_get_buffer(f, 0) < 0)
            throw TMclFailure{MCL_ERR_ENCODE, "Out of memory"};
        MclPutStereoSamples(f, src, frames, f->nb_samples);
        // The start of this frame, taken before the count grows. The count includes the silent
        // tail: with a size of 1152 the timestamps run 0, 1152, 2304.
        f->pts = FSamples;
        FSamples += f->nb_samples;
        Encode(f);
    }

    // One frame may yield no packet, one or several, since encoders buffer. The packets carry
    // times in the codec's time base, which the stream's may no longer equal once the muxer has
    // had its say.
    void Encode(const AVFrame *frame)
    {
        std::vector<TMclPacket> packets;
        MclEncodeInto(FCodec.get(), frame, packets);
        for (const TMclPacket &packet : packets)
            FOutput.Write(packet.get(), FCodec->time_base, FStream);
    }

    QString FSource;
    QString FTarget;
    TMclPercentFunc FProgress;
    TMclOutputFile FOutput;
    TMclCodec FCodec;
    // Belongs to the format context inside FOutput; not freed here.
    AVStream *FStream = nullptr;
    TMclFrame FFrame;
    int64_t FSamples = 0;
};

} // namespace

int MclConvertAudioFile(const QString &Source, const QString &Target, const TMclPercentFunc &Progress)
{
    MclInstallFFmpegLog();
    // Cleared first, so that a success does not leave an older error standing.
    MclSetLastError(MCL_OK, QString());
    MclLog(QString("Convert audio: %1 to %2").arg(Source, Target));
    try {
        // Built inside the try block, so failures of the constructor are turned into error numbers
        // too, and the run is already destroyed when a handler records the error.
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
