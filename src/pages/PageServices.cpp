/*
 * Names, reads, deletes and renders the pictures that belong to a page file. The picture names are
 * derived from the page's own path by swapping the end of the name, and writing and deleting go
 * through the same naming functions, so a change to a name pattern reaches both. Small facts such
 * as the source photo or the design size are read from the page as an ini file, without loading
 * its objects. A render loads the page into a fresh surface at its design size, gives it to a
 * renderer, and reports success or an error text in its result. The transparency mask for
 * transitions is handed over through the shared work bitmap.
 */
#include "pages/PageServices.h"

#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "pages/MenuSubpictures.h"
#include "pages/PageFile.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "render/IEFunctions.h"
#include "render/TransitionEffects.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Rounding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace vtl {

namespace {

// The file name with its extension (from the last dot of the name) replaced.
QString ChangeExtension(const QString &file, const QString &extension)
{
    // The dot is searched in the bare name, so a dot in a folder does not count: "C:/x.y/page.txt"
    // has 15 characters, its name 8 with the dot at 4, and the first 15 - (8 - 4) = 11 are kept. A
    // name without a dot, or with its last dot in front, is kept whole. The extension is simply
    // appended, which lets callers pass endings like "_Preview.jpg".
    const QFileInfo info(file);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? file.left(file.size() - (name.size() - dot)) : file;
    return stem + extension;
}

// With newExtension empty the file keeps its own: "menu.jpg" and "_Initial" give
// "menu_Initial.jpg", while "_High" with ".png" gives "menu_High.png".
QString InsertBeforeExtension(const QString &file, const QString &insert,
                              const QString &newExtension = QString())
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = newExtension.isEmpty() ? (dot > 0 ? name.mid(dot) : QString()) : newExtension;
    return ChangeExtension(file, insert + extension);
}

// The outcome of the removal is dropped on purpose of the callers' flow: a file that does not
// exist or cannot be removed raises nothing and stops no later removal.
void RemoveQuietly(const QString &file)
{
    if (!file.isEmpty())
        QFile::remove(file);
}

} // namespace

QString GetPagePreviewFileName(const QString &pageFile)
{
    return ChangeExtension(pageFile, QStringLiteral("_Preview.jpg"));
}

QString GetPageTempImageFileName(const QString &pageFile)
{
    return ChangeExtension(pageFile, QStringLiteral("_Temp.jpg"));
}

// A page file is first turned into its preview name, so a page "p" leads to
// "p_Preview_Initial.jpg". A picture name is used as it stands, which is how RenderPage names the
// companion of the file it was asked to write.
QString GetInitialImageFileName(const QString &file)
{
    const QString base = IsTitlePageFile(file) ? GetPagePreviewFileName(file) : file;
    return InsertBeforeExtension(base, QStringLiteral("_Initial"));
}

// The mask is a BMP whatever the picture's type, because JPEG compression would shift the key
// colour that marks its transparent parts.
QString GetTransparencyFileName(const QString &file)
{
    const QString base = IsTitlePageFile(file) ? GetPagePreviewFileName(file) : file;
    return ChangeExtension(base, QStringLiteral("_Trans.bmp"));
}

// None and Screen share the plain preview name. The other formats put format and TV standard into
// the name, so pictures for different outputs can lie side by side next to the page.
QString BuildPageImageFileName(const QString &pageFile, TOutputFormat outputFormat, int tvStandard)
{
    if (outputFormat == TOutputFormat::None || outputFormat == TOutputFormat::Screen)
        return GetPagePreviewFileName(pageFile);
    // A number none of the formats has keeps the name "None".
    const QString format = GetOutputFormatName(outputFormat, QStringLiteral("None"));
    return ChangeExtension(pageFile,
                           QStringLiteral("_%1_%2_Preview.jpg").arg(format, GetTVStandardName(tvStandard)));
}

QString GetPageImageFileName(const QString &pageFile, TOutputFormat outputFormat, int tvStandard)
{
    return BuildPageImageFileName(pageFile, outputFormat, tvStandard);
}

// Always PNG, even beside a JPEG menu picture: the overlay needs its exact colours, which JPEG
// would not keep.
QString GetMenuHighlightFileName(const QString &menuImage)
{
    return InsertBeforeExtension(menuImage, QStringLiteral("_High"), QStringLiteral(".png"));
}

QString GetMenuSelectFileName(const QString &menuImage)
{
    return InsertBeforeExtension(menuImage, QStringLiteral("_Sel"), QStringLiteral(".png"));
}

QString GetMenuXMLFileName(const QString &menuImage)
{
    return ChangeExtension(menuImage, QStringLiteral(".xml"));
}

// The overlay and XML names are derived from the menu picture's name, so this must be given the
// same name the menu was rendered to.
void DeleteMenuImageFiles(const QString &menuImage)
{
    for (const QString &file : {menuImage, GetMenuHighlightFileName(menuImage),
                                GetMenuSelectFileName(menuImage), GetMenuXMLFileName(menuImage)})
        RemoveQuietly(file);
}

// The source is taken from the page's style section; fallBack puts the page file itself in place
// of an empty entry. An exception while reading also yields the page file as source, whatever
// fallBack says.
TPageSourceInfo ReadPageSourceInfo(const QString &pageFile, bool fallBack)
{
    TPageSourceInfo info;
    info.SourceFile = pageFile;
    try {
        const TMemIniFile ini(pageFile);
        info.SourceFile = ExpandProgramPath(
            ini.ReadString(QStringLiteral("Page_Style"), QStringLiteral("SourceFile"), QString()));
        // A photo that is no longer at its stored path is looked for by name in the page's folder,
        // so a project moved together with its photos still finds them. If it is not there either,
        // the stored path stays, and callers that need the file must test for it.
        if (!info.SourceFile.isEmpty() && !QFileInfo::exists(info.SourceFile)) {
            const QString beside = QFileInfo(pageFile).dir().filePath(QFileInfo(info.SourceFile).fileName());
            if (QFileInfo::exists(beside))
                info.SourceFile = beside;
        }
        // -1 stands for a page that stores no count, which keeps IsPlainPhotoPage from taking it
        // for a page with zero items.
        info.ItemCount = ini.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("Items"), -1);
        if (info.SourceFile.isEmpty() && fallBack)
            info.SourceFile = pageFile;
    } catch (const std::exception &) {
        info.SourceFile = pageFile;
    }
    return info;
}

QString GetPageSourceFile(const QString &pageFile, bool fallBack)
{
    return ReadPageSourceInfo(pageFile, fallBack).SourceFile;
}

// The source is handed out through sourceFile even when the answer is false; the pointer may be
// null.
bool IsPlainPhotoPage(const QString &pageFile, QString *sourceFile)
{
    const TPageSourceInfo info = ReadPageSourceInfo(pageFile, false);
    if (sourceFile)
        *sourceFile = info.SourceFile;
    return !info.SourceFile.isEmpty() && info.ItemCount == 0;
}

// Source and background are set together, since GetPageBackgroundFile reads the second key on its
// own. The changes stay in memory until UpdateFile, and an exception goes on to the caller, unlike
// in the reading functions here.
void SetPageSourceFile(const QString &pageFile, const QString &photoFile)
{
    TMemIniFile ini(pageFile);
    ini.WriteString(QStringLiteral("Page_Style"), QStringLiteral("SourceFile"), photoFile);
    ini.WriteString(QStringLiteral("Page_Style"), QStringLiteral("BackgroundFile"), photoFile);
    ini.UpdateFile();
}

QString GetPageBackgroundFile(const QString &pageFile)
{
    try {
        const TMemIniFile ini(pageFile);
        return ExpandProgramPath(
            ini.ReadString(QStringLiteral("Page_Style"), QStringLiteral("BackgroundFile"), QString()));
    } catch (const std::exception &) {
        return {};
    }
}

// The page's own entry wins, then the entry under the page's name in the alignment list, then
// defaultValue.
int ReadAlternateLayout(const QString &pageFile, const QString &alignmentListFile, int defaultValue)
{
    // Holds the default until the list has given a number, so an exception on the way returns the
    // default.
    int value = defaultValue;
    try {
        const TMemIniFile ini(pageFile);
        // Read as text first, because an integer read with a default could not tell a missing
        // entry from a stored one that equals the default.
        const QString own =
            ini.ReadString(QStringLiteral("Page_Style"), QStringLiteral("AlternateLayout"), QString());
        if (!own.isEmpty())
            return ini.ReadInteger(QStringLiteral("Page_Style"), QStringLiteral("AlternateLayout"), value);
        if (QFileInfo(alignmentListFile).isFile()) {
            const TMemIniFile list(alignmentListFile);
            // The list is keyed by the page's name without folder and last extension: "p.01.ext"
            // is looked up as "p.01".
            value =
                list.ReadInteger(QStringLiteral("Alignment"), QFileInfo(pageFile).completeBaseName(), value);
        }
    } catch (const std::exception &) {
    }
    return value;
}

// Value 3 gives the digit 0, not a letter. Value 1 and any unknown value count as centred.
QString PageAlignmentToCode(int alternateLayout)
{
    switch (alternateLayout) {
    case 0:
        return QStringLiteral("L");
    case 2:
        return QStringLiteral("R");
    case 3:
        return QStringLiteral("0");
    default:
        return QStringLiteral("C");
    }
}

bool MakeCoveringPicture(const QString &source, const QString &target, QSize size, int alternateLayout)
{
    // A size with either side at zero or below is refused before the target folder is created.
    if (size.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // Uses the same numbers as PageAlignmentToCode, except that 3 has no crop of its own and is
    // centred like the rest.
    const TCropPosition crop = alternateLayout == 0   ? TCropPosition::TopLeft
                               : alternateLayout == 2 ? TCropPosition::BottomRight
                                                      : TCropPosition::Centre;
    TResampleOptions resample;
    resample.Quality = 2;
    TIEFunctions functions;
    return functions.ResizeImageFile(source, target, size, crop, resample, true, true, 100);
}

// The index counts from 0 and the section names from 1: index 0 is "Slideshow_1".
QString GetSlideshowSectionName(int index)
{
    return QStringLiteral("Slideshow_%1").arg(index + 1);
}

// Meant for picture names. The given file itself is removed too, so a page file passed here would
// be lost along with its pictures.
void DeleteFileAndDerivedImages(const QString &file)
{
    RemoveQuietly(file);
    RemoveQuietly(GetInitialImageFileName(file));
    RemoveQuietly(GetTransparencyFileName(file));
}

void DeletePageImageFiles(const QString &pageFile, bool deletePage, const QString &workFolder)
{
    if (deletePage) {
        // The source is stored inside the page, so it has to be read before the page is removed
        // below.
        const QString source = GetPageSourceFile(pageFile, false);
        // A source photo is the user's own unless the program copied it into the work folder, and
        // even then it goes only when removed project files are to be deleted.
        if (AppSettings().AdvancedOptions.DeleteRemovedProjectFiles && !source.isEmpty() &&
            !workFolder.isEmpty()) {
            // Canonical paths resolve links and "..", so the two can be compared as text. For
            // something that does not exist they are empty, and then nothing is removed.
            const QString folder = QDir(workFolder).canonicalPath();
            const QString photo = QFileInfo(source).canonicalFilePath();
            // The added slash makes the folder match as a whole: with "/work" as the work folder,
            // "/work2/a.jpg" is not taken to lie inside it.
            if (!folder.isEmpty() && photo.startsWith(folder + QLatin1Char('/')))
                RemoveQuietly(photo);
        }
        RemoveQuietly(pageFile);
    }
    // Temporary and preview pictures go even when the page itself stays, so this also serves to
    // drop outdated pictures of a page that lives on.
    DeleteFileAndDerivedImages(GetPageTempImageFileName(pageFile));
    DeleteFileAndDerivedImages(GetPagePreviewFileName(pageFile));
    for (const TOutputFormat format : OutputFormats)
        for (int standard = 0; standard <= 1; ++standard)
            DeleteFileAndDerivedImages(GetPageImageFileName(pageFile, format, standard));
}

bool IsTemplateObject(const TPageObject &object)
{
    return object.Tag == TemplateObjectTag;
}

// The template mark and the main text mark share the one Tag field, so setting either overwrites
// the other.
void MarkAsTemplateObject(TPageObject &object)
{
    object.Tag = TemplateObjectTag;
}

bool IsMainTextLabel(const TPageObject &object)
{
    return object.Tag == MainTextLabelTag;
}

void MarkAsMainTextLabel(TPageObject &object)
{
    object.Tag = MainTextLabelTag;
}

bool IsLockedToCenter(const TPageObject &object)
{
    return object.CenterLocked;
}

// Locking moves the object once: 200 wide on a page of 720, its left edge goes to (720 - 200) / 2
// = 260. Asking for the state it already has returns early and does not centre it again, and
// unlocking leaves it where it is.
void SetLockedToCenter(TPageObject &object, bool locked, int pageWidth)
{
    if (object.CenterLocked == locked)
        return;
    object.CenterLocked = locked;
    if (locked && pageWidth > 0) {
        QRect r = object.Bounds();
        r.moveLeft((pageWidth - r.width()) / 2);
        object.SetBounds(r);
    }
}

// Without a GUI application or a screen, as in a run without a display, a fixed size is given so
// that picture sizes can still be worked out.
QSize GetScreenDimensions()
{
    if (qGuiApp)
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return screen->size();
    return {1920, 1080};
}

// The picture is made larger than the screen by the zoom percentage, so that zooming in still has
// pixels to show. A zoom of 50 on a 1920 by 1080 screen gives 2880 by 1620. With preview quality
// and the bitmap limit both switched on, a smaller zoom is raised to 50.
QSize GetPageImageSize()
{
    int zoom = AppSettings().MotionEffectZoomInLevel;
    if (zoom < 50 && AppSettings().AdvancedOptions.SlideshowPreviewQuality != 0 &&
        AppSettings().AdvancedOptions.LimitInMemoryBitmapSize != 0)
        zoom = 50;
    const QSize screen = GetScreenDimensions();
    return {static_cast<int>(Round(screen.width() * (100.0 + zoom) / 100.0)),
            static_cast<int>(Round(screen.height() * (100.0 + zoom) / 100.0))};
}

// The surface gets its folders, slideshow data and log before LoadPageFile runs, so that they are
// in place while the objects are read.
TResult<TPageFileFacts> LoadPageForOutput(TPageSurface &surface, const TPageRenderInput &input,
                                          TQuestionHost &questions)
{
    surface.SlideshowCount = input.SlideshowCount;
    surface.SlideshowFiles = input.SlideshowFiles;
    surface.WorkFolder = input.WorkFolder;
    surface.TexturesFolder = input.TexturesFolder;
    surface.ClipArtFolders = input.ClipArtFolders;
    surface.Log = input.Log;
    // A local copy, because the options take a pointer to a list that can be changed while the
    // input is const. It has to live until LoadPageFile returns.
    QStringList entries = input.SlideshowEntries;
    TPageReadOptions options;
    options.Entries = entries.isEmpty() ? nullptr : &entries;
    options.Heading = input.Heading;
    options.LoadKind = TPageLoadKind::AsStored;
    options.ReadMode = TPageReadMode::Page;
    return LoadPageFile(surface, input.PageFile, options, questions);
}

namespace {

void Failed(TPageRenderResult &result, const TPageRenderInput &input, const QString &routine,
            const std::exception &e)
{
    result.Error = QString::fromUtf8(e.what());
    if (input.Log)
        input.Log(routine, result.Error);
}

// A page has a reveal when any object comes or goes with it.
bool HasReveal(const TPageSurface &surface)
{
    for (const auto &object : surface.Objects)
        if (object->RevealEffectMode() != TRevealMode::Both)
            return true;
    return false;
}

// The size a page was designed at, and whether it lies on a photo.
struct TPageDesign
{
    // The size used when the page cannot be read. Read stays false in that case, which lets
    // PagePictureSize tell this default from a stored size.
    QSize Size{720, 576};
    bool OnPhoto = false;
    bool Read = false;
};

TPageDesign ReadPageDesign(const QString &pageFile)
{
    TPageDesign design;
    if (!QFileInfo(pageFile).isFile())
        return design;
    try {
        const TMemIniFile ini(pageFile);
        // The clamp keeps a damaged entry from asking for an empty or enormous surface; a missing
        // one gives 720 or 576.
        design.Size = QSize(
            std::clamp(ini.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("PageDesignWidth"), 720),
                       16, MaxPageExtent),
            std::clamp(ini.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("PageDesignHeight"), 576),
                       16, MaxPageExtent));
        design.OnPhoto =
            !ini.ReadString(QStringLiteral("Page_Style"), QStringLiteral("SourceFile"), QString()).isEmpty();
        design.Read = true;
    } catch (const std::exception &) {
    }
    return design;
}

// The page is read at its design size: objects keep their places, the renderer scales. Renders of a
// frame's page ask nothing (a question takes its safe answer, which is logged).
std::unique_ptr<TPageSurface> ReadForOutput(const TPageRenderInput &input, TPageRenderResult &result,
                                            TQuestionHost &questions = NoQuestionHost())
{
    const QSize size = ReadPageDesign(input.PageFile).Size;
    auto surface = std::make_unique<TPageSurface>(size.width(), size.height());
    const TResult<TPageFileFacts> loaded = LoadPageForOutput(*surface, input, questions);
    if (!loaded) {
        result.Error = loaded.Error();
        return nullptr;
    }
    // A load that was stopped midway still carries a value, but a picture of half a page must not
    // pass for the page, so it is turned into an error.
    if (loaded.Value().Stopped) {
        result.Error = QStringLiteral("The page was not loaded whole: ") + input.PageFile;
        return nullptr;
    }
    return surface;
}

} // namespace

// Fits the design size into the box: 720 by 576 in 1920 by 1080 gives 1350 by 1080. A photo page
// or an unreadable one gets the whole box, and a very narrow page keeps at least one pixel each
// way.
QSize PagePictureSize(const QString &pageFile, QSize box)
{
    const TPageDesign design = ReadPageDesign(pageFile);
    if (!design.Read || design.OnPhoto || box.isEmpty())
        return box;
    return design.Size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

TPageRenderResult RenderPage(const TPageRenderInput &input, const QString &imageFile,
                             TPageRenderRequest request, int width, int height, int jpegQuality)
{
    const IHourglass hourglass = CreateHourglass();
    TPageRenderResult result;
    const QString file = imageFile.isEmpty() ? GetPagePreviewFileName(input.PageFile) : imageFile;
    // A picture of an earlier render never passes for this one.
    RemoveQuietly(file);
    if (request == TPageRenderRequest::PageAndInitial)
        RemoveQuietly(GetInitialImageFileName(file));
    // A width or height of zero or below asks for the automatic size, and then both are replaced,
    // even if one of them was given.
    if (width <= 0 || height <= 0) {
        const QSize size = PagePictureSize(input.PageFile, GetPageImageSize());
        width = size.width();
        height = size.height();
    }
    const std::unique_ptr<TPageSurface> surface = ReadForOutput(input, result);
    if (!surface)
        return result;
    try {
        TPageRenderer renderer(*surface);
        TPageRenderOptions options;
        options.Width = width;
        options.Height = height;
        options.HighQuality = AppSettings().AdvancedOptions.SlideshowPreviewQuality != 0;
        options.Direct = request != TPageRenderRequest::TransparencyMask;
        options.DrawExitButton = input.DrawExitButton;
        options.Supersampling = input.Supersampling;
        options.Kind = request == TPageRenderRequest::TransparencyMask ? TPageRenderKind::Transparency
                                                                       : TPageRenderKind::Page;
        renderer.WriteToFile(file, options, jpegQuality);
        // The same options are used again with another kind, so both pictures have the same size
        // and line up. A page without a reveal gets no initial picture, and as an old one was
        // removed above, none is left on disk.
        if (request == TPageRenderRequest::PageAndInitial && HasReveal(*surface)) {
            options.Kind = TPageRenderKind::Initial;
            renderer.WriteToFile(GetInitialImageFileName(file), options, jpegQuality);
        }
        result.Ok = true;
    } catch (const std::exception &e) {
        Failed(result, input, QStringLiteral("RenderPage"), e);
    }
    return result;
}

// Gives the name of a picture to show for fileName. Files that are not pages, and pages whose
// source photo is missing, come back unchanged. An existing preview is used without comparing
// dates, so after a change to the page its pictures have to be deleted first.
QString GetTitlePagePreview(const QString &fileName, bool withInitialImage)
{
    if (!IsTitlePageFile(fileName) || !QFileInfo(fileName).isFile())
        return fileName;
    const QString source = GetPageSourceFile(fileName, false);
    if (!source.isEmpty() && !QFileInfo::exists(source))
        return fileName;
    const QString preview = GetPagePreviewFileName(fileName);
    auto present = [&] {
        return QFileInfo(preview).isFile() &&
               (!withInitialImage || QFileInfo(GetInitialImageFileName(preview)).isFile());
    };
    if (!present()) {
        TPageRenderInput input;
        input.PageFile = fileName;
        input.WorkFolder = IncludeTrailingSlash(QFileInfo(fileName).absolutePath());
        (void)RenderPage(input, preview,
                         withInitialImage ? TPageRenderRequest::PageAndInitial : TPageRenderRequest::Page, 0,
                         0);
    }
    // The render's result is dropped above; whether the file is there decides. A missing initial
    // picture raises nothing.
    if (!QFileInfo(preview).isFile())
        throw EError(QStringLiteral("Unable to create preview file: ") + preview);
    return preview;
}

TPageRenderResult RenderPageInBox(const TPageRenderInput &input, const QString &imageFile, QSize box,
                                  int jpegQuality)
{
    QSize size = box;
    TPageRenderResult read;
    // This load serves to learn the page's proportions; RenderPage loads the page again. If it
    // fails, its error is dropped and the box is used as the size, and RenderPage reports its own
    // failure. An empty box leads to RenderPage's automatic size.
    const std::unique_ptr<TPageSurface> surface = box.isEmpty() ? nullptr : ReadForOutput(input, read);
    if (surface && surface->Width > 0 && surface->Height > 0)
        size =
            QSize(surface->Width, surface->Height).scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return RenderPage(input, imageFile, TPageRenderRequest::Page, size.width(), size.height(), jpegQuality);
}

// In Plain mode bitmap gets the finished page and fullBitmap is left alone. In the other modes
// bitmap gets the page before its reveal and fullBitmap the finished one. After an error the
// bitmaps may already have been replaced, so the result has to be checked before they are used.
TPageRenderResult RenderPageToBitmap(const TPageRenderInput &input, TTitlePageMode mode, QImage &bitmap,
                                     QImage &fullBitmap, const TPageBitmapLayout &layout)
{
    const IHourglass hourglass = CreateHourglass();
    TPageRenderResult result;
    const std::unique_ptr<TPageSurface> surface = ReadForOutput(input, result);
    if (!surface)
        return result;
    try {
        TPageRenderer renderer(*surface);
        TPageRenderOptions options;
        options.Width = layout.Size.width();
        options.Height = layout.Size.height();
        options.HighQuality = true;
        options.Direct = layout.Direct;
        options.Crop = layout.CropPerMille;
        options.FitCropPercent = layout.FitCropPercent;
        options.Background = layout.Background;
        options.HorzMarginPercent = layout.MarginPercent.x();
        options.VertMarginPercent = layout.MarginPercent.y();
        options.Kind = mode == TTitlePageMode::Plain ? TPageRenderKind::Page : TPageRenderKind::Initial;
        bitmap = renderer.RenderToBitmap(options).convertToFormat(QImage::Format_RGB32);
        if (mode != TTitlePageMode::Plain) {
            options.Kind = TPageRenderKind::Page;
            fullBitmap = renderer.RenderToBitmap(options).convertToFormat(QImage::Format_RGB32);
        }
        // The objects that come in with a transparent reveal, laid out as the page, for the transition
        // to slide in over the first picture.
        if (mode == TTitlePageMode::TransparentReveal) {
            options.Kind = TPageRenderKind::Transparency;
            // The work bitmap is shared, and EnsurePageTransparencyImage writes it too, so the
            // mask must be used before another page is prepared.
            WorkBitmap() = renderer.RenderToBitmap(options).convertToFormat(QImage::Format_RGB32);
        }
        result.Ok = true;
    } catch (const std::exception &e) {
        result.Error = QString::fromUtf8(e.what());
    }
    return result;
}

bool EnsurePageTransparencyImage(const TPageRenderInput &input, int width, int height, const QString &file)
{
    const QString name = file.isEmpty() ? GetTransparencyFileName(input.PageFile) : file;
    try {
        const QFileInfo picture(name);
        const QFileInfo page(input.PageFile);
        // A stored mask counts as current when it is at least as new as the page.
        if (picture.isFile() && page.isFile() && picture.lastModified() >= page.lastModified()) {
            QImage stored;
            // The size must match exactly; a mask of another size is drawn anew instead of being
            // scaled.
            if (LoadBitmapFromFile(stored, name) && stored.size() == QSize(width, height)) {
                WorkBitmap() = stored.convertToFormat(QImage::Format_RGB32);
                return true;
            }
        }
        return RenderPage(input, name, TPageRenderRequest::TransparencyMask, width, height).Ok;
    } catch (const std::exception &) {
        return false;
    }
}

// Makes the full set for a DVD menu: the picture, two overlays and the XML. The old set is deleted
// before the page is loaded, so a failed load leaves no earlier menu behind that could be taken
// for this one.
TPageRenderResult RenderPageForOutput(const TPageRenderInput &input, const QString &imageFile,
                                      TQuestionHost &userQuestions)
{
    THourglassQuestions questions(userQuestions);
    TPageRenderResult result;
    DeleteMenuImageFiles(imageFile);
    const bool pal = IsPALFormat(input.TVFormat);
    const QSize frame = GetTVFormatFrameSize(input.TVFormat);
    const std::unique_ptr<TPageSurface> surface = ReadForOutput(input, result, questions);
    if (!surface)
        return result;
    surface->ChapterLinks = input.ChapterLinks;
    try {
        // The menu picture shows only the buttons its overlays make selectable.
        LeaveOutUnselectableButtons(*surface, questions);
        TPageRenderer renderer(*surface);
        TPageRenderOptions options;
        options.Width = frame.width();
        options.Height = frame.height();
        options.HighQuality = true;
        options.MenuFrame = QSize(frame.width(), pal ? PALFrameHeight : NTSCFrameHeight);
        // A widescreen menu is drawn at its display width and squeezed into the DVD frame.
        options.MenuScaleX = double(DVDFrameWidth) / frame.width();
        const QSize encoded(DVDFrameWidth, pal ? PALFrameHeight : NTSCFrameHeight);
        // Changes nothing in the options but the kind, so the overlays fall exactly on the buttons
        // of the page picture. A failed write throws, which ends the whole set.
        auto render = [&](TPageRenderKind kind, const QString &file, int quality) {
            options.Kind = kind;
            QImage image = renderer.RenderToBitmap(options);
            // A picture drawn 1024 wide is squeezed to the 720 of the DVD frame without regard to
            // its aspect, as the player stretches it back. The overlays are scaled without
            // smoothing, because blended edge pixels would add colours that a subpicture with its
            // few colours cannot hold.
            if (image.size() != encoded)
                image = image.scaled(encoded, Qt::IgnoreAspectRatio,
                                     kind == TPageRenderKind::Page ? Qt::SmoothTransformation
                                                                   : Qt::FastTransformation);
            if (!SaveBitmapImage(image, file, quality))
                throw EError(QStringLiteral("Unable to write the picture ") + file);
        };
        render(TPageRenderKind::Page, imageFile, 100);
        const QString highlight = GetMenuHighlightFileName(imageFile);
        const QString select = GetMenuSelectFileName(imageFile);
        render(TPageRenderKind::Highlight, highlight, 0);
        render(TPageRenderKind::Select, select, 0);
        // The surface collects these lines while the overlays are drawn, so they can be taken over
        // only after the renders above.
        result.MenuButtons = surface->MenuButtonLines;
        result.MenuCommands = surface->MenuCommandLines;
        result.HasPlayAllButton = surface->HasPlayAllButton;
        // Written last, since it needs the collected buttons and refers to both overlay files. Ok
        // is set after it, so a set without its XML is not reported as done.
        if (!SaveDVDMenuXMLFile(GetMenuXMLFileName(imageFile), result.MenuButtons, highlight, select))
            throw EError(QStringLiteral("Unable to write the menu XML ") + GetMenuXMLFileName(imageFile));
        result.Ok = true;
    } catch (const std::exception &e) {
        Failed(result, input, QStringLiteral("RenderPageForOutput"), e);
    }
    return result;
}

} // namespace vtl
