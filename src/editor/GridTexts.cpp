/*
 * Produces what the frame grid displays for a frame: cell captions and lines, the hint, the
 * details columns, the crop description, the icon name and the chapter mark. Functions that take
 * the session collect times, effects and rectangles from its records, then hand plain values to
 * helpers such as FormatDisplayTimeText, GetThumbCellTexts and GetCropFormat, which do the wording
 * or judging without it. Crop descriptions are kept in a shared cache under the frame's file name.
 * The display mode decides which texts are gathered at all, so a change to a mode usually touches
 * both the gathering and the wording.
 */
#include "editor/GridTexts.h"

#include <QFileInfo>
#include <QPainter>

#include "editor/DetailsColumns.h"
#include "editor/FrameCaptions.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "model/ProjectCaches.h"
#include "model/ProjectTypes.h"
#include "output/MediaFacts.h"
#include "platform/Graphics.h"
#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "utility/Rounding.h"
#include "utility/StoredCodes.h"

namespace vtl {

namespace {

// One decimal, trailing zeros and a trailing point dropped.
QString OneDecimal(double seconds)
{
    // QString::number writes a point in every locale, so the test below holds. Cutting just \".0\"
    // keeps other zeros: 10.0 gives 10 and 2.5 stays 2.5.
    QString text = QString::number(seconds, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

QString MinSec(double seconds)
{
    // Rounded before it is split into minutes and seconds, so 59.6 counts as 60 seconds.
    return TSessionDetails::FormatMinSec(static_cast<int>(Round(seconds)));
}

} // namespace

QString FormatDisplayTimeText(double seconds, bool isDefault, bool longForm)
{
    // Written as a negation so that NaN gives an empty text too, like zero and negative times.
    if (!(seconds > 0))
        return QString();
    const QString number = OneDecimal(seconds);
    QString text = number;
    // Singular or plural follows the rounded text, not the value: 1.04 and 0.96 both read \"1
    // second\".
    if (longForm)
        text += number == QLatin1String("1") ? QStringLiteral(" second") : QStringLiteral(" seconds");
    else
        text += QStringLiteral(" sec");
    // A default of 5 reads \"5 seconds (default)\" in the long form and \"5 sec *\" in the short
    // one.
    if (isDefault)
        text += longForm ? QStringLiteral(" (default)") : QStringLiteral(" *");
    return text;
}

QString GetDisplayTimeText(TMainSession &session, int index, const QString &fileName, bool longForm,
                           bool ownOnly)
{
    const bool video = IsSupportedVideoFile(fileName);
    // A clip's length is read off the window's thread (its file may sit on a mount that does not
    // answer): the grid shows it once it is known (the start times repaint it then).
    double seconds = video ? MediaFacts().VideoLength(fileName).value_or(0.0f)
                           : session.FrameRecords().GetDisplayTime(session.GetFrameKeyFor(index, fileName));
    bool isDefault = false;
    // The project's delay stands in for an image without a time of its own, unless the caller
    // wants own times. A clip is left out: while its length is unknown the text stays empty
    // instead of showing a delay that does not apply to it.
    if (!ownOnly && !video && !(seconds > 0)) {
        seconds = session.Project().DefaultDelay;
        isDefault = true;
    }
    return FormatDisplayTimeText(seconds, isDefault, longForm);
}

QString GetFrameCellHint(TMainSession &session, int index)
{
    if (index < 0 || index >= session.GetFrameCount())
        return QString();
    const QString file = session.GetFrameFilename(index);
    // The file name is joined on after arg() has run, so a name that contains \"%1\" is shown as
    // it is.
    return QStringLiteral("Frame %1:").arg(index + 1) + QLatin1Char('\n') + file + QLatin1Char('\n') +
           QStringLiteral("Starts at ") +
           MinSec(session.StartTimes().GetFrameStartTime(index, TStartTimeKind::FullyShown, true)) +
           QLatin1Char('\n') + QStringLiteral("Displays for ") +
           GetDisplayTimeText(session, index, file, true, false);
}

TCellTexts GetThumbCellTexts(int mode, int index, const QString &caption, const QString &time,
                             double startSeconds, bool showFilenamesInGrid)
{
    TCellTexts t;
    const QString name = caption;
    const QString frameName = QStringLiteral("Frame ") + QString::number(index + 1);
    t.Caption = showFilenamesInGrid ? caption : frameName;
    // Thumbnails mode has no room for a start time; ThumbgridShowFilename passes 0 there and it is
    // not formatted.
    const QString starts =
        mode == gdmThumbnails ? QString() : QStringLiteral("Starts at ") + MinSec(startSeconds);
    switch (mode) {
    case gdmSmallThumbnails:
    case gdmBigThumbnails:
        t.Line1 = time;
        t.Line2 = starts;
        break;
    case gdmThumbnails:
        // With a time of 5 seconds the third frame reads \"Frame 3  (5 sec)\". Without a time
        // there are no empty brackets.
        if (!time.isEmpty())
            t.Caption += QStringLiteral("  (") + time + QStringLiteral(")");
        break;
    case gdmFilmStrip:
        // The film strip shows number and name together, so the file name setting has no effect
        // here.
        t.Caption = frameName;
        t.Line1 = name;
        t.Line2 = time;
        // The comma goes in when there is a time before it: \"5 sec, Starts at\" and the start, or
        // the start alone.
        if (!t.Line2.isEmpty() && !starts.isEmpty())
            t.Line2 += QStringLiteral(", ");
        t.Line2 += starts;
        break;
    default:
        break;
    }
    return t;
}

void ThumbgridShowFilename(TMainSession &session, int mode, int index, const QString &fileName,
                           QString &caption, QString &line1, QString &line2)
{
    // These modes draw no cell texts of this kind, so the caller's strings stay unchanged.
    if (mode == gdmFileNames || mode == gdmDetails)
        return;
    // Small thumbnails show the default time, marked with a star. The other modes show a time if
    // the frame has its own.
    const QString time = GetDisplayTimeText(session, index, fileName, false, mode != gdmSmallThumbnails);
    const double start =
        mode == gdmThumbnails
            ? 0
            : session.StartTimes().GetFrameStartTime(index, TStartTimeKind::FullyShown, true);
    const TCellTexts t =
        GetThumbCellTexts(mode, index, caption, time, start, AppSettings().ShowFilenamesInGrid);
    // caption is input and output: it comes in as the name and leaves as the finished text.
    // Passing a result in again would, in thumbnails mode with file names shown, add the time
    // twice.
    caption = t.Caption;
    line1 = t.Line1;
    line2 = t.Line2;
}

namespace {

QString TransitionColumnText(TMainSession &session, int index, const QString &fileName)
{
    // The first frame has no frame to change from, so the project's fade setting decides the text
    // and its own transition is not looked up.
    if (index == 0) {
        return FadesIn(session.Project().GetSlideshowFade()) ? QStringLiteral("Fade In")
                                                             : QStringLiteral("None");
    }
    // Tested before the records, so a transition stored for a frame after a clip is not displayed.
    if (session.IsPreviousFrameVideo(index))
        return QStringLiteral("None (Follows Video)");
    TVtlFrameRecords &records = session.FrameRecords();
    const QString key = session.GetFrameKeyFor(index, fileName);
    const int transition = records.GetTransitionEffect(key);
    QString name = GetTransitionName(transition);
    const int time = records.GetTransitionTime(key);
    // Effect -2 is named without a duration, as is a time of 0 or less. A time of 3 adds \" for 3
    // Sec.\" to the name.
    if (transition != -2 && time > 0)
        name = QStringLiteral("%1 for %2 Sec.").arg(name).arg(time);
    return name;
}

QString ColumnText(TMainSession &session, int kind, int width, int index, const QString &fileName,
                   bool hideExtensions)
{
    const bool video = IsSupportedVideoFile(fileName);
    // The kind is the id parsed from a layout entry, so renumbering a case changes what existing
    // entries show. An unknown id gives an empty text.
    switch (kind) {
    case 0:
        return QString::number(index + 1);
    case 1: {
        const QFileInfo info(fileName);
        // completeBaseName drops the last extension alone: \"a.b.jpg\" becomes \"a.b\".
        return hideExtensions ? info.completeBaseName() : info.fileName();
    }
    case 2:
        return MinSec(session.StartTimes().GetFrameStartTime(index, TStartTimeKind::FullyShown, true));
    case 3:
        return GetDisplayTimeText(session, index, fileName, false, false);
    case 4:
        return video ? QString()
                     : GetMotionEffectName(
                           session.FrameRecords().GetEffectID(session.GetFrameKeyFor(index, fileName)));
    case 5:
        return video ? QString() : TransitionColumnText(session, index, fileName);
    case 6:
        return GetCropRatioText(session, fileName, true);
    case 7:
        // The caption the show puts on the frame: none while its caption type is None.
        return video ? QString() : GetFrameCaption(session, index, fileName);
    case 8: {
        const TDateTime date = GetFrameFileDate(fileName);
        if (!(date > 0))
            return QString();
        const TFormatSettings fs = UserFormatSettings();
        // The time of day needs a column wider than 120; at exactly 120 the date stands alone.
        const QString format =
            width > 120 ? fs.ShortDateFormat + QLatin1Char(' ') + fs.ShortTimeFormat : fs.ShortDateFormat;
        return FormatDateTime(format, date, fs);
    }
    case 9:
        return QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    case 10:
        // The end of the frame: a start at 10 seconds and a display time of 5 give 15.
        return MinSec(session.StartTimes().GetFrameStartTime(index, TStartTimeKind::FullyShown, true) +
                      session.StartTimes().GetFrameDisplayTimeAt(index, false, true));
    default:
        return QString();
    }
}

} // namespace

TArrayTextFields ThumbGridGetTextFields(TMainSession &session, int index, const QString &fileName,
                                        QStringList &columnLayout, bool hideExtensions)
{
    // The caller's list is filled in when empty, so it then holds the layout these fields belong
    // to and later calls reuse it.
    if (columnLayout.isEmpty())
        columnLayout = BuildDetailsColumnList();
    TArrayTextFields fields;
    for (const QString &entry : columnLayout) {
        TTextFieldRecord field;
        TDetailsColumnEntry column;
        // An entry that cannot be parsed still yields an empty field, which keeps field positions
        // in step with the layout's entries.
        if (ParseDetailsColumn(entry, column)) {
            try {
                // The heading row takes its texts from the column ids; index and file name are not
                // used to look up a frame.
                field.Text = index == HeadingRowIndex ? GetDetailsColumnCaption(column.Id)
                                                      : ColumnText(session, column.Id, column.Width, index,
                                                                   fileName, hideExtensions);
                field.Width = column.Width;
            } catch (const std::exception &) {
                // A failure in one column blanks that field and the remaining columns are still
                // filled.
                field = TTextFieldRecord();
            }
        }
        fields.push_back(field);
    }
    return fields;
}

TFrameCrop GetCropFormat(const TFrameCropGeometry &frame)
{
    // The burn defaults give the TV standard to start from; a range below replaces it when it
    // names one.
    TFrameCrop crop{.Format = TCropFormat::NotCropped, .Ntsc = !BurnDefaultsArePAL()};
    const auto isEmpty = [](const TRect &r) { return r.Right - r.Left <= 0 || r.Bottom - r.Top <= 0; };
    TRect judged;
    // For a custom effect the start rectangle is judged first, then the end rectangle. Other
    // effects, or a custom one with both empty, use the display rectangle. With none of them the
    // frame counts as not cropped.
    const bool custom = frame.MotionEffect == TMotionEffectId::Custom;
    if (custom && !isEmpty(frame.StartRect))
        judged = frame.StartRect;
    else if (custom && !isEmpty(frame.EndRect))
        judged = frame.EndRect;
    else if (!isEmpty(frame.DisplayRect))
        judged = frame.DisplayRect;
    else
        return crop;
    if (frame.PictureWidth <= 0 || frame.PictureHeight <= 0)
        return crop;
    // Rectangles are in thousandths of the picture's sides, so the picture's size is needed for
    // the true shape. A rectangle of 1000 by 750 on a 4000 by 3000 picture gives 4000 by 2250, a
    // ratio of about 1.778, which is widescreen.
    const double w = double(judged.Right - judged.Left) * frame.PictureWidth / 1000.0;
    const double h = double(judged.Bottom - judged.Top) * frame.PictureHeight / 1000.0;
    if (!(h > 0))
        return crop;
    const double r = w / h;
    // Each interval is open below and closed above; the first that holds R decides.
    struct TCropRange
    {
        double Low, High;
        TCropFormat Format;
        int Ntsc; // -1 unchanged, 0 PAL, 1 NTSC
    };
    using enum TCropFormat;
    // Neighbouring ranges share an edge: 1.48 is VCD, and just above it begins DVD. 1.5 means DVD
    // in NTSC and 1.25 DVD in PAL. Gaps are left between the groups, so 1.6 matches nothing and
    // stays not cropped.
    static constexpr TCropRange ranges[] = {
        {1.75, 1.79, WidescreenDVD, -1}, {1.48, 1.53, DVD, 1},   {1.44, 1.48, VCD, 1},
        {1.31, 1.36, SVCD, -1},          {1.235, 1.275, DVD, 0}, {1.2, 1.235, VCD, 0},
    };
    for (const TCropRange &range : ranges) {
        if (r > range.Low && r <= range.High) {
            crop.Format = range.Format;
            if (range.Ntsc >= 0)
                crop.Ntsc = range.Ntsc == 1;
            break;
        }
    }
    return crop;
}

QString GetCropFormatText(TCropFormat format, bool ntsc)
{
    switch (format) {
    case TCropFormat::NotCropped:
        return QStringLiteral("Not Cropped");
    case TCropFormat::SVCD:
        return QStringLiteral("Cropped for SVCD/Screen");
    case TCropFormat::WidescreenDVD:
        return QStringLiteral("Cropped for Widescreen DVD");
    // VCD and DVD are the formats whose text names the TV standard; for the others ntsc is
    // ignored.
    case TCropFormat::VCD:
    case TCropFormat::DVD:
        return QStringLiteral("Cropped for %1 (%2)")
            .arg(format == TCropFormat::VCD ? QStringLiteral("VCD") : QStringLiteral("DVD"),
                 ntsc ? QStringLiteral("NTSC") : QStringLiteral("PAL"));
    }
    // Reached for a value outside the enumerators. With no default label, a compiler can warn when
    // a new format lacks a case.
    return QStringLiteral("Unknown");
}

QString GetCropRatioText(TMainSession &session, const QString &fileName, bool useCache)
{
    // The text depends on the frame's rectangles but is cached under the file name alone. After
    // they change, a call with useCache off works it out again and replaces the entry.
    if (useCache) {
        const QString cached = FileInformationCache().GetCropRatio(fileName);
        if (!cached.isEmpty())
            return cached;
    }
    QString picture = fileName;
    // A title page is judged by its source picture. With no picture, or another title page as the
    // source, there is no ratio to judge; that answer is cached too.
    if (HasTitlePageExt(fileName)) {
        picture = TMainSession::GetFrameSourceImage(fileName);
        if (picture.isEmpty() || HasTitlePageExt(picture)) {
            FileInformationCache().SetCropRatio(fileName, QStringLiteral("N/A"));
            return QStringLiteral("N/A");
        }
    }
    try {
        TIEFunctions functions;
        TImageProperties props;
        // This result is not cached, so a picture that cannot be read now is tried again on the
        // next call.
        if (!functions.GetImageProperties(picture, props) || props.Height <= 0 || props.Width <= 0)
            return QStringLiteral("Unknown");
        // The rectangles and the effect belong to the frame and are looked up by its own name,
        // even when the size came from a title page's source picture.
        TVtlFrameRecords &records = session.FrameRecords();
        const TFrameMotionEffect effect = records.GetMotionEffect(fileName);
        const TFrameCrop crop = GetCropFormat({.PictureWidth = props.Width,
                                               .PictureHeight = props.Height,
                                               .MotionEffect = effect.GetEffectID(),
                                               .StartRect = records.GetEffectStartRect(fileName),
                                               .EndRect = records.GetEffectEndRect(fileName),
                                               .DisplayRect = records.GetDisplayRect(fileName)});
        const QString text = GetCropFormatText(crop.Format, crop.Ntsc);
        FileInformationCache().SetCropRatio(fileName, text);
        return text;
    } catch (const std::exception &) {
        return QStringLiteral("Unknown");
    }
}

QString FrameKindIconName(const QString &fileName)
{
    switch (GetFrameFileType(fileName, true)) {
    case TFrameKind::Video:
        return QStringLiteral("VtlVideo.ico");
    case TFrameKind::PhotoPage:
        return QStringLiteral("VtlTxImg.ico");
    case TFrameKind::TitlePage:
        return QStringLiteral("VtlTitle.ico");
    // Images share the return below with any value the switch does not name.
    case TFrameKind::Image:
        break;
    }
    return QStringLiteral("VtlImage.ico");
}

void DrawChapterMark(QPainter &canvas, const QRect &rect, int mode, const QColor &windowColor)
{
    if (mode == gdmFileNames)
        return;
    canvas.save();
    // Film strip and details get a dotted line along the top edge. In opaque mode Qt paints the
    // gaps between the dots in the background colour, so it has to match what lies behind the row.
    if (mode == gdmFilmStrip || mode == gdmDetails) {
        QPen pen(Qt::red, 1, Qt::DotLine);
        pen.setBrush(Qt::red);
        canvas.setPen(pen);
        canvas.setBackground(mode == gdmFilmStrip ? QColor(Qt::black) : windowColor);
        canvas.setBackgroundMode(Qt::OpaqueMode);
        canvas.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    } else {
        canvas.setPen(QPen(ColorToQColor(3103226), 1, Qt::SolidLine));
        const int x = rect.left();
        // The other modes get a vertical mark on the left edge, drawn from both ends towards the
        // middle and leaving a quarter of the height free above and below. With top 0 and height
        // 100 it starts at 25 and 75.
        const int quarter = static_cast<int>(Trunc(rect.height() * 0.25));
        int y1 = rect.top() + quarter;
        int y2 = rect.top() + rect.height() - quarter;
        // Three single points at each end: 25, 27, 29 and 75, 73, 71. The test y1 < y2 stops the
        // ends from crossing in a low cell: height 10 gets points at 2, 8, 4 and 6 and nothing
        // more.
        for (int i = 0; i < 3 && y1 < y2; ++i) {
            canvas.drawPoint(x, y1);
            canvas.drawPoint(x, y2);
            y1 += 2;
            y2 -= 2;
        }
        // Two short dashes at each end follow, 31 to 32 and 34 to 35 from above, 69 to 68 and 66
        // to 65 from below.
        for (int i = 0; i < 2 && y1 < y2; ++i) {
            canvas.drawLine(x, y1, x, y1 + 1);
            canvas.drawLine(x, y2, x, y2 - 1);
            y1 += 3;
            y2 -= 3;
        }
        // What remains in the middle becomes one solid line, from 37 to 64 in the example.
        if (y1 < y2)
            canvas.drawLine(x, y1, x, y2 + 1);
    }
    // Gives the caller back its pen and background settings. An early return added after save()
    // would have to restore them as well.
    canvas.restore();
}

} // namespace vtl
