/*
 * Lists CD drives and CUE images, reads a disc's table of contents, and copies one audio track to
 * a WAV file or through a temporary WAV to another format. ReadDiscTracks gives each track its
 * sector range, and GrabAudioTrack reads exactly that range later, so the source has to hold the
 * same disc in both calls. Both check the source first and then do the slow libcdio work inside
 * RunWorkerAndWait. Progress leaves the worker through the CallBackEventer signal and reaches the
 * caller's function in its own thread.
 */
#include "burning/AudioTracks.h"

#include "burning/BurnEvents.h"
#include "burning/BurnLibrary.h"
#include "burning/BurnText.h"
#include "platform/Mcl.h"
#include "platform/OutsideFile.h"
#include "utility/CreateWav.h"
#include "utility/FileRoutine.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace vtl {

namespace {

// One flag for the whole process, so it describes a single grab at a time. It is set for the read
// phase only and cleared before the conversion starts; atomic, so another thread may ask while a
// grab runs.
std::atomic<bool> GrabConverting = false;

// The largest CUE sheet read: a full disc's sheet is a few KB.
constexpr qint64 MaxCueSheetBytes = qint64(1) << 20;

// The log threshold is a global of libcdio, so it is set before the library is used; setting it
// again costs nothing.
void QuietLibrary()
{
    cdio_loglevel_default = CDIO_LOG_ERROR;
}

// The table of contents entry of the image or drive.
CdIo_t *OpenSource(const QString &source)
{
    QuietLibrary();
    const QByteArray path = source.toLocal8Bit();
    // DRIVER_UNKNOWN lets libcdio choose the driver, so one call opens a device as well as a CUE
    // sheet. The result is null when nothing can open the path; otherwise the caller owns it and
    // must pass it to cdio_destroy.
    return cdio_open(path.constData(), DRIVER_UNKNOWN);
}

bool IsImage(const QString &source)
{
    // Device nodes and missing paths give false, so /dev/sr0 is treated as a drive and a CUE sheet
    // on disk as an image.
    return QFileInfo(source).isFile();
}

// The data files a CUE sheet names ("FILE name type", the name quoted or not), beside the sheet.
QStringList CueDataFiles(const QString &cue, const QByteArray &text)
{
    QStringList files;
    const QString folder = QFileInfo(cue).absolutePath();
    for (const QByteArray &raw : text.split('\n')) {
        // Trimming also drops the "\r" of sheets with Windows line ends and the indentation before
        // the keyword.
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        if (!line.startsWith(QStringLiteral("FILE "), Qt::CaseInsensitive))
            continue;
        QString name = line.mid(5).trimmed();
        if (name.startsWith(u'"')) {
            // The search starts after the opening quote. For "My Disc.bin" BINARY the closing
            // quote is at index 12, so 11 characters from index 1 are taken. A name without a
            // closing quote runs to the end of the line.
            const qsizetype end = name.indexOf(u'"', 1);
            name = end > 0 ? name.mid(1, end - 1) : name.mid(1);
        } else {
            name = name.section(u' ', 0, 0);
        }
        // Relative names are resolved against the sheet's folder, not the working directory of the
        // program. An empty name, as in FILE "", is skipped.
        if (!name.isEmpty())
            files << (QFileInfo(name).isAbsolute() ? name : folder + u'/' + name);
    }
    return files;
}

// A drive is a device; anything else must be a regular CUE sheet (or image) whose data files are regular
// files, so that a FIFO named as either never blocks the worker inside the library. The library reads
// the BIN named after the sheet; a file the sheet names that exists must be regular too.
bool CheckAudioSource(const QString &source, QString &error)
{
    // stat follows links, so a link such as /dev/cdrom passes as the device behind it. A path that
    // stat cannot read goes on to the file checks below.
    struct stat facts = {};
    if (::stat(QFile::encodeName(source).constData(), &facts) == 0 &&
        (S_ISBLK(facts.st_mode) || S_ISCHR(facts.st_mode)))
        return true;
    if (!source.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive))
        return CheckOutsideFile(source, UnlimitedFileBytes, error);
    // The sheet is read whole, hence the size limit; the data files are checked with
    // UnlimitedFileBytes because an image of a disc is large.
    const TResult<QByteArray> text = ReadOutsideFile(source, MaxCueSheetBytes);
    if (!text) {
        error = text.Error();
        return false;
    }
    // The test for ".cue" above guarantees the four characters cut here: "disc.cue" becomes
    // "disc.bin". This file has to pass the check, whatever name the sheet gives.
    const QString bin = source.chopped(4) + QStringLiteral(".bin");
    if (!CheckOutsideFile(bin, UnlimitedFileBytes, error))
        return false;
    // A file the sheet names but that does not exist is passed over, not reported.
    for (const QString &file : CueDataFiles(source, text.Value()))
        if (QFileInfo::exists(file) && !CheckOutsideFile(file, UnlimitedFileBytes, error))
            return false;
    return true;
}

} // namespace

QStringList FindAudioCDSources()
{
    QuietLibrary();
    QStringList sources;
    // libcdio returns an array of C strings ended by a null pointer. The names are copied into
    // QStrings before the list is freed.
    if (char **devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char **device = devices; *device; ++device)
            sources << QString::fromLocal8Bit(*device);
        cdio_free_device_list(devices);
    }
    // The loop takes a copy because the prefix is cut from it: "stdio:/home/disc.cue" becomes
    // "/home/disc.cue". The drives are already in the list, so the test for duplicates covers them
    // as well as earlier images.
    for (QString address : ConfiguredDriveAddresses()) {
        if (address.startsWith(QStringLiteral("stdio:")))
            address = address.mid(6);
        if (address.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive) && QFileInfo::exists(address) &&
            !sources.contains(address))
            sources << address;
    }
    return sources;
}

QString AudioCDSourceName(const QString &source)
{
    // An image is named from its path alone, without opening it; only a drive has to be asked for
    // its hardware data.
    if (IsImage(source))
        return QFileInfo(source).fileName();
    QuietLibrary();
    QString name;
    if (CdIo_t *cdio = OpenSource(source)) {
        cdio_hwinfo_t info{};
        // The drive pads vendor and model with spaces, so each is trimmed. The outer trim removes
        // the joining space when one of them is empty; if both are, the source path alone is
        // returned.
        if (cdio_get_hwinfo(cdio, &info))
            name = (QString::fromLatin1(info.psz_vendor).trimmed() + QLatin1Char(' ') +
                    QString::fromLatin1(info.psz_model).trimmed())
                       .trimmed();
        cdio_destroy(cdio);
    }
    return name.isEmpty() ? source : name + QStringLiteral(" (") + source + QLatin1Char(')');
}

namespace {

// "m:s:f" of a sector address, counted from the disc's start (150 sectors before sector 0).
QString MsfText(std::int32_t lsn)
{
    // Sector 0 becomes 150 and prints as 0:2:0. Sector 10000 becomes 10150: 10150 / 4500 is 2
    // minutes, 135 seconds modulo 60 is 15, and 25 frames are left, so 2:15:25. The parts are not
    // padded with zeros.
    const std::int32_t lba = lsn + CDIO_PREGAP_SECTORS;
    return QStringLiteral("%1:%2:%3")
        .arg(lba / (CDIO_CD_SECS_PER_MIN * CDIO_CD_FRAMES_PER_SEC))
        .arg(lba / CDIO_CD_FRAMES_PER_SEC % CDIO_CD_SECS_PER_MIN)
        .arg(lba % CDIO_CD_FRAMES_PER_SEC);
}

// The sector mode of a track: 0 audio, 1 data, 2 the extended data kinds.
int TrackModeOf(track_format_t format)
{
    switch (format) {
    case TRACK_FORMAT_AUDIO:
        return 0;
    case TRACK_FORMAT_DATA:
        return 1;
    default:
        return 2;
    }
}

} // namespace

TResult<std::vector<TsbTrack>> ReadDiscTracks(const QString &source)
{
    std::vector<TsbTrack> tracks;
    QString error;
    // The check comes before the worker starts, so a refused source is reported without the
    // library touching it.
    if (!CheckAudioSource(source, error)) {
        error = QStringLiteral("Cannot open ") + source + QStringLiteral(": ") + error;
        BurnLogger().Log(error);
        return TFailure{error};
    }
    // The worker fills tracks and error by reference. This relies on RunWorkerAndWait returning
    // only when the worker is done; no lock guards them.
    RunWorkerAndWait([&] {
        BurnLogger().Log(QStringLiteral("StarBurn_CdvdBurnerGrabber_GetTOCInformation"));
        CdIo_t *cdio = OpenSource(source);
        if (!cdio) {
            error = QStringLiteral(
                        "StarBurn_CdvdBurnerGrabber_GetTOCInformation() failed, exception %1, status %2, "
                        "text \"%3\"")
                        .arg(-1)
                        .arg(0)
                        .arg(QStringLiteral("Cannot open ") + source);
            BurnLogger().Log(error);
            return;
        }
        const track_t first = cdio_get_first_track_num(cdio);
        const track_t count = cdio_get_num_tracks(cdio);
        // No track reaches past the end of the disc (for an image: the end of its data).
        const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
        // The first track need not be 1: first 5 and count 3 visit tracks 5, 6 and 7. When either
        // number is invalid the loop is left out and the list comes back empty, not as a failure.
        if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK)
            for (track_t number = first; number < first + count; ++number) {
                BurnLogger().Log(QStringLiteral("StarBurn_CdvdBurnerGrabber_GetTrackInformation"));
                TsbTrack track;
                track.Number = number;
                track.Audio = cdio_get_track_format(cdio, number) == TRACK_FORMAT_AUDIO;
                track.StartLsn = cdio_get_track_lsn(cdio, number);
                const lsn_t last = cdio_get_track_last_lsn(cdio, number);
                // Skipped tracks leave a gap, so a position in the returned list must not be used
                // as a track number; TsbTrack::Number holds that.
                if (track.StartLsn == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN)
                    continue;
                // libcdio gives the last sector of the track itself, while EndLsn is the sector
                // after it. That makes EndLsn - StartLsn the number of sectors.
                track.EndLsn = last + 1;
                if (leadOut != CDIO_INVALID_LSN)
                    track.EndLsn = std::min<std::int32_t>(track.EndLsn, leadOut);
                // A sheet whose INDEX entries go backwards or past the end gives tracks without sectors.
                if (track.StartLsn < 0 || track.EndLsn <= track.StartLsn)
                    continue;
                // An audio sector holds 2352 bytes of samples, a data sector is counted with 2048.
                // Ten seconds of audio are 750 sectors, or 1,764,000 bytes.
                const int blockSize = track.Audio ? CDIO_CD_FRAMESIZE_RAW : CDIO_CD_FRAMESIZE;
                track.TrackSizeInLB = track.EndLsn - track.StartLsn;
                track.TrackSizeInBytes = track.TrackSizeInLB * blockSize;
                // Data tracks keep a time of 0. The cast to 32 bits holds for a CD: 80 minutes of
                // audio are about 847 million bytes.
                if (track.Audio)
                    track.TrackSizeInTime = AudioBytesToTime(std::uint32_t(track.TrackSizeInBytes));
                const QString size =
                    QStringLiteral("Size: ") + BytesToSizeText(false, track.TrackSizeInBytes);
                track.ShortStrInfo =
                    size + QStringLiteral(", Track Blank: No, free LBs 0, track number %1").arg(number);
                track.StrInfo =
                    size + QStringLiteral(", Track Blank: No, NWA valid: No, free LBs 0, NWA 0, track "
                                          "number %1")
                               .arg(number);
                // The index counts from 1 whatever the first track number is: on a disc that
                // starts at track 5, track 6 is logged as index 2 and 0x06.
                BurnLogger().Log(QStringLiteral("TOC Index %1, Track Number: 0x%2, Entry Valid: Yes")
                                     .arg(number - first + 1)
                                     .arg(number, 2, 16, QLatin1Char('0')));
                BurnLogger().Log(
                    QStringLiteral("Starting LBA %1, Starting MSF %2, Ending LBA %3, Ending MSF %4")
                        .arg(track.StartLsn)
                        .arg(MsfText(track.StartLsn))
                        .arg(track.EndLsn)
                        .arg(MsfText(track.EndLsn)));
                // Only a definite "no copy" flag counts; an unknown or failed answer is logged as
                // not prohibited.
                const bool copyProhibited = cdio_get_track_copy_permit(cdio, number) == CDIO_TRACK_FLAG_FALSE;
                BurnLogger().Log(QStringLiteral("Data: %1, Audio: %2, Digital Copy Prohibited: %3")
                                     .arg(BoolToYesNo(!track.Audio), BoolToYesNo(track.Audio),
                                          BoolToYesNo(copyProhibited)));
                BurnLogger().Log(
                    QStringLiteral("Track Mode: 0x%1, MODE2 Form: 0x00 (if Track Mode = 0x02), LB "
                                   "(logical block) Size In UCHARs: %2")
                        .arg(TrackModeOf(cdio_get_track_format(cdio, number)), 2, 16, QLatin1Char('0'))
                        .arg(blockSize));
                tracks.push_back(track);
            }
        cdio_destroy(cdio);
    });
    if (!error.isEmpty())
        return TFailure{error};
    return tracks;
}

QString TrackItemText(const TsbTrack &track)
{
    return QStringLiteral("Track %1 (%2)").arg(track.Number).arg(GetTimeFormatFor(track.TrackSizeInTime));
}

QString SafeTrackFileName(const QString &typed)
{
    // " ../AC/DC: Live " is trimmed, then "/" and ":" turn it into ".._AC_DC_ Live", and the
    // double dot makes it "__AC_DC_ Live".
    QString name = typed.trimmed();
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // Each pass takes dots away, so the loop ends: "..." becomes "_." and "...." becomes "__".
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Removing a leading dot can bring a space to the front, as in ". a", so the name is trimmed a
    // second time.
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Track") : name;
}

bool GrabWithConversion()
{
    return GrabConverting;
}

namespace {

// Reads the track's sectors into the open WAV file after its header; false with the reason.
bool ReadTrackSamples(const QString &source, const TsbTrack &track, QFile &wav,
                      const std::function<void(int)> &percent, const std::function<bool()> &cancelled,
                      QString &error)
{
    CdIo_t *cdio = OpenSource(source);
    if (!cdio) {
        error = QStringLiteral("Cannot open ") + source;
        return false;
    }
    // Both pointers stay null for an image. When a drive cannot be opened for paranoia, paranoia
    // stays null too and the loop falls back to plain sector reads.
    cdrom_drive_t *drive = nullptr;
    cdrom_paranoia_t *paranoia = nullptr;
    if (!IsImage(source)) {
        // A real drive reads through paranoia, which checks and repairs its reads.
        drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
        if (drive && cdio_cddap_open(drive) == 0) {
            paranoia = cdio_paranoia_init(drive);
            // All checks are on except the never-skip bit, so a sector that cannot be repaired is
            // given up after a while instead of being retried without end.
            cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
            // The seek sets the start once; each cdio_paranoia_read then moves on by one sector,
            // which is why the loop passes it no address.
            cdio_paranoia_seek(paranoia, track.StartLsn, SEEK_SET);
        }
    }
    const std::int32_t sectors = track.EndLsn - track.StartLsn;
    std::vector<char> buffer(CDIO_CD_FRAMESIZE_RAW * 16);
    bool ok = true;
    for (std::int32_t done = 0; done < sectors && ok;) {
        // Paranoia returns one sector per call. Plain reads take up to 16, the size of the buffer:
        // 100 sectors make six reads of 16 and one of 4.
        const int count = paranoia ? 1 : std::min<std::int32_t>(16, sectors - done);
        const char *data = buffer.data();
        if (paranoia) {
            // The returned samples belong to paranoia and are replaced by the next read, so they
            // are written before the loop goes round and are not freed here.
            const int16_t *samples = cdio_paranoia_read(paranoia, nullptr);
            if (!samples) {
                error = QStringLiteral("Read error at sector %1").arg(track.StartLsn + done);
                ok = false;
                break;
            }
            data = reinterpret_cast<const char *>(samples);
        } else if (cdio_read_audio_sectors(cdio, buffer.data(), track.StartLsn + done, unsigned(count)) !=
                   DRIVER_OP_SUCCESS) {
            error = QStringLiteral("Read error at sector %1").arg(track.StartLsn + done);
            ok = false;
            break;
        }
        const qint64 bytes = qint64(count) * CDIO_CD_FRAMESIZE_RAW;
        // A short write, as on a full disk, counts as a failure.
        if (wav.write(data, bytes) != bytes) {
            error = wav.errorString();
            ok = false;
        }
        done += count;
        percent(int(qint64(done) * 100 / std::max<std::int32_t>(1, sectors)));
        // Cancel is asked after each batch. Once the last sector is written it is ignored here, so
        // a finished read stands.
        if (ok && cancelled && cancelled() && done < sectors) {
            error = GrabCancelledText;
            ok = false;
        }
    }
    // Reverse order of creation: paranoia uses the drive, and the drive uses cdio. The close call
    // leaves cdio alone, so it is destroyed exactly once below.
    if (paranoia)
        cdio_paranoia_free(paranoia);
    if (drive)
        cdio_cddap_close_no_free_cdio(drive);
    cdio_destroy(cdio);
    return ok;
}

} // namespace

bool GrabAudioTrack(const QString &source, const TsbTrack &track, const QString &target,
                    const std::function<void(int)> &progress, const QString &workFolder, QString &error,
                    const std::function<bool()> &cancelled)
{
    const auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    // An empty error later means that no step gave a reason, and the general text is used then.
    error.clear();
    // Only the extension decides, in upper or lower case. A target without an extension is
    // converted too.
    const bool convert = QFileInfo(target).suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) != 0;
    const QString wavFile =
        convert ? CreateUniqueFile(IncludeTrailingSlash(workFolder) + QStringLiteral("~convert.wav"),
                                   QStringLiteral("("))
                : target;
    GrabConverting = convert;
    // The read reports through the relay from its worker; the caller hears it in this thread.
    QObject context;
    QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnProgress, &context, report);
    // The tests stop at the first that fails, with the source check last, so its own reason is in
    // error only when the three conditions below hold, and they do not overwrite it.
    bool ok =
        track.Audio && track.EndLsn > track.StartLsn && !wavFile.isEmpty() && CheckAudioSource(source, error);
    if (!track.Audio)
        error = QStringLiteral("Track %1 is no audio track").arg(track.Number);
    else if (track.EndLsn <= track.StartLsn)
        error = QStringLiteral("Track %1 holds no sound").arg(track.Number);
    else if (wavFile.isEmpty())
        error = QStringLiteral("No work file could be made in ") + workFolder;
    if (ok) {
        QFile wav(wavFile);
        // The header goes in first with its sizes still open, to reserve the 44 bytes before the
        // samples: two channels, 16 bits, 44100 Hz.
        ok = wav.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
             wav.write(MakeWavHeader(2, 16, 44100)) == 44;
        if (!ok)
            error = wav.errorString();
        // Each percent once: the window is not flooded with the same value.
        int shown = -1;
        if (ok)
            RunWorkerAndWait([&] {
                ok = ReadTrackSamples(
                    source, track, wav,
                    [&](int percent) {
                        // exchange stores the new percent and returns the old one, so 0, 0, 1 is
                        // sent as 0 and 1. When converting, the value is halved: a finished read
                        // shows 50.
                        if (std::exchange(shown, percent) != percent)
                            emit CallBackEventer().OnProgress(convert ? percent / 2 : percent);
                    },
                    cancelled, error);
            });
        if (ok) {
            // The sizes of the header, now that the data's length is known.
            const quint32 data = quint32(wav.size() - 44);
            // The size at offset 4 counts what follows the first 8 bytes: 36 bytes of header and
            // the samples. With 1,764,000 bytes of samples it is 1,764,036, and offset 40 gets
            // 1,764,000.
            const quint32 riff = data + 36;
            ok = wav.seek(4) && wav.write(reinterpret_cast<const char *>(&riff), 4) == 4 && wav.seek(40) &&
                 wav.write(reinterpret_cast<const char *>(&data), 4) == 4;
            static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "WAV sizes are written little-endian");
        }
        // Closing flushes the buffered bytes, which the converter needs because it opens the file
        // by its name.
        wav.close();
    }
    GrabConverting = false;
    if (ok && convert) {
        // On a worker as well, the caller's window kept alive; Cancel stops it between blocks.
        int result = MCL_OK;
        RunWorkerAndWait([&] {
            // A percent is reported every few hundred milliseconds; a cancelled grab stops there (the
            // conversion ends on the exception and leaves no file).
            result = MclConvertAudioFile(wavFile, target, [&cancelled](int percent) {
                emit CallBackEventer().OnProgress(50 + percent / 2);
                if (cancelled && cancelled())
                    throw std::runtime_error("cancelled");
            });
        });
        // Cancel is tested before the result, so the code that the thrown exception leads to is
        // not shown as a compression error.
        if (cancelled && cancelled()) {
            ok = false;
            error = GrabCancelledText;
        } else if (result != MCL_OK) {
            ok = false;
            error = QStringLiteral("Audio compression error: %1").arg(result);
        }
        QFile::remove(wavFile);
    }
    // From here no percent reaches the caller, so the 999 below is the last value it gets.
    QObject::disconnect(&CallBackEventer(), nullptr, &context, nullptr);
    if (!ok) {
        // Without conversion both names are the same file; after a conversion the work file is
        // already gone. Removing a missing file does no harm.
        QFile::remove(wavFile);
        QFile::remove(target);
        if (error.isEmpty())
            error = QStringLiteral("The track could not be read");
        // A cancelled grab keeps its text without the prefix, so it stays equal to
        // GrabCancelledText.
        if (error != GrabCancelledText)
            error = QStringLiteral("Grab track error: ") + error;
        BurnLogger().Log(error);
    }
    report(999);
    return ok;
}

} // namespace vtl
