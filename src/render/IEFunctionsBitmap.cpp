// The image operations that change pictures: resizing and cropping, turning and flipping (losslessly for
// JPEG files where the picture allows it), borders, frames, thumbnails and stamps; and the headless
// helpers of the image view and the save dialog.
#include "platform/Dialogs.h"
#include "platform/ImageProc.h"
#include "render/FitGeometry.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/Gradient.h"
#include "utility/ImageRoutine.h"
#include "utility/Routine.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vtl {

namespace {

// Draws src repeatedly from dest's top-left corner across and down dest, clipped to dest.
void TileInto(QPainter &p, const QImage &src, const QRect &dest)
{
    // A tile without width or height would make the loops below step by zero and never end, so it
    // is turned away here together with an empty dest.
    if (src.isNull() || src.width() < 1 || src.height() < 1 || dest.isEmpty())
        return;
    // The clip is set on the caller's painter, so its state is saved first and put back at the
    // end; otherwise later drawing would stay confined to dest.
    p.save();
    p.setClipRect(dest);
    // QRect's bottom() and right() are the last pixels inside, hence <=. With dest 100 wide from 0
    // and a tile 40 wide, tiles start at 0, 40 and 80, and the clip cuts the third at 100.
    for (int y = dest.top(); y <= dest.bottom(); y += src.height())
        for (int x = dest.left(); x <= dest.right(); x += src.width())
            p.drawImage(x, y, src);
    p.restore();
}

// Both the measuring and the drawing of a text stamp use this font, so the box and the letters
// agree. Qt refuses point sizes below 1, hence the lower bound.
QFont StampFont(const TStampOptions &Stamp)
{
    QFont font(Stamp.FontName);
    font.setPointSize(std::max(1, Stamp.FontSize));
    font.setBold(Stamp.FontStyle.testFlag(TFontStyle::fsBold));
    font.setItalic(Stamp.FontStyle.testFlag(TFontStyle::fsItalic));
    font.setUnderline(Stamp.FontStyle.testFlag(TFontStyle::fsUnderline));
    return font;
}

// The work file of a lossless turn: removed on failure; the photo itself is never touched here.
class TWorkFile
{
public:
    // From here the object owns the file of that name; an empty name means there is nothing to
    // remove.
    explicit TWorkFile(QString name)
        : FName(std::move(name))
    {}
    ~TWorkFile()
    {
        if (!FName.isEmpty())
            QFile::remove(FName);
    }
    // A copy would hold the same name and remove the file while the other object still counts on
    // it.
    TWorkFile(const TWorkFile &) = delete;
    TWorkFile &operator=(const TWorkFile &) = delete;
    const QString &Name() const { return FName; }
    // Gives up the file once it has been moved to its final name; the emptied name makes the
    // destructor do nothing.
    void Release() { FName.clear(); }

private:
    QString FName;
};

} // namespace

// ---- Image view and dialog helpers ----

void TImageViewState::PaintBackground(QImage &target, const QImage &source) const
{
    PaintImageViewBackground(target, Background, source);
}

void SelectViewRect(TImageViewState &View, const TRect &Rect)
{
    // Flag and rectangle change together, so removing a selection leaves no old rectangle behind.
    View.HasSelection = !(Rect == TRect{});
    View.Selection = View.HasSelection ? Rect : TRect{};
}

TRect GetViewSelectionRect(const TImageViewState &View)
{
    // The flag decides, not the rectangle, because the fields are open and may be set without
    // SelectViewRect.
    return View.HasSelection ? View.Selection : TRect{};
}

QSize GetViewImageSize(const TImageViewState &View)
{
    // No picture gives 0 x 0, not the invalid -1 x -1 of a default QSize.
    return View.Picture.isNull() ? QSize(0, 0) : View.Picture.size();
}

QSize GetIOImageSize(const TImageIO &IO)
{
    return GetIOImageSizeQ(IO);
}

void UnlockViewUpdates(TImageViewState &View)
{
    // Drops all nested locks at once, however many were taken, rather than counting down by one.
    View.UpdateLocks = 0;
}

QString GetSaveDialogFilterExt(const QString &Filter, int FilterIndex)
{
    const QStringList items = Filter.split(QLatin1Char('|'));
    // Texts and patterns alternate, so the pattern of filter n stands at 2n - 1. In
    // "JPEG|*.jpg;*.jpeg|PNG|*.png" filter 2 gives index 3, "*.png". An index below 1 or past the
    // end gives an empty result.
    const qsizetype at = qsizetype(2) * FilterIndex - 1;
    if (FilterIndex < 1 || at >= items.size())
        return {};
    const QString &pattern = items[at];
    if (!pattern.startsWith(QLatin1Char('*')))
        return {};
    // Only the first pattern counts: "*.jpg;*.jpeg" loses its star and is cut at the semicolon,
    // leaving ".jpg".
    QString ext = pattern.mid(1);
    const qsizetype semicolon = ext.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        ext = ext.left(semicolon);
    // "*.*" names no extension to give a file.
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) || ext == QLatin1String("."))
        return {};
    return ext;
}

QString ApplySaveDialogFilterExt(const QString &FileName, const QString &Filter, int FilterIndex)
{
    const QString ext = GetSaveDialogFilterExt(Filter, FilterIndex);
    // Without an extension to give, as with "*.*", the name goes back just as the user typed it.
    if (FileName.isEmpty() || ext.isEmpty())
        return FileName;
    const QFileInfo info(FileName);
    const QString suffix = info.suffix();
    // The present extension is replaced, not added to: with ".jpg", "a.b.png" becomes "a.b.jpg"
    // and "photo" becomes "photo.jpg". The extra 1 takes off the dot, which ext brings along
    // again.
    const QString base = suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size() - 1);
    return base + ext;
}

void FillBitmap(QImage &Bitmap, int W, int H, TColor Colour)
{
    // Negative sides count as 0, and a zero side makes a null image, on which the fill does
    // nothing.
    Bitmap = QImage(std::max(0, W), std::max(0, H), QImage::Format_RGB32);
    Bitmap.fill(ColorToQColor(Colour));
}

TColor RGBToColor(int R, int G, int B)
{
    // Red is the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023. Each part must lie in 0..255,
    // since nothing is masked and a larger one would carry into the next colour.
    return R + G * 256 + B * 65536;
}

int GetResizeQuality(bool HighQuality)
{
    return HighQuality ? 2 : 1;
}

int AlignInRange(int Align, int Lo, int Hi, int Size)
{
    // For the range 0..100 and a Size of 41 the start is 0, 59 or, centred, 59 / 2 = 29. A Size
    // larger than the range gives a negative start when centred or aligned to Hi.
    return Align == 0 ? Lo : Align == 2 ? Hi - Size : Lo + (Hi - Lo - Size) / 2;
}

void EnlargeBitmapCanvas(QImage &Bitmap, int W, int H, int HAlign, int VAlign, TColor Fill)
{
    // A bitmap that already has the size returns untouched and keeps its pixel format; any other
    // comes out as RGB32.
    if (W <= 0 || H <= 0 || Bitmap.isNull() || Bitmap.size() == QSize(W, H))
        return;
    QImage canvas(W, H, QImage::Format_RGB32);
    canvas.fill(ColorToQColor(Fill).rgb());
    QPainter p(&canvas);
    p.drawImage(AlignInRange(HAlign, 0, W, Bitmap.width()), AlignInRange(VAlign, 0, H, Bitmap.height()),
                Bitmap);
    // The painter must let go of the canvas before the image is moved away from under it.
    p.end();
    Bitmap = std::move(canvas);
}

// ---- Resizing ----

bool TIEFunctions::ResizeAndCrop(QImage &Bitmap, QSize Size, const TResampleOptions &Resample, bool Always,
                                 TCropPosition PositionType)
{
    const int W = Size.width();
    const int H = Size.height();
    // Nothing to do counts as success, so ResizeImageFile goes on to save the picture at its own
    // size.
    if (W <= 0 || H <= 0 || Bitmap.isNull())
        return true;
    // The target covers Size on both sides and sticks out on one: 4000 x 2000 for 800 x 800
    // becomes 1600 x 800, and a centred cut then starts at x = (1600 - 800) / 2 = 400.
    const QSize target = GetFitSize(Bitmap.width(), Bitmap.height(), W, H, true, true);
    // Without Always the bitmap is only ever shrunk: 400 x 300 for 800 x 600 has a target that is
    // not smaller, so it keeps its size.
    if ((Always || target.width() < Bitmap.width() || target.height() < Bitmap.height()) &&
        !ResizeBitmap(Bitmap, target.width(), target.height(), Resample))
        return false;
    if (PositionType != TCropPosition::None && (Bitmap.width() > W || Bitmap.height() > H)) {
        // A bitmap that was not enlarged can be short on one side: 1000 x 300 for 800 x 600 is cut
        // to 800 x 300. Without the minimum, copy would pad the missing rows with empty pixels.
        const int cw = std::min(W, Bitmap.width()), ch = std::min(H, Bitmap.height());
        // The zero start is the TopLeft cut, which therefore needs no branch below.
        int x = 0, y = 0;
        if (PositionType == TCropPosition::BottomRight) {
            x = Bitmap.width() - cw;
            y = Bitmap.height() - ch;
        } else if (PositionType == TCropPosition::Centre) {
            x = (Bitmap.width() - cw) / 2;
            y = (Bitmap.height() - ch) / 2;
        }
        Bitmap = Bitmap.copy(x, y, cw, ch);
    }
    return true;
}

bool TIEFunctions::ResizeImageFile(const QString &Source, const QString &Target, QSize Size,
                                   TCropPosition PositionType, const TResampleOptions &Resample, bool Always,
                                   bool FalseExtAllowed, int SaveQuality)
{
    // Each failed step throws, so the logging and the false result stand in one place, the catch
    // below.
    try {
        QImage bitmap;
        // The loader is given twice the wanted size as its target, so that a reduced load still
        // leaves the resampling more pixels than the result needs.
        if (!LoadBitmap(bitmap, Source, true, FalseExtAllowed, Size.width() * 2, Size.height() * 2))
            throw EError(QStringLiteral("Error loading ") + Source);
        if (!ResizeAndCrop(bitmap, Size, Resample, Always, PositionType))
            throw EError(QStringLiteral("Image Resize error"));
        // The last argument is ResetOrientation: this path asks for no change to the orientation.
        if (!SaveBitmap(bitmap, Target, Resample.ShowProgress, SaveQuality, false))
            throw EError(QStringLiteral("Error saving ") + Target);
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

// ---- Turning and flipping ----

bool TIEFunctions::TransformBitmap(QImage &Bitmap, const TImageTransform &Transform)
{
    try {
        if (Transform.Rotate) {
            // The remainder keeps the sign of a negative angle in C++, so 360 is added before the
            // second one: -90 gives 270 and 450 gives 90.
            const int angle = ((Transform.Angle % 360) + 360) % 360;
            // The processor turns counter-clockwise.
            if (angle != 0) {
                Bitmap = RotateImage(Bitmap, 360 - angle, Transform.HighQuality,
                                     ColorToQColor(Transform.Background));
                // The null result has already replaced the caller's picture, so after false there
                // is no bitmap left to go on with.
                if (Bitmap.isNull())
                    return false;
            }
        }
        // The flips follow the turn and so work along the sides of the turned picture. A flip
        // before a quarter turn would give a different result.
        if (Transform.FlipHorizontal)
            Bitmap = Bitmap.mirrored(true, false);
        if (Transform.FlipVertical)
            Bitmap = Bitmap.mirrored(false, true);
        // Fires on success even when nothing was turned or flipped, and passes the object's own
        // FIO, not the image object of a caller such as TransformImageFile.
        if (OnProgressEnd)
            OnProgressEnd(&FIO);
        return true;
    } catch (...) {
        return false;
    }
}

bool TIEFunctions::TransformImageFile(const QString &Source, const QString &Target,
                                      const TImageTransform &Transform)
{
    // Flips are never dropped for the sake of a lossless turn: with a flip the picture is re-encoded. A
    // target of another format gets a picture of its own format.
    const bool lossless = Transform.AllowLossless && IsJPEGFile(Source, false) && IsJPEGFile(Target, false) &&
                          Transform.Rotate && Transform.Angle % 90 == 0 && Transform.Angle % 360 != 0 &&
                          !Transform.FlipVertical && !Transform.FlipHorizontal;
    if (lossless) {
        bool imperfect = false;
        const bool ok = RotateJPEGLossless(Source, Target, Transform.Angle, &imperfect);
        // Only an imperfect turn goes on to the re-encode below. Any other failure is final here
        // and has been logged by RotateJPEGLossless.
        if (ok || !imperfect)
            return ok;
    }
    try {
        // Read before the target is written, because writing changes the date when the target is
        // the source. Zero means the date is left alone.
        const TDateTime date = Options.MaintainFileDates ? GetFileDate(Source) : 0;
        // Read before writing: the target may be the source itself.
        const TResult<QByteArray> original = ReadFileBytes(Source);
        QString error;
        QImage bitmap;
        // The image object works on this very bitmap, so what is done to it below is what io later
        // saves.
        TImageIO io(&bitmap);
        // The last false turns off AutoOrient: the turn asked for applies to the pixels as stored.
        if (!LoadIO(io, Source, 0, false, false))
            throw EError(QStringLiteral("Error loading ") + Source);
        bitmap = ConvertTo24Bit(bitmap);
        if (!TransformBitmap(bitmap, Transform))
            throw EError(QStringLiteral("Image Transform error"));
        // The pixels now stand as they should be shown: the orientation tag goes back to 1. A JPEG or PNG
        // keeps the photo's EXIF and IPTC data (its date, its caption), written with the picture in one
        // piece, so that a full disk leaves the old file whole.
        const TIOFileType type = TImageIO::FileTypeFromExtension(Target);
        if (original && (type == TIOFileType::ioJPEG || type == TIOFileType::ioPNG) &&
            !FileMatchesExtList(Target, Options.FalseExtensionformats)) {
            CheckReadOnlyFile(Target);
            // Quality 0 leaves the value io already holds.
            if (Transform.Quality > 0)
                io.Params.JPEG_Quality = Transform.Quality;
            io.Params.EXIF_Orientation = 1;
            io.Params.TIFF_Orientation = 1;
            QByteArray data;
            // An encode that was aborted counts as failed, before the target has been touched.
            if (!io.SaveToBuffer(data, type) || io.Aborting())
                throw EError(QStringLiteral("Error saving ") + Target);
            // Lost metadata is only logged and the picture is still written. The size handed over
            // is that of the turned bitmap, as a quarter turn swaps width and height.
            if (!CarryPictureMetadata(original.Value(), data, bitmap.size(), error))
                ErrorLog(QStringLiteral("Metadata not copied to ") + Target + QStringLiteral(": ") + error);
            if (!WriteFileAtomic(Target, data, error))
                throw EError(QStringLiteral("Error saving ") + Target);
        } else if (!SaveIO(io, Target, false, Transform.Quality, true)) {
            throw EError(QStringLiteral("Error saving ") + Target);
        }
        // Set after the last write, which would otherwise put the current time in its place.
        if (date > 0)
            SetFileDateTime(Target, date);
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

bool TIEFunctions::RotateJPEGLossless(const QString &Source, const QString &Target, int Angle,
                                      bool *Imperfect)
{
    // Cleared first, so that a failure before the turn itself is not taken for an imperfect one.
    if (Imperfect)
        *Imperfect = false;
    try {
        CheckReadOnlyFile(Target);
        const auto hourglass = CreateImageHourglass();
        const TDateTime date = Options.MaintainFileDates ? GetFileDate(Source) : 0;
        // A turn of -90 is the same as 270 clockwise, and -270 falls through to 90 together with
        // 90 itself.
        const int angle = (Angle == 180 || Angle == -180) ? 180 : (Angle == 270 || Angle == -90) ? 270 : 90;
        // The new picture is made whole in the target's own folder and then renamed over the target, so
        // the photo stays as it was until the very end and a failed step leaves it untouched.
        const QFileInfo target(Target);
        TWorkFile work(
            CreateUniqueFile(target.absolutePath() + QStringLiteral("/~rot.jpg"), QStringLiteral("_")));
        if (work.Name().isEmpty())
            throw EIEFunctionError(QStringLiteral("Move file error"));
        QString error;
        // Imperfect is handed on to the turning routine and survives the throw, which lets
        // TransformImageFile tell an imperfect turn from other failures.
        if (!JpegLosslessRotate(Source, work.Name(), angle, error, Imperfect))
            throw EIEFunctionError(error);
        // The pixels are turned now; with the old orientation tag a viewer would turn them a
        // second time.
        if (!JpegWriteOrientation(work.Name(), 1, error))
            throw EIEFunctionError(error);
        // The work file has the permissions of a new file. It takes those of the target it
        // replaces, or of the source when there is no target yet.
        const QFileInfo keep(target.exists() ? Target : Source);
        QFile::setPermissions(work.Name(), keep.permissions());
        if (date > 0)
            SetFileDateTime(work.Name(), date);
        if (!MoveFileByCopy(work.Name(), Target, true))
            throw EIEFunctionError(QStringLiteral("Move file error"));
        // Released only after the move has worked. When the move fails, the throw comes first and
        // the destructor still removes the work file.
        work.Release();
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

bool TIEFunctions::RotateImageFileByOrientation(const QString &Source, int Orientation, const QString &Target)
{
    const QString target = Target.isEmpty() ? Source : Target;
    // The values are clockwise turns that bring the picture upright. Any other orientation, the
    // mirrored ones included, gives 0 and leads to a plain copy or to nothing.
    const int angle = Orientation == 3 ? 180 : Orientation == 6 ? 90 : Orientation == 8 ? 270 : 0;
    if (angle != 0) {
        const TDateTime date = Options.MaintainFileDates ? GetFileDate(Source) : 0;
        TImageTransform t;
        t.Rotate = true;
        t.Angle = angle;
        t.Background = clWhite;
        t.AllowLossless = true;
        t.HighQuality = true;
        // Counts only where TransformImageFile has to re-encode, as for an imperfect turn; a
        // lossless one does not use it.
        t.Quality = 99;
        // TransformImageFile has logged the cause; unlike the other file operations here, this one
        // throws on to its caller.
        if (!TransformImageFile(Source, target, t))
            throw EError(QStringLiteral("Rotate Error"));
        if (date > 0)
            SetFileDateTime(target, date);
    } else if (target != Source) {
        if (!CopyFileVerified(Source, target, true))
            throw EError(QStringLiteral("Copy Error"));
    }
    return true;
}

bool TIEFunctions::ConvertMonoBitmapTo24Bit(QImage &Bitmap)
{
    try {
        // Despite the name, the depth is not checked: a picture of any depth is converted.
        Bitmap = ConvertTo24Bit(Bitmap);
        return !Bitmap.isNull();
    } catch (...) {
        return false;
    }
}

// ---- Borders, backgrounds and frames ----

void TIEFunctions::FillBitmapBackground(QImage &Bitmap, bool UseColour, const QString &TextureFile,
                                        TColor Colour2, TColor Colour1)
{
    // The colour wins over the texture; the empty image sends the other overload down its colour
    // path. A texture file that cannot be loaded leaves the bitmap as it was.
    if (UseColour || TextureFile.isEmpty())
        FillBitmapBackground(Bitmap, true, QImage(), Colour2, Colour1);
    else if (!Bitmap.isNull())
        TileFile(Bitmap, TextureFile);
}

void TIEFunctions::FillBitmapBackground(QImage &Bitmap, bool UseColour, const QImage &Texture, TColor Colour2,
                                        TColor Colour1)
{
    if (Bitmap.isNull())
        return;
    // A null texture falls back to the colours, so a caller may pass one that was never loaded.
    if (UseColour || Texture.isNull()) {
        Bitmap.fill(ColorToQColor(Colour1));
        // Equal colours need no gradient, and the plain fill above is then the whole background.
        if (Colour2 != Colour1) {
            QPainter p(&Bitmap);
            GradientFillRect(TRect{0, 0, Bitmap.width(), Bitmap.height()}, &p, Colour1, true, Colour2);
        }
    } else {
        QPainter p(&Bitmap);
        TileInto(p, Texture, Bitmap.rect());
    }
}

void TIEFunctions::TileBitmap(QImage &Dest, const QImage &Tile)
{
    QPainter p(&Dest);
    TileBitmap(p, Dest.rect(), Tile);
}

void TIEFunctions::TileBitmap(QPainter &Canvas, const QRect &Dest, const QImage &Tile)
{
    // TileInto passes over an empty tile in silence, so the error has to be raised before it is
    // called.
    if (Tile.isNull() || Tile.width() < 1 || Tile.height() < 1)
        throw EError(QStringLiteral("Invalid Source Bitmap"));
    TileInto(Canvas, Tile, Dest);
}

bool TIEFunctions::TileFile(QImage &Dest, const QString &FileName)
{
    // Turns the error TileBitmap raises for an empty tile into false. The destination is first
    // drawn on after the tile has loaded.
    try {
        QImage tile;
        if (!LoadBitmapFromFile(tile, FileName))
            return false;
        TileBitmap(Dest, tile);
        return true;
    } catch (...) {
        return false;
    }
}

void TIEFunctions::AddBorder(QImage &Bitmap, int BorderX, bool FrameLines, const QString &TextureFile,
                             TColor Colour, int BorderY)
{
    // Negative borders count as 0. A 100 x 80 picture with borders 10 and 5 becomes 120 x 90.
    const int bx = std::max(0, BorderX), by = std::max(0, BorderY);
    const int w = Bitmap.width(), h = Bitmap.height();
    QImage result(w + 2 * bx, h + 2 * by, QImage::Format_RGB32);
    // Filled even when a texture is given, so the colour remains if the texture cannot be loaded.
    result.fill(ColorToQColor(Colour));
    if (!TextureFile.isEmpty())
        TileFile(result, TextureFile);
    QPainter p(&result);
    p.drawImage(bx, by, Bitmap);
    if (FrameLines) {
        p.setPen(Qt::black);
        // drawRect covers one pixel more than the width and height it is given, hence the -1 that
        // keeps the right and bottom lines inside.
        p.drawRect(0, 0, result.width() - 1, result.height() - 1);
        // This line runs in the border just around the picture: with a picture 100 wide and a
        // border of 10, at x = 9 and x = 110, while the picture fills 10..109.
        p.drawRect(bx - 1, by - 1, w + 1, h + 1);
    }
    // The painter must end before the image it draws on is moved.
    p.end();
    Bitmap = std::move(result);
}

bool TIEFunctions::AddFrameImage(QImage &Bitmap, const QString &FrameFile, int EdgeWidth)
{
    try {
        QImage frame;
        if (!LoadBitmapFromFile(frame, FrameFile))
            throw EError(QStringLiteral("Frame Load Error"));
        // In "Oak - 40" the first "- " is at 4, so the number is read from 6 on and gives 40.
        // Without "- " in the name ok stays false, and the call fails just as it does for text
        // that is no number.
        if (EdgeWidth < 1) {
            const QString name = QFileInfo(FrameFile).completeBaseName();
            const qsizetype at = name.indexOf(QLatin1String("- "));
            bool ok = false;
            EdgeWidth = at < 0 ? 0 : name.mid(at + 2).toInt(&ok, 10);
            if (!ok)
                throw EConvertError(
                    QStringLiteral("'%1' is not a valid integer value").arg(name.mid(at + 2)));
        }
        const int e = EdgeWidth;
        const int fw = frame.width(), fh = frame.height();
        // Each side strip between the corners must have some length, or there is nothing to tile.
        if (e < 1 || 2 * e >= fw || 2 * e >= fh)
            throw EError(QStringLiteral("Frame Load Error"));
        Bitmap = ConvertTo24Bit(Bitmap);
        // Centring puts the picture e pixels in from each side: 200 x 100 with an edge of 40
        // becomes 280 x 180, the picture at 40, 40. The black margin is then covered by the frame.
        EnlargeBitmapCanvas(Bitmap, Bitmap.width() + 2 * e, Bitmap.height() + 2 * e, 1, 1);
        const int W = Bitmap.width(), H = Bitmap.height();
        QPainter p(&Bitmap);
        // The frame's pixels replace those below instead of blending with the black margin.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The four sides are repeated, not stretched, from the strips between the frame's corners:
        // a frame 300 wide with an edge of 40 gives a top strip of 220 x 40.
        TileInto(p, frame.copy(e, 0, fw - 2 * e, e), QRect(e, 0, W - 2 * e, e));
        TileInto(p, frame.copy(e, fh - e, fw - 2 * e, e), QRect(e, H - e, W - 2 * e, e));
        TileInto(p, frame.copy(0, e, e, fh - 2 * e), QRect(0, e, e, H - 2 * e));
        TileInto(p, frame.copy(fw - e, e, e, fh - 2 * e), QRect(W - e, e, e, H - 2 * e));
        // Corners are drawn once at their own size, filling the e x e squares the side strips
        // leave free.
        p.drawImage(0, 0, frame, 0, 0, e, e);
        p.drawImage(W - e, 0, frame, fw - e, 0, e, e);
        p.drawImage(0, H - e, frame, 0, fh - e, e, e);
        p.drawImage(W - e, H - e, frame, fw - e, fh - e, e, e);
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

// ---- Thumbnails ----

bool TIEFunctions::LoadThumbnail(QImage &Bitmap, const QString &FileName, const TThumbnailOptions &Options)
{
    try {
        // Working copies, because the room for the shadow is taken from them and the picture is
        // fitted into what remains.
        int maxW = Options.MaxW, maxH = Options.MaxH;
        const int sw = Options.ShadowWidth;
        const bool soft = Options.ShadowColour == clNone;
        // The picture's decoration, made by the thumbnail routine that every thumbnail maker uses.
        TThumbnailStyle style;
        style.BackColour = Options.Background;
        style.ShadowColour = soft ? clBlack : Options.ShadowColour;
        style.ShadowOffset = sw;
        // A soft shadow blurs over at least 3 pixels even when its width is 0; a radius of 0
        // stands for a hard shadow.
        style.SoftRadius = soft ? std::max(sw, 3) : 0;
        style.Shadow = Options.Shadow;
        style.FrameColour = Options.FrameColour;
        style.FrameLine = Options.FrameLine;
        style.Quality = Options.Quality;
        style.AlwaysResize = true;
        if (style.Shadow) {
            // A soft shadow is given more room than its blur takes.
            const int room = soft ? std::abs(sw) * 2 + std::max(sw, 3) * 5 : sw;
            // With a width of 4 a soft shadow asks for 4 * 2 + 4 * 5 = 28 pixels, a hard one for
            // 4. The answer replaces the wish for a shadow, so the code below must ask
            // style.Shadow, not Options.Shadow.
            style.Shadow = TakeShadowRoom(maxW, maxH, room);
        }
        // Stays 1 except where LoadJPEGSizedIO reads a JPEG at a reduced scale.
        int scale = 1;
        if (IsVideoFile(FileName)) {
            if (!LoadShellThumbnail(Bitmap, FileName, 500, 500))
                throw EError(QStringLiteral("OLE Load Error"));
        } else if (IsSupportedOLEFile(FileName)) {
            if (!LoadOLEFile(Bitmap, FileName))
                throw EError(QStringLiteral("OLE Load Error"));
        } else if (!IsJPEGFile(FileName, false) || (maxW <= 1 && maxH <= 1)) {
            TImageIO io(&Bitmap);
            if (!LoadIO(io, FileName, 0, false, Options.AutoOrient))
                throw EError(QStringLiteral("Load Error"));
        } else {
            TImageIO io(&Bitmap);
            // LoadJPEGSizedIO has no argument for turning the picture upright, so the wish travels
            // in io's parameters and must be set before the call.
            io.Params.EnableAdjustOrientation = Options.AutoOrient;
            if (!LoadJPEGSizedIO(io, FileName, scale, maxW, maxH))
                throw EError(QStringLiteral("JPEG Load Error"));
        }
        const QSize target = GetFitSize(Bitmap.width(), Bitmap.height(), maxW, maxH, true, false);
        // A picture smaller than the box on both sides is returned as loaded, without frame or
        // shadow. A JPEG read at a reduced scale is not small in itself, so it does not take this
        // way out.
        if (!Options.AllowEnlarge && scale == 1 && Bitmap.width() < target.width() &&
            Bitmap.height() < target.height())
            return true;
        const bool decorate = Options.FrameLine || style.Shadow;
        if (!ResizeBitmap(
                Bitmap, target.width(), target.height(),
                {.ShowProgress = Options.ShowProgress, .To24Bit = decorate, .Quality = Options.Quality}))
            throw EError(QStringLiteral("Bitmap resize error"));
        if (decorate) {
            // Sized already: the box is the picture with its shadow beside it.
            style.W = Bitmap.width() + ThumbnailShadowRoom(style);
            style.H = Bitmap.height() + ThumbnailShadowRoom(style);
            DecorateThumbnail(Bitmap, style);
        }
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

// ---- Stamps and drawing ----

QString TIEFunctions::FitTextToBitmapWidth(const QImage &Bitmap, const QString &Text, const QFont &Font)
{
    const QFontMetrics fm(Font);
    // Text that fits is returned whole; the dots are counted only once something has to be cut.
    if (fm.horizontalAdvance(Text) <= Bitmap.width())
        return Text;
    QString t = Text;
    const QString dots = QStringLiteral("...");
    // Measured with the dots, since they are part of the result. When not one letter fits, the
    // loop ends on the empty text and "..." alone is returned.
    while (!t.isEmpty() && fm.horizontalAdvance(t + dots) > Bitmap.width())
        t.chop(1);
    return t + dots;
}

void TIEFunctions::DrawStamp(QImage &Bitmap, const TStampOptions &Stamp)
{
    if (Bitmap.isNull())
        return;
    using enum TStampPosition;
    const TStampPosition type = Stamp.PositionType;
    QImage picture;
    QString text = Stamp.Text;
    const QFont font = StampFont(Stamp);
    int boxW = 0, boxH = 0;
    // A picture file takes precedence over the text. If it cannot be loaded the user is warned and
    // the bitmap stays unchanged.
    if (!Stamp.ImageFile.isEmpty()) {
        if (!LoadBitmapFromFile(picture, Stamp.ImageFile)) {
            Warn(
                QStringLiteral("An error was encountered while loading the file, %1.  It may be corrupted or "
                               "no longer available")
                    .arg(Stamp.ImageFile),
                TMsgDlgType::mtInformation);
            return;
        }
        boxW = picture.width();
        boxH = picture.height();
    } else {
        // Only this position ties the box to the bitmap's width, so only here is the text
        // shortened; elsewhere the box grows with the text.
        if (type == AtFullWidth)
            text = FitTextToBitmapWidth(Bitmap, text, font);
        const QFontMetrics fm(font);
        // Text 80 wide with a margin of 5 gives a box 90 wide.
        boxW = fm.horizontalAdvance(text) + 2 * Stamp.Margin;
        boxH = fm.height() + 2 * Stamp.Margin;
    }
    // A picture stamp is not stretched by this: the wider box only sets the area it may be drawn
    // in.
    if (type == AtFullWidth)
        boxW = Bitmap.width();
    int left = 0, top = 0;
    switch (type) {
    case TopLeft:
    case BottomLeft:
        break;
    case TopCentre:
    case BottomCentre:
        // Negative for a stamp wider than the bitmap: 160 on 100 starts at -30, losing 30 pixels
        // on either side.
        left = (Bitmap.width() - boxW) / 2;
        break;
    case TopRight:
    case BottomRight:
        left = Bitmap.width() - boxW;
        break;
    case At:
    case AtFullWidth:
        left = Stamp.StampLeft;
        break;
    }
    // Top positions keep the 0 set above.
    if (type == BottomLeft || type == BottomCentre || type == BottomRight)
        top = Bitmap.height() - boxH;
    else if (type == At || type == AtFullWidth)
        top = Stamp.StampTop;
    const QRect box = QRect(left, top, boxW, boxH).intersected(Bitmap.rect());
    // A stamp wholly outside the bitmap ends here, before the bitmap's format is changed for
    // nothing.
    if (box.isEmpty())
        return;
    // QPainter cannot draw on palette images, so these are converted first. The listed 32-bit
    // formats are kept, and with them an alpha channel.
    if (Bitmap.format() != QImage::Format_RGB32 && Bitmap.format() != QImage::Format_ARGB32 &&
        Bitmap.format() != QImage::Format_ARGB32_Premultiplied)
        Bitmap = ConvertTo24Bit(Bitmap);
    QPainter p(&Bitmap);
    p.setClipRect(box);
    if (!picture.isNull()) {
        // Drawn from the stamp's own corner, not the clipped box's, so a part beyond the edge is
        // cut off and the rest stays in place.
        p.drawImage(left, top, picture);
        return;
    }
    // A transparent stamp leaves the picture showing around the letters.
    if (!Stamp.Transparent)
        p.fillRect(QRect(left, top, boxW, boxH), ColorToQColor(Stamp.BackColour));
    p.setFont(font);
    p.setPen(ColorToQColor(Stamp.FontColour));
    // Centring in the unclipped box is what leaves the margin equal around the text.
    p.drawText(QRect(left, top, boxW, boxH), Qt::AlignCenter, text);
}

void TIEFunctions::DrawTextStamp(QImage &Bitmap, TStampOptions Stamp)
{
    // The stamp came by value, so clearing the file name changes only this copy; it makes
    // DrawStamp take its text path.
    Stamp.ImageFile.clear();
    DrawStamp(Bitmap, Stamp);
}

void TIEFunctions::DrawBitmapOnCanvas(QImage &Bitmap, QPainter &Canvas, bool Transparent, int Top, int Left,
                                      int MaxBottom, int MaxRight)
{
    // MaxRight and MaxBottom are the first pixels not drawn: Left 20 and MaxRight 100 allow 80
    // columns, 20 to 99.
    const int w = std::min(Bitmap.width(), MaxRight - Left);
    const int h = std::min(Bitmap.height(), MaxBottom - Top);
    if (w <= 0 || h <= 0)
        return;
    // The caller's bitmap itself is cut, and the cut comes before the key colour is picked below.
    if (w != Bitmap.width() || h != Bitmap.height())
        Bitmap = Bitmap.copy(0, 0, w, h);
    if (!Transparent) {
        Canvas.drawImage(Left, Top, Bitmap);
        return;
    }
    // The colour of the bottom-left pixel is the transparent one.
    QImage keyed = Bitmap.convertToFormat(QImage::Format_ARGB32);
    // Taken from the last row that is drawn, which after a cut is not the picture's original
    // bottom row. Alpha is forced to full here and in the comparison, so only the colour decides.
    const QRgb key = keyed.pixel(0, h - 1) | 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < w; ++x)
            if ((row[x] | 0xFF000000u) == key)
                row[x] = 0;
    }
    // The keyed copy is drawn, so the caller's bitmap keeps the pixels that were made transparent.
    Canvas.drawImage(Left, Top, keyed);
}

} // namespace vtl
