/*
 * Carries the burn wizard from page to page by working on the job's values: it offers formats,
 * proposes output names, checks the choices and words the refusals. The choices live in the job's
 * request, which TBurnWizardPages reads and changes through the job it was given. A change of
 * format goes through FormatChanged, which settles the video file format before an output name is
 * built from it. CheckFinish is the last gate before rendering and leaves its answers in the run
 * state. The functions after it deal with the finished file of a multishow step or an e-mail, and
 * with the viewer's settings.
 */
#include "output/BurnWizardPages.h"

#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/BurnDiskJob.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWorkFolders.h"
#include "output/CreationResult.h"
#include "output/DVDAuthor.h"
#include "output/MailProgram.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/VideoCDTools.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/ProgramTexts.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace vtl {

namespace {

// Swaps the part after the last dot; ext brings its own dot. "show.mpeg" has nine characters and a
// suffix of four, so the first four are kept and ".pdf" makes "show.pdf". A name without a suffix
// just gets ext appended.
QString ReplaceExt(const QString &file, const QString &ext)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? file : file.left(file.size() - suffix.size() - 1);
    return stem + ext;
}

// Tells a file name from a folder by its form alone, without looking at the disk. A path ending in
// "/" is a folder, while "/videos/show.v2" counts as having the extension "v2" even if a folder of
// that name exists.
bool HasExtension(const QString &file)
{
    return !file.endsWith(u'/') && !QFileInfo(file).suffix().isEmpty();
}

QString YesNoText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Makes the folder (and those above it); false with the system's reason when it cannot be made.
bool MakeFolderWithReason(const QString &folder, QString &reason)
{
    reason.clear();
    if (EnsureFolderExists(folder))
        return true;
    // EnsureFolderExists answers only yes or no, so the folder is tried once more through the
    // standard library, which reports the system's reason.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                        error);
    // The folder itself decides, not the error code: another process may have made it in the
    // meantime, and then there is nothing to complain about.
    if (QFileInfo(folder).isDir())
        return true;
    reason = error ? QString::fromLocal8Bit(error.message()) : QStringLiteral("Not a folder");
    return false;
}

// Whether files can be made in the folder, as the system answers for this user (a read-only disc or
// mount, a folder without write permission); false with the system's reason.
bool FolderTakesFiles(const QString &folder, QString &reason)
{
    reason.clear();
    // Making a file in a folder takes both the right to write to it and the right to enter it,
    // hence the two flags together.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::generic_category().message(errno));
    return false;
}

// Whether the existing file can be written over, as the system answers for this user (a folder in
// its place, a read-only file); false with the system's reason.
bool FileTakesWrites(const QString &file, QString &reason)
{
    reason.clear();
    // A folder is refused outright, because access() would grant writing to one. A file that does
    // not exist yet passes; whether it can be made depends on its folder, which CheckFinish tests
    // with FolderTakesFiles.
    const QFileInfo info(file);
    if (info.isDir())
        reason = QString::fromLocal8Bit(std::generic_category().message(EISDIR));
    else if (info.exists() && ::access(QFile::encodeName(file).constData(), W_OK) != 0)
        reason = QString::fromLocal8Bit(std::generic_category().message(errno));
    return reason.isEmpty();
}

// The box of an output the system refuses: the file (none for an output folder), the folder and the
// system's reason.
QString OutputRefusedText(const QString &fileName, const QString &folder, const QString &reason)
{
    // File name and folder go in with one arg() call, which fills both places in a single pass.
    // Two calls in a row would replace a "%2" that happens to stand in the file name.
    const QString what =
        fileName.isEmpty()
            ? QStringLiteral("Your slideshow files cannot be created in %1").arg(folder)
            : QStringLiteral("Your slideshow file %1 cannot be created in %2").arg(fileName, folder);
    // arg() belongs to the second text alone, so a "%1" inside the user's file or folder name is
    // not taken for the place of the reason.
    return what + QStringLiteral(" (%1).\r\n\r\nChoose a folder in which you can save files, then try again.")
                      .arg(reason);
}

TWizardServicesHost BuiltInServices;
// Not owned. Whoever installs services must keep them alive until SetWizardServices is called with
// others or with null, which brings the built-in ones back.
TWizardServicesHost *InstalledServices = nullptr;

} // namespace

// ---- The output format list ----

const QList<TFormatListItem> &FormatListItems()
{
    using F = TSlideshowFormat;
    const auto format = [](F f) { return TFormatListItem{TFormatListItemKind::Format, f, QString()}; };
    const auto heading = [](const char *text) {
        return TFormatListItem{TFormatListItemKind::Heading, F::None, QString::fromLatin1(text)};
    };
    // Separators and headings carry None as their format, the same value that Next1 refuses, so a
    // reader of the list has to look at Kind to tell them from an entry that can be chosen.
    const TFormatListItem separator{TFormatListItemKind::Separator, F::None, QString()};
    // Built on the first call and shared afterwards, so the reference handed out stays valid for
    // the rest of the program.
    static const QList<TFormatListItem> items = {heading("Recommended"),
                                                 format(F::DVD),
                                                 format(F::PC),
                                                 format(F::DVDPC),
                                                 separator,
                                                 heading("CD Formats"),
                                                 format(F::VCD),
                                                 format(F::SVCD),
                                                 format(F::XVCD),
                                                 format(F::XSVCD),
                                                 separator,
                                                 heading("Video Files"),
                                                 format(F::YouTube),
                                                 format(F::OtherVideoFile),
                                                 separator,
                                                 heading("Other Formats"),
                                                 format(F::PDF),
                                                 format(F::Images)};
    return items;
}

QString TFormatListItem::Text() const
{
    switch (Kind) {
    case TFormatListItemKind::Format:
        return GetFormatDisplayName(Format);
    case TFormatListItemKind::Heading:
        return Heading;
    case TFormatListItemKind::Separator:
        break;
    }
    return QString();
}

QString GetFormatDisplayName(TSlideshowFormat format)
{
    const TSlideshowFormatTexts *texts = SlideshowFormatTexts(format);
    // DVDPCVideo gets an empty name even when the table has a row for it, and so does a format
    // without a row. GetFormatInfo makes no such exception.
    return texts && format != TSlideshowFormat::DVDPCVideo ? QString::fromUtf8(texts->DisplayName)
                                                           : QString();
}

bool GetFormatInfo(TSlideshowFormat format, TFormatInfo &info)
{
    const TSlideshowFormatTexts *row = SlideshowFormatTexts(format);
    // On false the caller's info is left as it was, so it must not be shown as though it described
    // this format.
    if (!row)
        return false;
    info.Title = QString::fromUtf8(row->Title);
    // A row without notes gets the YouTube text, which is put together here around the web
    // address. A new row for another format therefore needs notes of its own, or it would show
    // this text.
    info.Notes = row->Notes
                     ? QString::fromUtf8(row->Notes)
                     : QStringLiteral("Output a video file for uploading to YouTube (") + YouTubeWebAddress +
                           QStringLiteral(").  YouTube allows you to share videos with other Internet users");
    info.Quality = QString::fromUtf8(row->Quality);
    info.PlayerCompatibility = QString::fromUtf8(row->Players);
    info.PCCompatibility = QString::fromUtf8(row->PC);
    info.UsableDisks = QString::fromUtf8(row->Disks);
    return true;
}

// ---- Settings lists ----

const QStringList &OutputQualityItems()
{
    // The position of an entry is the value kept in TBurnPageChoices::OutputQuality, from 0 for
    // the fastest to 3 for the alternate encoder. Reordering the texts would change the meaning of
    // stored choices.
    static const QStringList items = {QStringLiteral("Lower (much faster)"), QStringLiteral("Standard"),
                                      QStringLiteral("Highest (much slower)"),
                                      QStringLiteral("Highest/Alternate (very slow)")};
    return items;
}

const QStringList &VideoFileFormatItems()
{
    // The first five entries run in step with VideoFileListFormats below, and "Custom Format..."
    // must stay last. VideoFileFormatOf turns a position here straight into a format.
    static const QStringList items = {
        QStringLiteral("VCD Compliant MPEG"),      QStringLiteral("SVCD Compliant MPEG"),
        QStringLiteral("DVD Compliant MPEG"),      QStringLiteral("Blu-ray Compliant MPEG-4"),
        QStringLiteral("YouTube Compliant Video"), QStringLiteral("Custom Format...")};
    return items;
}

const QStringList &VideoFileCodecItems()
{
    // Runs in step with CodecFormats below, entry by entry. Nothing checks the two against each
    // other, so a codec added to one has to go into the other at the same place.
    static const QStringList items = {QStringLiteral("MPEG-1"),
                                      QStringLiteral("MPEG-2"),
                                      QStringLiteral("MPEG-4"),
                                      QStringLiteral("AVI (DivX)"),
                                      QStringLiteral("AVI (XviD)"),
                                      QStringLiteral("AVI (Cinepak)"),
                                      QStringLiteral("AVI (Intel Indeo)"),
                                      QStringLiteral("AVI (Microsoft)"),
                                      QStringLiteral("AVI (RLE)"),
                                      QStringLiteral("AVI (Uncompressed)"),
                                      QStringLiteral("WMV 7"),
                                      QStringLiteral("WMV 8"),
                                      QStringLiteral("WMV 9"),
                                      QStringLiteral("WMV 9 (Advanced)")};
    return items;
}

const QStringList &YouTubeSizeItems()
{
    // The order counts, as a size is chosen by its position: the default YouTubeSizeIndex of 3 is
    // the 720p entry.
    static const QStringList items = {
        QStringLiteral("240p (426x240)"),    QStringLiteral("360p (640x360)"),
        QStringLiteral("480p (854x480)"),    QStringLiteral("720p (1280x720)"),
        QStringLiteral("1080p (1920x1080)"), QStringLiteral("1440p (2560x1440)")};
    return items;
}

namespace {

// The formats of the video file format list, "Custom Format..." apart, and of the codec list.
constexpr TSlideshowFormat VideoFileListFormats[] = {TSlideshowFormat::VCDMPEG, TSlideshowFormat::SVCDMPEG,
                                                     TSlideshowFormat::DVDMPEG, TSlideshowFormat::BlurayMPEG4,
                                                     TSlideshowFormat::YouTubeMPEG2};
constexpr TSlideshowFormat CodecFormats[] = {TSlideshowFormat::MPEG1,    TSlideshowFormat::MPEG2,
                                             TSlideshowFormat::MPEG4,    TSlideshowFormat::AVIDivX,
                                             TSlideshowFormat::AVIXviD,  TSlideshowFormat::AVICinepak,
                                             TSlideshowFormat::AVIIndeo, TSlideshowFormat::AVIMicrosoft,
                                             TSlideshowFormat::AVIRLE,   TSlideshowFormat::AVIUncompressed,
                                             TSlideshowFormat::WMV7,     TSlideshowFormat::WMV8,
                                             TSlideshowFormat::WMV9,     TSlideshowFormat::WMV9Advanced};
// Five formats occupy positions 0 to 4, which puts "Custom Format..." at 5. Adding a format
// without moving CustomVideoFormatItem stops the build instead of shifting the user's choice.
static_assert(std::size(VideoFileListFormats) == CustomVideoFormatItem);

// The reverse of FormatAt: position from format, and -1 when the table does not hold it.
template <std::size_t N> int ItemOf(const TSlideshowFormat (&formats)[N], TSlideshowFormat format)
{
    const auto found = std::find(std::begin(formats), std::end(formats), format);
    return found == std::end(formats) ? -1 : static_cast<int>(found - std::begin(formats));
}

template <std::size_t N> TSlideshowFormat FormatAt(const TSlideshowFormat (&formats)[N], int item)
{
    // Both ends are tested, since a list with nothing selected may pass -1. The None that comes
    // back is what the callers test for.
    return item >= 0 && item < static_cast<int>(N) ? formats[item] : TSlideshowFormat::None;
}

} // namespace

TSlideshowFormat VideoFileFormatOf(int formatItem, int codecItem)
{
    // The codec counts only for the custom entry. With no codec selected, -1 is raised to 0 and
    // MPEG-1 is taken; a position past the end of the codec list still gives None.
    if (formatItem == CustomVideoFormatItem)
        return FormatAt(CodecFormats, std::max(0, codecItem));
    return FormatAt(VideoFileListFormats, formatItem);
}

bool IsOfferedVideoFileCodec(int codecItem)
{
    const TSlideshowFormat format = FormatAt(CodecFormats, codecItem);
    // A codec is offered only when WritableVideoFileFormat hands the same format back. One that it
    // replaces with another stays in the list, so the positions hold, but is not offered.
    return format != TSlideshowFormat::None && WritableVideoFileFormat(format) == format;
}

bool VideoFileFormatItemsOf(TSlideshowFormat format, int &formatItem, int &codecItem)
{
    // The lookup uses the format that would really be written, so a project asking for one that is
    // replaced selects the entry of its replacement.
    const TSlideshowFormat written = WritableVideoFileFormat(format);
    // The named formats are searched before the codecs, and codecItem is left untouched when one
    // matches: DVDMPEG sets formatItem to 2 and nothing else. When neither table matches, both
    // arguments keep their values and the answer is false.
    if (const int item = ItemOf(VideoFileListFormats, written); item >= 0) {
        formatItem = item;
        return true;
    }
    const int codec = ItemOf(CodecFormats, written);
    if (codec < 0)
        return false;
    formatItem = CustomVideoFormatItem;
    codecItem = codec;
    return true;
}

int SelectCodecForFormat(TSlideshowFormat format, int codecItem)
{
    // Formats tied to one codec move the codec list to it: VCDMPEG to position 0, the MPEG-2 group
    // to 1 and BlurayMPEG4 to 2. For the others, the codec formats included, the present selection
    // stands.
    switch (format) {
    case TSlideshowFormat::VCDMPEG:
        return ItemOf(CodecFormats, TSlideshowFormat::MPEG1);
    case TSlideshowFormat::SVCDMPEG:
    case TSlideshowFormat::DVDMPEG:
    case TSlideshowFormat::YouTubeMPEG2:
    case TSlideshowFormat::DVDPCVideo:
    case TSlideshowFormat::HDMPEG:
        return ItemOf(CodecFormats, TSlideshowFormat::MPEG2);
    case TSlideshowFormat::BlurayMPEG4:
        return ItemOf(CodecFormats, TSlideshowFormat::MPEG4);
    default:
        return codecItem;
    }
}

// ---- Output files ----

namespace {

// How one kind of output file is named and offered. Ext includes its dot, Mask separates its
// patterns with semicolons, and Filter alternates a description and a pattern with "|" between
// them.
struct TOutputFileKindRow
{
    TOutputFileKind Kind;
    const char *Ext;
    const char *Mask;
    const char *Filter;
};

// The MPEG row has to stay last, because OutputFileKindRow falls back on the last row for a kind
// it does not find.
constexpr TOutputFileKindRow OutputFileKinds[] = {
    {TOutputFileKind::MP4, ".mp4", "*.mp4", "MPEG-4 Video File (*.mp4)|*.mp4"},
    {TOutputFileKind::AVI, ".avi", "*.avi", "AVI Video File (*.avi)|*.avi"},
    {TOutputFileKind::WMV, ".wmv", "*.wmv", "Windows Media Video File (*.wmv)|*.wmv"},
    {TOutputFileKind::PDF, ".pdf", "*.pdf", "Adobe Acrobat File (*.pdf)|*.pdf"},
    // The image files the program writes and reads.
    {TOutputFileKind::Images, ".jpg", "*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif",
     "JPEG Image (*.jpeg)|*.jpeg"},
    {TOutputFileKind::MPEG, ".mpeg", "*.mpeg;*.mpg;*.mpe",
     "MPEG Video File (*.mpeg)|*.mpeg|MPEG Video File (*.mpg)|*.mpg"},
};

const TOutputFileKindRow &OutputFileKindRow(TSlideshowFormat format)
{
    const TOutputFileKind kind = GetOutputFileKind(format);
    for (const TOutputFileKindRow &row : OutputFileKinds)
        if (row.Kind == kind)
            return row;
    return OutputFileKinds[std::size(OutputFileKinds) - 1];
}

} // namespace

QString GetOutputFileExt(TSlideshowFormat format)
{
    return QString::fromLatin1(OutputFileKindRow(format).Ext);
}

QString GetOutputFileMask(TSlideshowFormat format)
{
    return QString::fromLatin1(OutputFileKindRow(format).Mask);
}

QString GetOutputFileFilter(TSlideshowFormat format)
{
    return QString::fromLatin1(OutputFileKindRow(format).Filter);
}

bool MatchesOutputFileMask(const QString &file, TSlideshowFormat format)
{
    // Only the name after the last "/" is compared, so a folder called "old.avi" in the path
    // cannot make a file fit. A path that ends in "/" has no name and never matches.
    const QString name = QFileInfo(file).fileName();
    if (name.isEmpty())
        return false;
    for (const QString &pattern : GetOutputFileMask(format).split(u';')) {
        // The converted pattern covers the whole name, so "show.mpeg.bak" does not pass as
        // "*.mpeg", while letter case is ignored and "SHOW.MPG" fits "*.mpg".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

// These formats make a whole folder of files. UpdateOutputTarget therefore proposes a folder for
// them, and CheckFinish looks for an older project there instead of testing a file name.
bool IsFolderOutputFormat(TSlideshowFormat format)
{
    return format == TSlideshowFormat::DVD || format == TSlideshowFormat::PC ||
           format == TSlideshowFormat::DVDPC || format == TSlideshowFormat::DVDPCVideo;
}

// ---- Page states ----

TSettingsPageState GetSettingsPageState(const TBurnDiskJob &job)
{
    TSettingsPageState state;
    // While "Other Video File" is selected, this gives the video format chosen for it. That is why
    // the next line asks separately whether the list entry itself is selected.
    const TSlideshowFormat format = job.Request().GetSelectedSlideshowFormat();
    state.VideoFileOptions = job.Request().IsOtherVideoFileSelected();
    state.YouTubeSize = format == TSlideshowFormat::YouTube;
    // The viewer's options belong to outputs that carry a PC slideshow, and are left out when the
    // job makes a single video even if the format would have them.
    state.ImageSSOptions = (format == TSlideshowFormat::PC || format == TSlideshowFormat::DVDPC ||
                            format == TSlideshowFormat::DVDPCVideo) &&
                           job.Request().GetMode() != TBurnJobMode::SingleVideo;
    state.PDFOptions = format == TSlideshowFormat::PDF || format == TSlideshowFormat::Images;
    state.PDFDetails = format == TSlideshowFormat::PDF;
    state.TVFormat = !(format == TSlideshowFormat::PC || format == TSlideshowFormat::YouTube ||
                       format == TSlideshowFormat::PDF || format == TSlideshowFormat::Images);
    state.Quality = !(format == TSlideshowFormat::PC || format == TSlideshowFormat::PDF ||
                      format == TSlideshowFormat::Images);
    // The group is worth showing when at least one of its two parts is. A PC slideshow, PDF or
    // image output has neither, while YouTube has quality but no TV format.
    state.DisplayOptions = state.TVFormat || state.Quality;
    // Compares positions in the enumeration, so every format between MPEG1 and WMV9Advanced
    // counts. A format inserted between those two would get the custom size as well.
    state.CustomSize = format >= TSlideshowFormat::MPEG1 && format <= TSlideshowFormat::WMV9Advanced;
    return state;
}

// ---- Services ----

void TWizardServicesHost::ShowUsageTip(int tip, const QString &text, const QString &heading)
{
    // insert() reports false for a number already in the set, so a tip appears once in the life of
    // this services object. It is recorded before the box opens and does not come back while the
    // box is still up.
    if (!FShownTips.insert(tip).second)
        return;
    TMessageRequest request;
    request.Caption = heading;
    request.Text = text;
    request.Type = TMsgDlgType::mtInformation;
    request.Buttons = mbOK;
    (void)AskUser(request);
}

void TWizardServicesHost::ShowHelpTopic(const QString &) {}

void TWizardServicesHost::OpenWebPage(const QString &url)
{
    const QUrl address(url);
    // Other schemes, such as file:, are dropped without a word, because openUrl would pass them to
    // whatever program the desktop has for them.
    if (address.scheme() == QStringLiteral("http") || address.scheme() == QStringLiteral("https"))
        QDesktopServices::openUrl(address);
}

void TWizardServicesHost::EmailDebugFiles() {}

bool TWizardServicesHost::SendMailWithFile(const QString &subject, const QString &file, QString &error)
{
    // The services installed when the mail program ends hear of its failure.
    return vtl::SendMailWithFile(subject, file, error, []() -> TQuestionHost & { return WizardServices(); });
}

TWizardServicesHost &WizardServices()
{
    return InstalledServices ? *InstalledServices : BuiltInServices;
}

void SetWizardServices(TWizardServicesHost *services)
{
    InstalledServices = services;
}

// ---- Navigation and checks ----

TBurnWizardPages::TBurnWizardPages(TBurnDiskJob &job)
    : FJob(job)
{}

// The order matters: the output name takes its extension from the video file format, so that is
// settled first. Changing a format without going through here can leave a name with the old
// extension.
void TBurnWizardPages::FormatChanged()
{
    FJob.Folders().SetOutputChanged(true);
    CheckVideoFileFormat();
    (void)UpdateOutputTarget();
}

void TBurnWizardPages::CheckVideoFileFormat()
{
    TBurnPageChoices &pages = FJob.Request().Pages();
    // A valid choice is kept, so going to another format and back does not lose it. The default is
    // filled in only when nothing usable has been chosen.
    if (pages.Format == TSlideshowFormat::OtherVideoFile && !IsVideoFileFormat(pages.VideoFileFormat))
        pages.VideoFileFormat = TSlideshowFormat::VCDMPEG;
}

TOutputTarget TBurnWizardPages::UpdateOutputTarget()
{
    TBurnPageChoices &pages = FJob.Request().Pages();
    TOutputTarget target;
    const QString output = pages.OutputFile;
    const QString folder = IncludeTrailingSlash(SlideshowOutputFolder(AppSettings().BurnDefaults));
    // The user's own folder and name are kept if the path has an extension. Otherwise the default
    // folder and the slideshow's name are used, and the added ".mpeg" protects a dot in that name:
    // for "Trip 1.5" ReplaceExt later removes ".mpeg" and not ".5".
    const QString base =
        HasExtension(output) ? output : folder + FJob.Request().GetSlideshowName() + QStringLiteral(".mpeg");
    const TBurnJobMode mode = FJob.Request().GetMode();
    // These multishow steps get no proposal: the captions stay empty and OutputFile is not
    // changed.
    if (mode == TBurnJobMode::MultishowVideo || mode == TBurnJobMode::MultishowProject ||
        mode == TBurnJobMode::MultishowCompile)
        return target;
    const TSlideshowFormat format = FJob.Request().GetSelectedSlideshowFormat();
    if (mode == TBurnJobMode::MultishowBurner || IsFolderOutputFormat(format)) {
        target.SaveToCaption = QStringLiteral("Save slideshow to Folder");
        target.LabelCaption = QStringLiteral("Folder:");
        // A folder output does not build on the former entry; it starts from the slideshow's name
        // on every call. The slash goes on last, so that GetUniqueFolderName works on the bare
        // name.
        pages.OutputFile = IncludeTrailingSlash(
            GetUniqueFolderName(folder + FJob.Request().GetSlideshowName(), QStringLiteral("_")));
        return target;
    }
    target.LabelCaption = QStringLiteral("Filename:");
    if (FJob.Request().IsOtherVideoFileSelected()) {
        target.SaveToCaption = QStringLiteral("Save to Video file");
        // A name that already fits the format is kept as entered, even if the file exists, and
        // CheckFinish asks about overwriting. With "/v/show.avi" and an MPEG format the proposal
        // becomes "/v/show.mpeg", passed through GetUniqueFileName so that it avoids a file
        // already there.
        if (!MatchesOutputFileMask(output, format))
            pages.OutputFile =
                GetUniqueFileName(ReplaceExt(base, GetOutputFileExt(format)), QStringLiteral("_"));
    } else if (format == TSlideshowFormat::PDF) {
        target.SaveToCaption = QStringLiteral("Save to Adobe PDF file");
        pages.OutputFile = GetUniqueFileName(ReplaceExt(base, QStringLiteral(".pdf")), QStringLiteral("_"));
    } else if (format == TSlideshowFormat::Images) {
        target.SaveToCaption = QStringLiteral("Save to Images");
        // Any image file name is accepted here, not just ".jpg", so a ".png" the user entered
        // survives a second visit to the page.
        if (!IsImageFile(output))
            pages.OutputFile =
                GetUniqueFileName(ReplaceExt(base, QStringLiteral(".jpg")), QStringLiteral("_"));
    } else {
        target.SaveToCaption = QStringLiteral("Save to Video file");
        pages.OutputFile = GetUniqueFileName(ReplaceExt(base, QStringLiteral(".mpeg")), QStringLiteral("_"));
    }
    return target;
}

bool TBurnWizardPages::Inform(const QString &text)
{
    (void)FJob.Questions().Ask(text, TMsgDlgType::mtInformation, mbOK);
    // Always false, so a check can tell the user and refuse in one statement: return Inform(...).
    return false;
}

bool TBurnWizardPages::Next1()
{
    const TSlideshowFormat format = FJob.Request().Pages().Format;
    if (format == TSlideshowFormat::None)
        return Inform(QStringLiteral("You need to select a Slideshow Format to proceed."));

    // Logged for every format, not only for DVD, so a log from a failed job shows whether the
    // authoring program was found.
    FJob.Log().AddToLog(QStringLiteral("DVDAuthorPath"), QStringLiteral("File Exists (") +
                                                             GetDVDAuthorPath() + QStringLiteral("): ") +
                                                             YesNoText(DVDAuthorAvailable()));

    if (format == TSlideshowFormat::YouTube) {
        const int maxLength = FJob.Request().GetYouTubeLimits().MaxLength;
        // Rounded to whole seconds before comparing, and a show exactly at the limit passes: with
        // 900 seconds allowed, 900.4 becomes 900 and raises no question. The box gives the limit
        // in whole minutes, 900 / 60 = 15.
        const std::int64_t length = Round(FJob.Estimates().GetTotalDisplayTime());
        TWizardServicesHost &services = WizardServices();
        if (maxLength < length && !services.YouTubeLengthWarningOff()) {
            bool dontShow = false;
            TMessageRequest request;
            request.Caption = QStringLiteral("YouTube Video Too Long!");
            request.Text =
                QStringLiteral("Your slideshow is %1 long.  If you have not verified your account on "
                               "YouTube there is a maximum length of %2 minutes.\r\n\r\nAre you sure you "
                               "want to continue?")
                    .arg(FormatDuration(length, TDurationForm::Long))
                    .arg(maxLength / 60);
            request.Type = TMsgDlgType::mtWarning;
            request.Buttons = mbYes | mbNo;
            request.CheckCaption = QStringLiteral("Don't show this message again");
            request.CheckBoxState = &dontShow;
            const int answer = FJob.Questions().AskUser(request);
            // The tick is stored before the answer is looked at, so it also holds when the user
            // decides not to continue.
            if (dontShow)
                services.SetYouTubeLengthWarningOff(true);
            if (answer == mrNo)
                return false;
        }
        // Saving to a file is switched on unless YouTube is already the stored default format; in
        // that case the present choice is left alone.
        if (AppSettings().BurnDefaults.VCDFormat != SlideshowFormatCode(TSlideshowFormat::YouTube))
            FJob.Request().Pages().SaveToFile = true;
    }
    if (format == TSlideshowFormat::PC)
        WizardServices().ShowUsageTip(
            21,
            QStringLiteral("The PC Slideshow format is primarily for creating disks for "
                           "playback on computers.  Most DVD Players CANNOT play disks "
                           "of this type."),
            QStringLiteral("PC Slideshows"));
    else if (format == TSlideshowFormat::OtherVideoFile)
        WizardServices().ShowUsageTip(
            20,
            QStringLiteral("MPEG disks will playback automatically on most computers, "
                           "however many DVD players will NOT be able to playback a "
                           "disk of this type."),
            QStringLiteral("MPEG and Video Disks"));
    return CheckVCDIsoFileExists();
}

// Despite the name, this looks for two programs, vcdimager and cdrdao, that the four Video CD
// formats need. Other formats pass at once. It is the last check of Next1, so its answer decides
// whether the wizard goes on.
bool TBurnWizardPages::CheckVCDIsoFileExists()
{
    switch (FJob.Request().Pages().Format) {
    case TSlideshowFormat::VCD:
    case TSlideshowFormat::XVCD:
    case TSlideshowFormat::SVCD:
    case TSlideshowFormat::XSVCD:
        break;
    default:
        return true;
    }
    const QString routine = QStringLiteral("CheckVCDIsoFileExists");
    bool found = true;
    for (const auto &[name, path] : {std::pair{QStringLiteral("vcdimager"), FindVideoCDImager()},
                                     std::pair{QStringLiteral("cdrdao"), FindCueImageWriter()}}) {
        // The path is logged for a program that was found and the bare name for one that was not.
        // The loop goes on after a miss, so the log covers both programs.
        FJob.Log().AddToLog(routine, QStringLiteral("File: ") + (path.isEmpty() ? name : path));
        found = found && !path.isEmpty();
    }
    if (found)
        return true;
    FJob.Log().AddToLog(routine, QStringLiteral("Error: VCD ISO Not Found"), true);
    (void)FJob.Questions().Ask(QStringLiteral("The video template that is required for creating this format "
                                              "could not be found.  Please reinstall DVD Vantelo"),
                               TMsgDlgType::mtError, mbOK);
    return false;
}

TNextStep TBurnWizardPages::Next2() const
{
    // The e-mail job has no destination page. Every encoder comes with the system's packages, so no
    // format needs a download first.
    return FJob.Request().GetMode() == TBurnJobMode::EmailVideo ? TNextStep::StartJob
                                                                : TNextStep::DestinationPage;
}

int TBurnWizardPages::Previous3() const
{
    return FJob.Request().GetMode() == TBurnJobMode::MultishowBurner ? mrGoBack : 0;
}

int TBurnWizardPages::Previous4() const
{
    // The three steps that UpdateOutputTarget leaves without a proposal answer mrGoBack here;
    // MultishowBurner does so in Previous3. The other modes get 0.
    const TBurnJobMode mode = FJob.Request().GetMode();
    return mode == TBurnJobMode::MultishowVideo || mode == TBurnJobMode::MultishowProject ||
                   mode == TBurnJobMode::MultishowCompile
               ? mrGoBack
               : 0;
}

QString TBurnWizardPages::HelpTopic() const
{
    return FJob.Request().IsSpecialMode() ? QStringLiteral("multishow.htm") : QStringLiteral("index26.htm");
}

// Three answers, not two: true for VCD, false for SVCD and no value for everything else, XVCD and
// XSVCD included. A caller must test for a value before reading it, or it would mix up SVCD with
// formats that are no Video CD at all.
std::optional<bool> EstimatesVideoCDSize(TSlideshowFormat format)
{
    if (format == TSlideshowFormat::VCD)
        return true;
    if (format == TSlideshowFormat::SVCD)
        return false;
    return std::nullopt;
}

bool BurnsInTrackAtOnce(std::int32_t diskBurnMode)
{
    // The unset value is compared whole, before masking. Otherwise only the low byte holds the
    // mode, so a stored value with higher bits set still counts as Track at Once.
    return diskBurnMode == BurnModeUnset || (diskBurnMode & 0xFF) == BurnModeTrackAtOnce;
}

TSessionAtOnceOffer TBurnWizardPages::SuggestSessionAtOnce(bool burnerListEmpty,
                                                           const TStarBurnSettings &stored)
{
    const TSlideshowFormat format = FJob.Request().GetSelectedSlideshowFormat();
    TSessionAtOnceOffer offer;
    // Three things must hold: the last burn failed in Track at Once, the burner list is still
    // empty, and the format is a Video CD. If not, the offer goes back with nothing set and the
    // stored error remains for a later visit.
    if (!stored.LastBurnGaveTAOError || !burnerListEmpty || !IsVideoCDFormat(format))
        return offer;
    // Set before the question, so the stored error is dropped whatever the user answers and the
    // same failed burn is not brought up again.
    offer.ForgetWriteError = true;
    // The question is asked only if the stored mode would burn in Track at Once again; for another
    // mode the error is forgotten silently.
    if (BurnsInTrackAtOnce(stored.DiskBurnMode) &&
        FJob.Questions().Ask(
            QStringLiteral("A write error was encountered when you last burned a disk.  It is recommended "
                           "that you change to the \"Session at Once\" Burn Mode.  Do you want DVD "
                           "Vantelo to make this change for you?"),
            TMsgDlgType::mtInformation, mbYes | mbNo) == mrYes) {
        offer.UseSessionAtOnce = true;
        FJob.Log().AddToLog(QStringLiteral("tab_3Show"), QStringLiteral("Burn mode: Session at Once"));
    }
    return offer;
}

bool TBurnWizardPages::ValidateSelectedDevice()
{
    // This text stands when no DeviceCheck is installed, which counts as no valid burner. An
    // installed check may replace it with its own reason, or empty it when the user has already
    // decided.
    QString message = QStringLiteral("You have not selected a valid disk burner.");
    if (DeviceCheck && DeviceCheck(message))
        return true;
    // The user chose to keep the disc's data: nothing more to tell.
    if (message.isEmpty())
        return false;
    FJob.Log().AddToLog(QStringLiteral("ValidateSelectedDevice"), QStringLiteral("Device Error: ") + message,
                        true);
    (void)FJob.Questions().Ask(message, TMsgDlgType::mtError, mbOK);
    return false;
}

TPreviewLength TBurnWizardPages::PreviewLengthChoice() const
{
    TPreviewLength choice;
    const int stored = AppSettings().TestVideoSettings.PreviewLength;
    // The setting is in seconds and the page works in whole minutes, so 150 gives 150 / 60 = 2.
    // The clamp then brings very small or large settings into the range the page allows.
    choice.Minutes = std::clamp(stored / 60, TPreviewLength::MinMinutes, TPreviewLength::MaxMinutes);
    // Cutting short is suggested only if the stored length, in seconds, is below the show's own
    // length; a 60-second show with 120 stored would lose nothing by it.
    choice.Truncate = AppSettings().TestVideoSettings.TruncatePreview &&
                      float(stored) < FJob.Estimates().GetTotalDisplayTime();
    return choice;
}

// Decides whether the job may start, and true means every check that applies has passed. Questions
// and refusals come before the heavy work, and folders are made only near the end. A refusal
// returns false, mostly after a box, while a missing player raises an exception instead, so the
// caller must expect both. Test runs skip the checks of the burner, the disc size and the output
// path.
bool TBurnWizardPages::CheckFinish(bool preview, const TAskPreviewLength &askPreviewLength)
{
    // Reset on every attempt, because an earlier one may have stopped halfway. A folder confirmed
    // then must not count as confirmed now, as the user may have entered another since.
    FJob.State().LowSpaceWarned = false;
    FJob.State().ShutdownOnCompletion = false;
    FJob.State().PreviewRun = preview;
    FJob.State().ConfirmedOutputFolder.clear();
    const TBurnJobMode mode = FJob.Request().GetMode();
    const TOutputAction action = FJob.Request().GetOutputAction();
    const TSlideshowFormat format = FJob.Request().GetSelectedSlideshowFormat();

    // A test run that makes a new video may show only the first minutes: the user says.
    if (preview && askPreviewLength && !FJob.Folders().HasValidVideoFile() &&
        FJob.Request().CanTruncatePreview()) {
        // Only fills in the question. What the user settles on is not read back here, and a false
        // answer from the callback stops the start.
        TPreviewLength choice = PreviewLengthChoice();
        if (!askPreviewLength(choice))
            return false;
    }

    // Left out for MultishowBurner, as are the disc size question and the output space check
    // further down.
    if (mode != TBurnJobMode::MultishowBurner &&
        !FJob.Estimates().AddDiskSpaceCheckToLog(FJob.Estimates().GetMaxProjectSpaceRequired()))
        return false;
    if (IsBurnAction(action) && !preview && !ValidateSelectedDevice())
        return false;
    // A video disc that starts by itself carries the player: it must be there before the render (a
    // "Test..." run burns nothing and needs none).
    if (action == TOutputAction::BurnVideo && !preview && FJob.Request().GetAddAutoRun()) {
        const QString viewer = FJob.Host().GetViewerExePath();
        if (!QFileInfo(viewer).isFile())
            throw Exception(QStringLiteral("Unable to locate: ") + viewer);
    }

    // A DVD or Video CD that no disc holds is made only when the user says so, burnt or kept in a folder.
    const bool discVideo = IsDVDPCFormat(format) || format == TSlideshowFormat::DVD ||
                           (format >= TSlideshowFormat::VCD && format <= TSlideshowFormat::XSVCD);
    // The cheap tests come first and the question last, so nobody is asked unless the estimate
    // really is too large. Any answer but Yes stops the start, closing the box included.
    if (!preview && discVideo && mode != TBurnJobMode::MultishowBurner &&
        mode != TBurnJobMode::MultishowCompile && FJob.Estimates().OutputTooLargeForDisc() &&
        FJob.Questions().Ask(
            QStringLiteral("Your slideshow is estimated at %1, more than one disc holds.\r\n\r\nAre "
                           "you sure you want to continue?")
                .arg(FJob.Estimates().FormatOutputSize(FJob.Estimates().EstimateOutputSizeKB())),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return false;

    // The e-mail video is the job's own work file: its name follows the codec chosen for it.
    if (mode == TBurnJobMode::EmailVideo && !MatchesOutputFileMask(FJob.Request().GetOutputPath(), format)) {
        // Remembered now, because setting the new path makes GetOutputPath answer with that one,
        // and the old file could no longer be found for deletion.
        const QString old = FJob.Request().GetOutputPath();
        FJob.Request().SetCallerOutputPath(
            FJob.Folders().GenerateKVTTempFile(FJob.Request().GetSlideshowName() + GetOutputFileExt(format)));
        // Only a file the job made itself is deleted. A path of the user's own stays on disk even
        // though the job no longer writes to it.
        if (FJob.Folders().IsJobWorkFile(old))
            (void)DeleteFileIfExists(old);
    }

    if (IsSaveAction(action) && !preview) {
        const QString output = FJob.Request().GetOutputPath();
        // A name of blanks only counts as none.
        if (output.trimmed().isEmpty())
            return Inform(QStringLiteral(
                "You have specified the option to output to a file or folder, but have not specified one."));
        // Refused before anything is made: DVD authoring writes the names into XML, which cannot hold
        // them, and the whole show would be rendered first.
        if (std::any_of(output.cbegin(), output.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; })) {
            // The box shows a copy with "?" for each control character, so a line break in the
            // name cannot break up the message. The name itself is not altered; the user has to
            // choose another.
            QString shown = output;
            for (QChar &c : shown)
                if (c.category() == QChar::Other_Control)
                    c = u'?';
            return Inform(
                QStringLiteral("The output name %1 holds a control character (such as a line break, "
                               "shown as \"?\"), which slideshow files cannot be written under. "
                               "Please choose a name without one.")
                    .arg(shown));
        }
        // MultishowBurner saves into a folder whatever the format, which matches the proposal
        // UpdateOutputTarget makes for it.
        const bool toFolder = IsFolderOutputFormat(format) || mode == TBurnJobMode::MultishowBurner;
        if (!toFolder) {
            if (!MatchesOutputFileMask(output, format) || output.endsWith(u'/'))
                return Inform(
                    QStringLiteral("You have not specified a valid filename for the %1 file you are "
                                   "trying to create")
                        .arg(GetOutputFileExt(format).toUpper()));
            // Told now, not after the whole show has been rendered: a folder in the file's place, or a
            // file that may not be written. Pictures go into a new folder of their own instead.
            QString refused;
            if (action != TOutputAction::SaveImages && !FileTakesWrites(output, refused)) {
                const QFileInfo file(output);
                FJob.Log().AddToLog(
                    QStringLiteral("CheckFinish"),
                    QStringLiteral("Output file cannot be written: %1 (%2)").arg(output, refused), true);
                return Inform(OutputRefusedText(file.fileName(), file.absolutePath(), refused));
            }
            // The job's own work file (the e-mail video, made empty when its name was taken) is no
            // file of the user's.
            if (QFileInfo::exists(output) && !FJob.Folders().IsJobWorkFile(output) &&
                FJob.Questions().Ask(
                    QStringLiteral("A file already exists by the filename:\r\n\r\n%1\r\n\r\nAre you sure "
                                   "you want to overwrite it?")
                        .arg(output),
                    TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
                return false;
        } else {
            const QString folder = IncludeTrailingSlash(output);
            // An older project is known by the player, under its name with or without ".exe", or
            // by a VIDEO_TS folder. A folder that holds only other files raises no question.
            const bool project = QFileInfo::exists(folder + QStringLiteral("VanteloViewer.exe")) ||
                                 QFileInfo::exists(folder + QStringLiteral("VanteloViewer")) ||
                                 QFileInfo(folder + QStringLiteral("VIDEO_TS")).isDir();
            if (project &&
                FJob.Questions().Ask(
                    QStringLiteral("A project already exists in the folder:\r\n\r\n%1\r\n\r\nAre you sure "
                                   "you want to overwrite it?")
                        .arg(output),
                    TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
                return false;
            // Reached after a Yes and also when no project was found. The path is stored as the
            // user gave it, without the slash added above.
            FJob.State().ConfirmedOutputFolder = output;
        }
        // Asked before any folder is made, so a refusal for lack of space leaves nothing behind on
        // the disk.
        if (mode != TBurnJobMode::MultishowBurner && !FJob.Estimates().CheckOutputDiskSpace(output))
            return false;
        // The target folder must exist or be made before the job starts.
        QStringList folders;
        if (toFolder)
            folders << output;
        // The parent is checked as well as the folder. The slash has to go first: for "/out/show/"
        // absolutePath() would answer "/out/show" again, and for "/out/show" it gives "/out". For
        // a file such as "/out/show.mpeg" this is the only folder in the list.
        folders << QFileInfo(toFolder ? ExcludeTrailingSlash(output) : output).absolutePath();
        for (const QString &needed : folders) {
            QString reason;
            if (!MakeFolderWithReason(needed, reason))
                return Inform(
                    QStringLiteral("An error was encountered creating the output folder, %1.").arg(needed) +
                    (reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason));
            // Told now, not after the whole show has been rendered.
            if (!FolderTakesFiles(needed, reason)) {
                FJob.Log().AddToLog(
                    QStringLiteral("CheckFinish"),
                    QStringLiteral("Output folder cannot be written: %1 (%2)").arg(needed, reason), true);
                return Inform(OutputRefusedText(toFolder ? QString() : QFileInfo(output).fileName(),
                                                ExcludeTrailingSlash(needed), reason));
            }
        }
    }

    // Kept in a member rather than a local variable, so the hourglass outlasts this call. It is
    // created after the last question, when no more boxes of this check can appear under it.
    FJobHourglass = CreateHourglass();
    for (int i = 0; i < 3; ++i)
        FJob.Log().AddToLog(QStringLiteral("-"), QString());
    FJob.Log().WriteSlideshowLogLine(QString(68, u'*'));
    FJob.Log().WriteSlideshowLogLine(QString());
    FJob.Log().WriteSlideshowLogLine(preview ? QStringLiteral("COMMENCING PREVIEW CREATION")
                                             : QStringLiteral("COMMENCING SLIDESHOW CREATION"));
    return true;
}

// ---- Endings of the special modes ----

int MultishowStepResult(TBurnDiskJob &job, const TCreationResult &result)
{
    const TOutputAction action = job.Request().GetOutputAction();
    const QString output = job.Request().GetOutputPath();
    // Only these two actions promise a file at the output path, so only they are tested for one. A
    // missing file sends the user back even when the job reported no error.
    if ((action == TOutputAction::SaveVideo || action == TOutputAction::SaveVideoPC) &&
        !QFileInfo::exists(output)) {
        job.Log().AddToLog(QStringLiteral("Finish"), QStringLiteral("Error: No video file created"), true);
        (void)job.Questions().Ask(
            QStringLiteral("An error was encountered while building your slideshow.  Not found: ") + output,
            TMsgDlgType::mtError, mbOK);
        return mrGoBack;
    }
    return result.CreationError.isEmpty() ? mrOk : mrGoBack;
}

void SendEmailVideo(TBurnDiskJob &job)
{
    const QString routine = QStringLiteral("CreateSS");
    const QString file = job.Request().GetOutputPath();
    const QFileInfo info(file);
    // A missing file counts as 0 bytes, so the size is logged in either case and the log shows
    // what was found before the error below.
    const qint64 size = info.exists() ? info.size() : 0;
    job.Log().AddToLog(
        routine, QStringLiteral("Email FileSize(%1): %2").arg(file).arg(double(size) / 1048576.0, 0, 'f', 3));
    if (!info.isFile()) {
        job.Log().AddToLog(routine, QStringLiteral("Error: No video file to send"), true);
        (void)job.Questions().Ask(
            QStringLiteral("An error was encountered while creating your slideshow file for e-mailing."),
            TMsgDlgType::mtError, mbOK);
        return;
    }
    // A video that is not sent goes when the wizard closes.
    job.Folders().KeepMailedFile(file);
    const QString sizeText = QStringLiteral("%1 MB").arg(double(size) / 1048576.0, 0, 'f', 2);
    // The limit is 10 x 1048576 = 10485760 bytes: exactly 10 MB may still be sent, one byte more
    // may not. The file was handed to KeepMailedFile before this test, so that call covers a video
    // too large to send as well.
    if (size > 10485760) {
        job.Log().AddToLog(routine, QStringLiteral("Video too large to send"));
        (void)job.Questions().Ask(
            QStringLiteral("The created slideshow file is %1.  This is too large to send by e-mail.\r\n\r\n"
                           "We recommend you upload your slideshow to YouTube (see the Help file for "
                           "details) and email the link.  Alternatively you can shorten the slideshow "
                           "display time.")
                .arg(sizeText),
            TMsgDlgType::mtError, mbOK);
        return;
    }
    // From 3 x 1048576 = 3145728 bytes, 3 MB, up to the limit above the user is asked first. Any
    // answer but Yes ends the sending without an error.
    if (size >= 3145728 &&
        job.Questions().Ask(
            QStringLiteral(
                "The slideshow is %1, which will take a long time to send via e-mail.  Are you sure "
                "you want to continue?")
                .arg(sizeText),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    job.Log().AddToLog(routine, QStringLiteral("E-mailing file..."));
    QString error;
    // The mail program reads the video whenever it likes: it goes to a folder that outlives the wizard.
    const QString kept = KeepForMailProgram(info.absoluteFilePath(), error);
    // An empty path means the copy could not be kept, and error then holds the reason. Mailing the
    // work file instead is no way out, since it does not outlive the wizard.
    if (kept.isEmpty()) {
        job.Log().AddToLog(routine, QStringLiteral("Mail error: ") + error, true);
        (void)job.Questions().Ask(MailErrorText(error), TMsgDlgType::mtError, mbOK);
        return;
    }
    job.Log().AddToLog(routine, QStringLiteral("Kept for the mail program: ") + kept);
    // The disc label serves as the subject. If sending fails, the kept copy is not removed, and
    // the box adds where it lies so the user can attach it by hand.
    if (!WizardServices().SendMailWithFile(job.Request().GetDiscLabel(), kept, error)) {
        job.Log().AddToLog(routine, QStringLiteral("Mail error: ") + error, true);
        (void)job.Questions().Ask(MailErrorText(error) + QStringLiteral("\r\n\r\n") + KeptVideoText(kept),
                                  TMsgDlgType::mtError, mbOK);
    }
}

TVtlViewerSettings GetViewerSettings(const TBurnDiskJob &job)
{
    const TBurnPageChoices &pages = job.Request().Pages();
    // Starts as a copy of the program-wide viewer defaults and then overrides single values, so a
    // setting not named below reaches the viewer as the user stored it.
    TVtlViewerSettings viewer = AppSettings().ViewerDefaults;
    // Three states: 0 plays once, 1 loops but asks first, 2 loops without asking. The project
    // decides whether to loop at all, and the advanced option only chooses between 1 and 2.
    if (!job.Request().GetProject().LoopSlideshow)
        viewer.SlideshowLooping = 0;
    else
        viewer.SlideshowLooping = AppSettings().AdvancedOptions.ConfirmPCSlideshowLooping ? 1 : 2;
    viewer.SlideshowManualAdvanced = pages.ImageSSManualAdvance;
    viewer.SlideshowNavigationToolbar = pages.ImageSSNavToolbar;
    viewer.MotionEffectMaxZoom = AppSettings().MotionEffectZoomInLevel;
    viewer.VideoDisplaySize = AppSettings().VideoDisplaySize;
    viewer.AccurateSlideshowTiming = AppSettings().AccuratePreviewTiming;
    viewer.HighQualitySlideshow = AppSettings().AdvancedOptions.SlideshowPreviewQuality == 2;
    return viewer;
}

// ---- PC slideshow options ----

TPCSlideshowOptionValues ReadPCSlideshowOptions(const TBurnDiskJob &job)
{
    // The values come from three places: title page size, shrinking and the toolbar from this
    // job's pages, looping from its project, and the rest from the program-wide settings.
    const TBurnPageChoices &pages = job.Request().Pages();
    TPCSlideshowOptionValues values;
    values.TitlePageSize = pages.TitlePageSize;
    values.ShrinkLargeImages = pages.ShrinkLargeImages;
    values.PrintButton = AppSettings().ViewerDefaults.AddPrintingButton;
    values.ChapterButtons = AppSettings().ViewerDefaults.AddDVDChapterButtons;
    // Chapter buttons sit on the navigation toolbar, so the option can be changed only while the
    // toolbar is chosen. Its stored value is read all the same.
    values.ChapterButtonsEnabled = pages.ImageSSNavToolbar;
    values.EmailAddress = AppSettings().ViewerDefaults.ButtonSendEmailTo;
    // There is no stored switch for this button: an address means it is on. The web button works
    // the same way.
    values.EmailButton = !values.EmailAddress.isEmpty();
    values.WebAddress = AppSettings().ViewerDefaults.ButtonWebPageTo;
    values.WebButton = !values.WebAddress.isEmpty();
    values.PromptBeforeLooping = AppSettings().AdvancedOptions.ConfirmPCSlideshowLooping;
    values.PromptBeforeLoopingEnabled = job.Request().GetProject().LoopSlideshow;
    values.RandomPlayOrder = AppSettings().ViewerDefaults.RandomPlayOrder;
    return values;
}

void ApplyPCSlideshowOptions(TBurnDiskJob &job, const TPCSlideshowOptionValues &values)
{
    // Only the title page size and the shrinking of images are written back to the job here; the
    // button, address and looping values are not stored by this function.
    TBurnPageChoices &pages = job.Request().Pages();
    pages.TitlePageSize = values.TitlePageSize;
    pages.ShrinkLargeImages = values.ShrinkLargeImages;
    // Both stored values affect what is made, so the output is marked as changed and the totals
    // are worked out again, after the new values are in place.
    job.Folders().SetOutputChanged(true);
    job.Estimates().CalculateTotals(-1);
}

} // namespace vtl
