/*
 * Keeps the registry of conversions behind the integer handles, together with the library-wide
 * last error and log. A setter finds its conversion under the handle lock, refuses while that
 * conversion runs, and otherwise only stores a value for later. MclConvert marks the conversion as
 * running under the same lock, then releases the lock and does the work on the caller's thread, so
 * other calls can still abort it or query it. Source callbacks fill a TMclSource through the small
 * functions near the end. Errors and log entries have locks of their own, because FFmpeg's
 * messages arrive through a process-wide callback.
 */
#include "platform/Mcl.h"

#include "platform/MclConversion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace vtl {

namespace {

// Guards the registry and the handle counter, and is held while a setting is read or changed.
// GErrorMutex may be taken while this one is held, as WithHandle does to report an error, so never
// take this one while holding GErrorMutex.
std::mutex GHandleMutex;
// The map owns the conversions. Each lives behind a unique_ptr, so its address stays the same when
// other handles are created or freed; MclConvert relies on that after it has let go of the lock.
std::map<MclHandle, std::unique_ptr<TMclConversion>> GHandles;
MclHandle GNextHandle = 1;

// The last error and the log are never destroyed: a reader on a detached worker may still set an
// error or log FFmpeg's complaint while the program ends.
std::mutex GErrorMutex;
// One error for the whole library, not one per handle: a failure on one conversion replaces that
// of another.
int GLastError = MCL_OK;
QString &GLastErrorText = *new QString;
QString &GLastFFmpegMessage = *new QString;
QString GSeparator = "|";

// Guards the log file, the extra switch and FFmpeg's budget. No other lock of this code is taken
// while it is held.
std::mutex GLogMutex;
std::unique_ptr<QFile> &GLogFile = *new std::unique_ptr<QFile>;
bool GLogExtra = false;
// Starts at 0, so FFmpeg's messages stay out of the log until MclLogResetBudget is called; errors
// are still remembered in GLastFFmpegMessage.
int GFFmpegLogBudget = 0;

// FFmpeg repeats some warnings for every frame ("rc buffer underflow"): a conversion logs at most this many.
constexpr int FFmpegLogLines = 200;

// Control characters (of file names above all) written as "\n", "\r", "\t" or "\xNN": every entry
// stays one line.
QString EscapeControls(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += QLatin1String("\\n");
        else if (u == '\r')
            out += QLatin1String("\\r");
        else if (u == '\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += QString("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QString("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// The caller must hold GLogMutex. Does nothing when no log is open.
void WriteLogLine(const QString &line)
{
    if (!GLogFile)
        return;
    // The line break is added after escaping, so it is the only real one in the entry.
    GLogFile->write(
        (QDateTime::currentDateTime().toString("hh:mm:ss.zzz ") + EscapeControls(line) + "\n").toUtf8());
    // Flushed per entry, so that the file is complete up to the last entry even if the program
    // dies during a conversion.
    GLogFile->flush();
}

// May be called from any thread FFmpeg works on, hence the locks. Its levels fall as severity
// rises, so a value above AV_LOG_WARNING is mere information and is dropped.
void FFmpegLogCallback(void *avcl, int level, const char *fmt, va_list args)
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    // FFmpeg reads and updates this flag to tell whether a new line begins. Being local, it is 1
    // at every call, so each message carries the name of its context. Text beyond the 1024 bytes
    // is cut off.
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return;
    // Errors are kept whether or not a log is open or budget is left. The inner block frees
    // GErrorMutex before GLogMutex is taken, so the two are never held together.
    if (level <= AV_LOG_ERROR) {
        std::lock_guard lock(GErrorMutex);
        GLastFFmpegMessage = text;
    }
    std::lock_guard lock(GLogMutex);
    if (GLogFile && GFFmpegLogBudget > 0) {
        --GFFmpegLogBudget;
        WriteLogLine("FFmpeg: " + text);
        // The message that uses up the budget is followed by one closing note: with a budget of
        // 200 that makes at most 201 entries.
        if (GFFmpegLogBudget == 0)
            WriteLogLine("FFmpeg: further messages of this conversion are left out");
    }
}

// Runs Fn on the conversion of Handle under the handle lock; MCL_ERR_INVALID_HANDLE when unknown,
// MCL_ERR_BUSY when it is converting and Fn must not change it.
template <typename Fn> int WithHandle(MclHandle handle, bool whileIdleOnly, Fn fn)
{
    // Held until Fn returns. The mutex is not recursive, so Fn must not call anything that looks
    // up a handle, or it would deadlock.
    std::lock_guard lock(GHandleMutex);
    const auto it = GHandles.find(handle);
    if (it == GHandles.end()) {
        MclSetLastError(MCL_ERR_INVALID_HANDLE, QString("Invalid handle %1").arg(handle));
        return MCL_ERR_INVALID_HANDLE;
    }
    // Running is checked under the same lock that MclConvert sets it under, so no setting can slip
    // in once a conversion has begun.
    if (whileIdleOnly && it->second->Running.load()) {
        MclSetLastError(MCL_ERR_BUSY, "The conversion is running");
        return MCL_ERR_BUSY;
    }
    return fn(*it->second);
}

// The form for setters: idle conversions only, and Fn returns nothing because storing a value
// cannot fail.
template <typename Fn> int Configure(MclHandle handle, Fn fn)
{
    return WithHandle(handle, true, [&](TMclConversion &c) {
        fn(c);
        return int(MCL_OK);
    });
}

} // namespace

void MclSetLastError(int code, const QString &text)
{
    std::lock_guard lock(GErrorMutex);
    GLastError = code;
    GLastErrorText = text;
    // Starting afresh also drops FFmpeg's last message, so that a later failure does not quote a
    // complaint from earlier work.
    if (code == MCL_OK)
        GLastFFmpegMessage.clear();
}

QString MclLastFFmpegMessage()
{
    std::lock_guard lock(GErrorMutex);
    return GLastFFmpegMessage;
}

void MclLog(const QString &line, bool extra)
{
    std::lock_guard lock(GLogMutex);
    if (extra && !GLogExtra)
        return;
    WriteLogLine(line);
}

void MclLogResetBudget()
{
    std::lock_guard lock(GLogMutex);
    GFFmpegLogBudget = FFmpegLogLines;
}

void MclInstallFFmpegLog()
{
    static std::once_flag once;
    // The callback is global to the process, so one installation serves all conversions; call_once
    // settles a race between threads that start together.
    std::call_once(once, [] { av_log_set_callback(FFmpegLogCallback); });
}

int MclSilenceSeconds(const QString &fileName)
{
    // At most nine digits, so the number always fits an int: "Silence~5" gives 5, while
    // "Silence~0" and a ten-digit number both give 0.
    static const QRegularExpression pattern("^silence~([0-9]{1,9})$",
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QByteArray MclLocalFileUrl(const QString &fileName)
{
    // With the explicit protocol FFmpeg does not take a colon in the file name for the end of a
    // protocol name.
    return "file:" + QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
}

MclHandle MclCreate()
{
    std::lock_guard lock(GHandleMutex);
    const MclHandle handle = GNextHandle++;
    if (GNextHandle <= 0)
        GNextHandle = 1;
    GHandles[handle] = std::make_unique<TMclConversion>();
    return handle;
}

int MclFree(MclHandle handle)
{
    std::lock_guard lock(GHandleMutex);
    const auto it = GHandles.find(handle);
    if (it == GHandles.end())
        return MCL_ERR_INVALID_HANDLE;
    // The running conversion is used without the lock, so erasing it here would pull it from under
    // MclConvert.
    if (it->second->Running.load())
        return MCL_ERR_BUSY;
    GHandles.erase(it);
    return MCL_OK;
}

int MclListSetSeparator(const QString &separator)
{
    std::lock_guard lock(GErrorMutex);
    GSeparator = separator;
    return MCL_OK;
}

// The callable is moved into the conversion only once the handle is found and idle; otherwise it
// is dropped with the parameter. The other Assign functions work alike.
int MclAssignVideoSource(MclHandle h, TMclVideoSourceFunc f)
{
    return Configure(h, [&](TMclConversion &c) { c.VideoSource = std::move(f); });
}

int MclAssignVideoFunc(MclHandle h, TMclVideoFunc f)
{
    return Configure(h, [&](TMclConversion &c) { c.VideoFunc = std::move(f); });
}

int MclAssignAudioSource(MclHandle h, TMclAudioSourceFunc f)
{
    return Configure(h, [&](TMclConversion &c) { c.AudioSource = std::move(f); });
}

int MclAssignAudioFunc(MclHandle h, TMclAudioFunc f)
{
    return Configure(h, [&](TMclConversion &c) { c.AudioFunc = std::move(f); });
}

int MclAssignProgress(MclHandle h, TMclProgressFunc f)
{
    return Configure(h, [&](TMclConversion &c) { c.Progress = std::move(f); });
}

int MclAssignError(MclHandle h, TMclErrorFunc f)
{
    return Configure(h, [&](TMclConversion &c) { c.ErrorFunc = std::move(f); });
}

int MclAudioSetTruncateToVideo(MclHandle h, bool truncate)
{
    return Configure(h, [&](TMclConversion &c) { c.TruncateAudio = truncate; });
}

int MclSetEncoding(MclHandle h, TMclEncoding encoding)
{
    return Configure(h, [&](TMclConversion &c) { c.Encoding = encoding; });
}

int MclSetFormatPreset(MclHandle h, int preset, int ntsc)
{
    TMclSettings probe;
    probe.Preset = preset;
    TMclOutputFormat format;
    // A trial run on throwaway settings: an unknown preset is refused before the handle is looked
    // at, and the stored settings stay untouched.
    if (!MclResolveFormat(probe, format)) {
        MclSetLastError(MCL_ERR_INVALID_ARGUMENT, QString("Unknown format preset %1").arg(preset));
        return MCL_ERR_INVALID_ARGUMENT;
    }
    // A preset starts from its own size, codecs and aspect.
    return Configure(h, [&](TMclConversion &c) {
        const double quality = c.Settings.Quality;
        // Everything in Settings but the quality goes back to its default, including the aspect,
        // KeepDuration and KeepOldFile, so the preset must be set before those. File names,
        // callbacks, the encoding mode and the expected frame count lie outside Settings and
        // survive.
        c.Settings = TMclSettings{};
        c.Settings.Preset = preset;
        c.Settings.Ntsc = ntsc != 0;
        c.Settings.Quality = quality;
    });
}

int MclVideoSetFormat(MclHandle h, int width, int height, int reserved)
{
    // Both limits are included: 16 and 8192 pass, 15 and 8193 do not.
    if (width < 16 || height < 16 || width > 8192 || height > 8192) {
        MclSetLastError(MCL_ERR_INVALID_ARGUMENT,
                        QString("Invalid frame size %1 x %2").arg(width).arg(height));
        return MCL_ERR_INVALID_ARGUMENT;
    }
    return Configure(h, [&](TMclConversion &c) {
        c.Settings.Width = width;
        c.Settings.Height = height;
        c.Settings.Reserved = reserved;
    });
}

int MclVideoGetFormat(MclHandle h, int &width, int &height, int &reserved)
{
    // Allowed during a conversion, since it only reads. The size is the resolved one, so it need
    // not be a size that was set by hand.
    return WithHandle(h, false, [&](TMclConversion &c) {
        TMclOutputFormat format;
        MclResolveFormat(c.Settings, format);
        width = format.Width;
        height = format.Height;
        reserved = c.Settings.Reserved;
        return int(MCL_OK);
    });
}

int MclVideoSetCodec(MclHandle h, uint32_t codec)
{
    return Configure(h, [&](TMclConversion &c) { c.Settings.VideoCodec = codec; });
}

int MclAudioSetCodec(MclHandle h, int codec)
{
    if (codec != MCL_ACODEC_MP2 && codec != MCL_ACODEC_AC3) {
        MclSetLastError(MCL_ERR_INVALID_ARGUMENT, QString("Unknown audio codec %1").arg(codec));
        return MCL_ERR_INVALID_ARGUMENT;
    }
    return Configure(h, [&](TMclConversion &c) { c.Settings.AudioCodec = codec; });
}

int MclAudioGetBitRate(MclHandle h, int which)
{
    int rate = 0;
    if (WithHandle(h, false, [&](TMclConversion &c) {
            rate = MclResolveAudioBitRate(c.Settings);
            return int(MCL_OK);
        }) != MCL_OK)
        return 0;
    // Whole kilobits by integer division: 224000 gives 224. A failed lookup has already returned
    // 0.
    return which == 1 ? rate / 1000 : rate;
}

QString MclAudioGetCodecName(MclHandle h)
{
    QString name;
    WithHandle(h, false, [&](TMclConversion &c) {
        TMclOutputFormat format;
        if (MclResolveFormat(c.Settings, format))
            name = format.AudioCodecLabel;
        return int(MCL_OK);
    });
    return name;
}

double MclVideoGetFrameRate(MclHandle h)
{
    double rate = 0;
    WithHandle(h, false, [&](TMclConversion &c) {
        rate = av_q2d(MclPresetFrameRate(c.Settings.Preset, c.Settings.Ntsc));
        return int(MCL_OK);
    });
    return rate;
}

int MclVideoSetFileName(MclHandle h, const QString &fileName)
{
    return Configure(h, [&](TMclConversion &c) { c.VideoFileName = fileName; });
}

int MclAudioSetFileName(MclHandle h, const QString &fileName)
{
    return Configure(h, [&](TMclConversion &c) { c.AudioFileName = fileName; });
}

int MclVideoSetAspectRatio(MclHandle h, int aspectCode)
{
    if (aspectCode < 1 || aspectCode > 4) {
        MclSetLastError(MCL_ERR_INVALID_ARGUMENT, QString("Unknown aspect ratio code %1").arg(aspectCode));
        return MCL_ERR_INVALID_ARGUMENT;
    }
    return Configure(h, [&](TMclConversion &c) { c.Settings.AspectCode = aspectCode; });
}

int MclVideoSetKeepDuration(MclHandle h, bool keep)
{
    return Configure(h, [&](TMclConversion &c) { c.Settings.KeepDuration = keep; });
}

int MclVideoSetKeepOldFile(MclHandle h, bool keep)
{
    return Configure(h, [&](TMclConversion &c) { c.Settings.KeepOldFile = keep; });
}

int MclVideoSetQuality(MclHandle h, double quality)
{
    return Configure(h, [&](TMclConversion &c) { c.Settings.Quality = quality; });
}

int MclVideoSetFrameCount(MclHandle h, int frames)
{
    // A negative count becomes 0, which means not known.
    return Configure(h, [&](TMclConversion &c) { c.ExpectedFrames = std::max(0, frames); });
}

int MclVideoGetFileFormat(MclHandle h)
{
    // The answer for an unknown handle or preset is the same as for a missing muxer: 2000000001.
    int result = MCL_FORMAT_LOAD_FAILED + 1;
    WithHandle(h, false, [&](TMclConversion &c) {
        TMclOutputFormat f;
        if (!MclResolveFormat(c.Settings, f))
            return int(MCL_ERR_INVALID_ARGUMENT);
        const bool video =
            !f.VideoEncoder.isEmpty() && avcodec_find_encoder_by_name(f.VideoEncoder.toUtf8().constData());
        const bool audio = avcodec_find_encoder_by_name(f.AudioEncoder.toUtf8().constData()) != nullptr;
        const bool muxer = av_guess_format(f.Muxer.toUtf8().constData(), nullptr, nullptr) != nullptr;
        // Only the first thing missing is told, in the order muxer, video encoder, audio encoder:
        // 2000000001, 2000000002, 2000000003. A format without a video encoder name counts as
        // missing it.
        if (!muxer)
            result = MCL_FORMAT_LOAD_FAILED + 1;
        else if (!video)
            result = MCL_FORMAT_LOAD_FAILED + 2;
        else if (!audio)
            result = MCL_FORMAT_LOAD_FAILED + 3;
        else
            result = c.Settings.Preset;
        return int(MCL_OK);
    });
    return result;
}

int MclConvert(MclHandle h)
{
    TMclConversion *conversion = nullptr;
    const int found = WithHandle(h, true, [&](TMclConversion &c) {
        conversion = &c;
        c.Running = true; // MclFree refuses from now on
        return int(MCL_OK);
    });
    if (found != MCL_OK)
        return found;
    // Called without the lock, so that callbacks and other threads can use MclAbort or
    // MclGetElapsedTime meanwhile. The pointer stays valid because MclFree refuses while Running
    // is set.
    return conversion->Convert();
}

int MclAbort(MclHandle h)
{
    return WithHandle(h, false, [](TMclConversion &c) {
        // Only raises a flag and returns at once; it does not wait for the conversion to end.
        c.AbortRequested = true;
        return int(MCL_OK);
    });
}

double MclGetElapsedTime(MclHandle h)
{
    double seconds = 0;
    WithHandle(h, false, [&](TMclConversion &c) {
        seconds = c.ElapsedSeconds();
        return int(MCL_OK);
    });
    return seconds;
}

int MclGetError()
{
    std::lock_guard lock(GErrorMutex);
    return GLastError;
}

QString MclGetErrorStr()
{
    std::lock_guard lock(GErrorMutex);
    return GLastErrorText;
}

void MclSourceSetDIB(TMclSource *source, const QImage &image)
{
    if (!source)
        return;
    source->Kind = TMclSource::TKind::Picture;
    source->Picture = image.copy(); // the caller may change its bitmap right after
    // Clears any earlier rate, so MclSourceSetFrameRate has to come after the picture.
    source->Rate = 0.0;
}

void MclSourceSetFrameRate(TMclSource *source, double rate)
{
    // Zero, negative, infinite and NaN rates are ignored and leave the rate as it was.
    if (source && rate > 0 && std::isfinite(rate))
        source->Rate = rate;
}

void MclSourceSetKeyFrame(TMclSource *source)
{
    if (source)
        source->KeyFrame = true;
}

void MclSourceSetFile(TMclSource *source, const QString &fileName)
{
    if (!source)
        return;
    source->Kind = TMclSource::TKind::File;
    source->FileName = fileName;
}

void MclSourceFinished(TMclSource *source)
{
    if (source)
        source->Kind = TMclSource::TKind::Finished;
}

int MclLogStart(const QString &fileName)
{
    std::lock_guard lock(GLogMutex);
    if (fileName.isEmpty()) {
        GLogFile.reset();
        return MCL_OK;
    }
    // The new file is opened before the old log is let go, so a name that cannot be opened leaves
    // the current log running. Append keeps the entries of earlier sessions.
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return MCL_ERR_OPEN_OUTPUT;
    GLogFile = std::move(file);
    WriteLogLine("Log started");
    return MCL_OK;
}

int MclLogExtra(bool extra)
{
    std::lock_guard lock(GLogMutex);
    GLogExtra = extra;
    return MCL_OK;
}

} // namespace vtl
