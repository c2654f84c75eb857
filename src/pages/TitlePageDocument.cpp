/*
 * Builds, loads and saves title, photo and menu pages on a TPageSurface that the document owns. A
 * page starts from a picture, a photo, a style template or a page file; LoadPageFile fills the
 * surface, texts are added to it, and SavePage and WritePageImages put the page file and its
 * preview on disk. The text font lives both in the context and on the surface, and SetTextFont
 * keeps the two equal. The functions at the end run the same steps without an editor and turn
 * exceptions into a false, empty or failed result.
 */
#include "pages/TitlePageDocument.h"

#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "pages/HTMLColor.h"
#include "pages/PageFile.h"
#include "pages/PageServices.h"
#include "platform/ImageIO.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vtl {

namespace {

// An empty name gives Arial and a size of 0 or less gives 32 points; larger sizes stop at
// MaxPageFontSize. The colour is not part of a QFont, so AddText sets it on the label separately.
QFont MakeFont(const TPageDefaultFont &font)
{
    QFont f(font.Name.isEmpty() ? QStringLiteral("Arial") : font.Name);
    f.setPointSize(std::clamp(font.Size > 0 ? font.Size : 32, 1, MaxPageFontSize));
    f.setBold(font.Style.testFlag(fsBold));
    f.setItalic(font.Style.testFlag(fsItalic));
    f.setUnderline(font.Style.testFlag(fsUnderline));
    return f;
}

// The default background text: empty keeps the page's colour, "#RRGGBB" a colour, else a picture.
void SetDefaultBackground(TPageStyle &style, const QString &text)
{
    if (text.startsWith(u'#')) {
        const TColor colour = HTMLColorToColor(text);
        // Both gradient colours get the same value, which makes the background plain; a text that
        // converts to clNone gives white.
        style.BackgroundColor1 = style.BackgroundColor2 = colour == clNone ? clWhite : colour;
        style.ShowTexture = false;
        style.BackgroundFile.clear();
    } else if (!text.isEmpty()) {
        style.BackgroundFile = text;
        style.ShowTexture = true;
    } else {
        style.ShowTexture = false;
    }
}

// A menu page names the style template in use, as every page without a photo does: menu templates
// carry none of their own.
void TakeCurrentTemplate(TPageStyle &style)
{
    style.Template = AppSettings().DefaultTemplate;
}

} // namespace

TTitlePageDocument::TTitlePageDocument(TPageEditorContext context, TQuestionHost &questions, QSize designSize)
    : FContext(std::move(context))
    , FQuestions(questions)
{
    SetDesignSize(designSize);
}

// Replaces the surface by a new one, at least 1 x 1. Style and slideshow links are carried over,
// the objects are not, so references to the old surface or its objects are invalid afterwards. The
// constructor calls this too, with no old surface to copy from.
void TTitlePageDocument::SetDesignSize(QSize size)
{
    auto surface = std::make_unique<TPageSurface>(std::max(1, size.width()), std::max(1, size.height()));
    surface->TexturesFolder = FContext.TexturesFolder;
    surface->ClipArtFolders = FContext.ClipArtFolders;
    surface->WorkFolder = FContext.WorkFolder;
    surface->Log = FContext.Log;
    // Taken from the context, not from the old surface: SetTextFont stores the current font there,
    // so it survives the change of size.
    surface->DefaultFont = FContext.TextFont;
    if (FSurface) {
        surface->Style = FSurface->Style;
        surface->SlideshowCount = FSurface->SlideshowCount;
        surface->SlideshowFiles = FSurface->SlideshowFiles;
    }
    FSurface = std::move(surface);
}

// The first argument is either a picture or the name of a style template, told apart by
// IsImageFile. The template is applied first: the picture and the title are then appended in front
// of its objects, and the title is made with the template's font.
void TTitlePageDocument::StartTitleFrame(const QString &pictureOrTemplate, const QString &title)
{
    Mode = TPageEditorMode::TitleFrame;
    TPageStyle &style = FSurface->Style;
    SetDefaultBackground(style, AppSettings().DefaultTitleBackground);
    style.DrawMethod = TTextureDrawMethod::Tile;
    QString picture;
    QString styleTemplate = AppSettings().DefaultTemplate;
    if (!pictureOrTemplate.isEmpty()) {
        if (IsImageFile(pictureOrTemplate)) {
            picture = pictureOrTemplate;
        } else {
            styleTemplate = pictureOrTemplate;
            if (FContext.DefaultTemplateChanged)
                FContext.DefaultTemplateChanged(styleTemplate);
        }
    }
    // A template that cannot be applied does not stop the new page; the return value is dropped on
    // purpose and the picture and title still follow.
    if (!styleTemplate.isEmpty())
        (void)ApplyStyleTemplate(styleTemplate);
    if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
        TVtlImage image;
        try {
            // A load error is not fatal here: the null check below decides whether a picture is
            // added.
            image.LoadFromFile_(picture);
        } catch (const std::exception &) {
        }
        if (!image.Picture.isNull()) {
            image.SetMaintainAspectRatio(true);
            image.Transparent = true;
            QSize size = image.Picture.size();
            // A picture larger than the page on either side is fitted into 80 percent of it, a
            // smaller one keeps its size. On a 720 x 576 page the box is 576 x 460, so a 1600 x
            // 1200 picture becomes 576 x 432 and lies at (72, 72).
            if (size.width() > FSurface->Width || size.height() > FSurface->Height)
                size.scale(FSurface->Width * 8 / 10, FSurface->Height * 8 / 10, Qt::KeepAspectRatio);
            FSurface->Add(std::move(image))
                .SetBounds(QRect((FSurface->Width - size.width()) / 2, (FSurface->Height - size.height()) / 2,
                                 size.width(), size.height()));
        }
    }
    // Without a title only MainText gets the default wording; no text object is put on the page.
    MainText = title.isEmpty() ? DefaultMainText : title;
    if (!title.isEmpty())
        AddMainText(title);
}

void TTitlePageDocument::StartImageText(const QString &photo, const QString &text)
{
    Mode = TPageEditorMode::PhotoText;
    MainText = text.isEmpty() ? QFileInfo(photo).fileName() : text;
    TPageStyle &style = FSurface->Style;
    style.DrawMethod = TTextureDrawMethod::Centre;
    // SourceFile is what makes this a photo page (IsPhotoPage); BackgroundFile is what gets drawn.
    // Both must name the photo.
    style.SourceFile = photo;
    style.BackgroundFile = photo;
    style.ShowTexture = true;
    TPageObject &object = AddText(MainText, false);
    MarkAsMainTextLabel(object);
    TVtlLabel &label = *object.Label();
    QRect r = label.Bounds;
    // Replaces the free place AddText chose by the vertical middle. Unlike AddMainText, this does
    // not lock the text to the centre.
    r.moveTop((FSurface->Height - r.height()) / 2);
    object.SetBounds(r);
}

// Puts a template's objects, style, font and background on the current page. On false, failure is
// filled only when there is an error to report: a load that was stopped leaves it untouched.
// PageUnreadable tells an unreadable template from a background texture that could not be made.
bool TTitlePageDocument::ApplyStyleTemplate(const QString &name, TTemplateFailure *failure)
{
    if (name.isEmpty() || name == NoTemplateName) {
        // Only objects marked as the template's go; texts and pictures added to the page stay.
        std::erase_if(FSurface->Objects, [](const auto &o) { return IsTemplateObject(*o); });
        SetDefaultBackground(FSurface->Style, AppSettings().DefaultTitleBackground);
        FSurface->Style.Template.clear();
        ForgetTemporaryTexture();
        return true;
    }
    const QString file = QDir(FContext.TemplatesFolder).filePath(name + QStringLiteral(".kvg"));
    TPageReadOptions options;
    options.ReadMode = TPageReadMode::ApplyTemplate;
    options.LoadKind = TPageLoadKind::Interactive;
    options.DesignerActive = DesignerActive;
    // Copied before the load, because reading the template can overwrite the photo and background
    // names that a photo page must get back below.
    const TPageStyle kept = FSurface->Style;
    if (const TResult<TPageFileFacts> loaded = LoadPageFile(*FSurface, file, options, FQuestions);
        !loaded || loaded.Value().Stopped) {
        if (!loaded) {
            if (FContext.Log)
                FContext.Log(QStringLiteral("ApplyStyleTemplate"), loaded.Error());
            if (failure)
                *failure = {.Text = loaded.Error(), .PageUnreadable = true};
        }
        return false;
    }
    // A photo page keeps its photo.
    if (!kept.SourceFile.isEmpty()) {
        FSurface->Style.SourceFile = kept.SourceFile;
        FSurface->Style.BackgroundFile = kept.BackgroundFile;
        FSurface->Style.ShowTexture = kept.ShowTexture;
    }
    FSurface->Style.Template = name;
    // From here on, new texts use the template's font, and the DefaultFontChanged callback hears
    // of it.
    SetTextFont(FSurface->DefaultFont);
    try {
        // Runs after the page is read, so when this throws, the template's objects and font are
        // already on the surface although the result is false.
        ApplyTemplateBackground(name, false, TemplateTextureSize());
    } catch (const std::exception &e) {
        if (FContext.Log)
            FContext.Log(QStringLiteral("ApplyStyleTemplate"), QString::fromUtf8(e.what()));
        if (failure)
            *failure = {.Text = QString::fromUtf8(e.what()), .PageUnreadable = false};
        return false;
    }
    return true;
}

// The screen format takes the size of the screen. Other formats take the frame size of the format
// FormatOrDVD gives, PAL or NTSC as the burn defaults say.
QSize TemplateTextureSize()
{
    const bool pal = BurnDefaultsArePAL();
    QSize size;
    if (AppSettings().OptimizeOutputForFormat == TOutputFormat::Screen)
        return GetScreenDimensions();
    GetOutputFormatFrameSize(FormatOrDVD(AppSettings().OptimizeOutputForFormat), pal, size);
    return size;
}

// Swaps the page's background for the template's picture, cut to textureSize according to the
// template's layout. Nothing happens when the page has no background file, or when the template
// has no picture or no alternate layout (3, TAlternateLayout::None). Throws EError when the
// texture cannot be made.
void TTitlePageDocument::ApplyTemplateBackground(const QString &name, bool matchingOnly, QSize textureSize)
{
    TPageStyle &style = FSurface->Style;
    if (style.BackgroundFile.isEmpty() || name.isEmpty() || name == NoTemplateName)
        return;
    const QString file = QDir(FContext.TemplatesFolder).filePath(name + QStringLiteral(".kvg"));
    const QString picture = GetPageBackgroundFile(file);
    const int alignment = ReadAlternateLayout(file, QString(), 3);
    if (picture.isEmpty() || alignment == 3)
        return;
    // With matchingOnly, a background that did not come from this template is left alone. It is
    // recognised by name: "Roses_720_576_L_Texture.jpg" contains "Roses", the base name of the
    // template's "Roses.jpg".
    if (matchingOnly && !QFileInfo(style.BackgroundFile)
                             .fileName()
                             .contains(QFileInfo(picture).completeBaseName(), Qt::CaseInsensitive))
        return;
    // Must be asked before MakeTemplateTexture, after which the file exists in any case. A texture
    // that was there before is not taken over as temporary, so this document will not delete it.
    const bool made =
        !QFileInfo::exists(TemplateTextureName(picture, alignment, textureSize, FContext.WorkFolder));
    const QString texture = MakeTemplateTexture(picture, alignment, textureSize, FContext.WorkFolder);
    // The comparison protects a temporary texture that had vanished and was just made again under
    // the same name: forgetting it here would delete the new file.
    if (made && texture != FTemporaryTexture) {
        ForgetTemporaryTexture();
        FTemporaryTexture = texture;
    }
    if (texture != style.BackgroundFile) {
        style.BackgroundFile = texture;
        style.ShowTexture = true;
        // The texture has the size of the output, not of the design surface, so it is stretched
        // over the page.
        style.DrawMethod = TTextureDrawMethod::Stretch;
    }
}

// Size and alignment code are part of the name, so textures for different outputs lie side by
// side: "Roses.jpg" at 720 x 576 with the code "L" gives "Roses_720_576_L_Texture.jpg".
QString TemplateTextureName(const QString &picture, int alignment, QSize size, const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("%1_%2_%3_%4_Texture.jpg")
                                     .arg(QFileInfo(picture).completeBaseName())
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(PageAlignmentToCode(alignment)));
}

// Returns the texture's path, reusing a file that is at least as new as the picture. Throws EError
// when the picture cannot be cut and saved, so a returned name stands for a finished texture.
QString MakeTemplateTexture(const QString &picture, int alignment, QSize size, const QString &folder)
{
    const QString texture = TemplateTextureName(picture, alignment, size, folder);
    const QFileInfo made(texture);
    // A texture from an older picture of the same name is made again.
    if (made.isFile() && made.lastModified() >= QFileInfo(picture).lastModified())
        return texture;
    if (!MakeCoveringPicture(picture, texture, size, alignment))
        throw EError(QStringLiteral("Unable to create DVD menu background image: %1 (Texture: %2, %3 x %4)")
                         .arg(texture, picture)
                         .arg(size.width())
                         .arg(size.height()));
    return texture;
}

// Deletes the one texture recorded as made by this document. The name is dropped even when the
// file could not be removed.
void TTitlePageDocument::ForgetTemporaryTexture()
{
    if (!FTemporaryTexture.isEmpty())
        QFile::remove(FTemporaryTexture);
    FTemporaryTexture.clear();
}

// Makes a text or a menu button with the default font and the program settings, sizes it to its
// caption and puts it in the next free place, centred across the page. The returned reference
// belongs to the surface; callers such as AddMainText move the object afterwards.
TPageObject &TTitlePageDocument::AddText(const QString &caption, bool button)
{
    TVtlLabel label;
    label.ParentWidth = FSurface->Width;
    label.SetLabelType(button ? pltDVDButton : pltLabel);
    label.Caption = caption;
    label.Font = MakeFont(FContext.TextFont);
    label.FontColor = FContext.TextFont.Color;
    label.Layout = tlCenter;
    label.WordWrap = !button;
    label.SetTextShadowColor(clGray);
    label.SetTextShadowStyle(_tssNoShadow);
    label.RevealEffectMode = button ? TRevealMode::Both : DefaultTextRevealMode;
    // The alignment is a stored number, so it is clamped to 0 to 2 before the cast.
    label.Alignment = static_cast<TAlignment>(std::clamp(
        button ? AppSettings().DefaultDVDButtonAlignment : AppSettings().DefaultTextAlignment, 0, 2));
    label.SetBackgroundColor(button ? AppSettings().DefaultDVDButtonColor
                                    : AppSettings().DefaultTextBackgroundColor);
    if (button) {
        label.SetDVDButtonStyle(FSurface->Style.ButtonStyle);
        label.SetDVDButtonEnabled(true);
        // A new button starts with link 1, because 0 is LinkNone.
        label.DVDButtonLinkIndex = 1;
    }
    label.Bounds = QRect(0, 0, 10, 10);
    // The fit starts from a box 10 pixels wide. Wrapping is off meanwhile, so that the caption is
    // measured unwrapped and not broken to that width; afterwards texts get their wrapping back.
    label.WordWrap = false;
    label.AdjustBoundsToText(false);
    label.WordWrap = !button;
    // The next free place: below the lowest object, or from the top.
    int top = 10;
    // An object with top 100 and height 50 has the bottom 149, as QRect counts the last pixel row,
    // so the next text starts at 159.
    for (const auto &o : FSurface->Objects)
        top = std::max(top, o->Bounds().bottom() + 10);
    // When there is no room below, the text goes to the vertical middle even if it covers
    // something: on a 576 high page a text 60 high that would start at 530 goes to 258.
    if (top + label.Bounds.height() > FSurface->Height)
        top = std::max(0, (FSurface->Height - label.Bounds.height()) / 2);
    // Worked out before the label is moved into the surface, since its members must not be relied
    // on after that.
    const QRect r(std::max(0, (FSurface->Width - label.Bounds.width()) / 2), top, label.Bounds.width(),
                  label.Bounds.height());
    TPageObject &object = FSurface->Add(std::move(label));
    object.SetBounds(r);
    return object;
}

// Adds the page's main text in the middle of the page. The vertical place is set here and the
// horizontal one comes from the centre lock, which moves the object to the centre of the page
// width.
TPageObject &TTitlePageDocument::AddMainText(const QString &caption)
{
    TPageObject &object = AddText(caption, false);
    MarkAsMainTextLabel(object);
    QRect r = object.Bounds();
    r.moveTop((FSurface->Height - r.height()) / 2);
    object.SetBounds(r);
    SetLockedToCenter(object, true, FSurface->Width);
    return object;
}

int TTitlePageDocument::ButtonCount() const
{
    return static_cast<int>(std::count_if(FSurface->Objects.begin(), FSurface->Objects.end(),
                                          [](const auto &o) { return o->IsButton(); }));
}

// Finds the backmost button whose link exceeds SlideshowCount, or null. A count of 0 means there
// is no bound, and the play-all and exit links are negative, so they do not match.
const TPageObject *TTitlePageDocument::ButtonLinkingBeyondCount() const
{
    if (FSurface->SlideshowCount == 0)
        return nullptr;
    for (const auto &o : FSurface->Objects)
        if (o->IsButton() && o->Label()->DVDButtonLinkIndex > FSurface->SlideshowCount)
            return o.get();
    return nullptr;
}

// Reads a page file into the surface and brings mode, font and main text in line with it. Set Mode
// to DVDMenu beforehand for a menu, as the page itself does not decide that. False means either an
// error, with its text in error, or a stopped load, which leaves error untouched and sets
// FLoadStopped.
bool TTitlePageDocument::LoadPage(const QString &file, QString *error, TPageReadMode readMode)
{
    TPageReadOptions options;
    options.ReadMode = readMode;
    options.LoadKind = TPageLoadKind::Interactive;
    options.DesignerActive = DesignerActive;
    const TResult<TPageFileFacts> loaded = LoadPageFile(*FSurface, file, options, FQuestions);
    FLoadStopped = loaded.Ok() && loaded.Value().Stopped;
    const bool ok = loaded.Ok() && !FLoadStopped;
    if (!loaded && error)
        *error = loaded.Error();
    const bool hasSource = ok && loaded.Value().HasSourcePhoto;
    SetTextFont(FSurface->DefaultFont);
    // Opening a page without a photo also makes its template the current one. Photo pages and
    // menus leave the choice alone, and so do reads in another mode than Page.
    if (readMode == TPageReadMode::Page && !hasSource && Mode != TPageEditorMode::DVDMenu &&
        FContext.DefaultTemplateChanged)
        FContext.DefaultTemplateChanged(FSurface->Style.Template);
    // Outside menus the mode follows the file: a source photo makes it a photo page, anything else
    // a title frame.
    if (Mode != TPageEditorMode::DVDMenu)
        Mode = hasSource ? TPageEditorMode::PhotoText : TPageEditorMode::TitleFrame;
    else
        TakeCurrentTemplate(FSurface->Style);
    // With several objects marked as main text, the frontmost one gives MainText, as later hits
    // overwrite earlier ones.
    for (const auto &o : FSurface->Objects)
        if (IsMainTextLabel(*o) && o->Label())
            MainText = o->Label()->Caption;
    return ok;
}

// Stores the font for new texts in the context, where AddText reads it, and on the surface, from
// which the page is saved. LoadPage and ApplyStyleTemplate pass the surface's own font, so the
// second assignment may be to itself.
void TTitlePageDocument::SetTextFont(const TPageDefaultFont &font)
{
    FContext.TextFont = font;
    FSurface->DefaultFont = font;
    if (FContext.DefaultFontChanged)
        FContext.DefaultFontChanged(font);
}

void TTitlePageDocument::SavePage(const QString &file) const
{
    SavePageFile(*FSurface, file, false);
}

// Renders the page into its preview picture. An empty size means that the size is chosen here,
// from the page's proportions or from its photo; a given size is used as it is.
void TTitlePageDocument::WritePageImages(const QString &file, QSize size) const
{
    const IHourglass hourglass = CreateHourglass();
    if (size.isEmpty()) {
        // A page at its own proportions in the screen size: its background and its objects share one
        // shape wherever the picture is shown.
        size = GetScreenDimensions();
        // A 720 x 576 page on a 1920 x 1080 screen gives 1350 x 1080.
        if (FSurface->Width > 0 && FSurface->Height > 0)
            size = QSize(FSurface->Width, FSurface->Height).scaled(size, Qt::KeepAspectRatio);
        // A photo page at its photo's size, fitted into the page image size when larger.
        int orientation = 1;
        QSize photo =
            FSurface->IsPhotoPage() ? PictureFileSize(FSurface->Style.SourceFile, &orientation) : QSize();
        // Orientations 5 to 8 turn the picture by a quarter, so its stored width and height change
        // places before they are compared.
        if (photo.isValid() && orientation >= 5 && orientation <= 8)
            photo.transpose();
        // A photo whose size could not be read fails this test, and the page keeps the size fitted
        // to the screen.
        if (photo.width() > 1 && photo.height() > 0) {
            const QSize limit = GetPageImageSize();
            size = photo;
            // Both sides must exceed the limit. With 1920 x 1080, a 4000 x 3000 photo becomes 1440
            // x 1080, while one of 4000 x 1000 keeps its size.
            if (limit.width() > 0 && photo.width() > limit.width() && photo.height() > limit.height())
                size = photo.scaled(limit, Qt::KeepAspectRatio);
        }
    }
    TPageRenderer renderer(*FSurface);
    TPageRenderOptions options;
    options.Width = size.width();
    options.Height = size.height();
    // The preview quality setting: a photo page is drawn smoothly unless it asks for the lowest, other
    // pages only at the highest.
    const int quality = AppSettings().AdvancedOptions.SlideshowPreviewQuality;
    options.HighQuality = FSurface->IsPhotoPage() ? quality != 0 : quality == 2;
    options.Kind = TPageRenderKind::Page;
    renderer.WriteToFile(GetPagePreviewFileName(file), options, 97);
}

// A callback in the context takes over the naming entirely. Otherwise the work folder is created
// first, so that a file can be made in it.
QString TTitlePageDocument::UniqueWorkFileName(const QString &fileName) const
{
    if (FContext.UniqueWorkFileName)
        return FContext.UniqueWorkFileName(fileName);
    QDir().mkpath(FContext.WorkFolder);
    return CreateUniqueFile(QDir(FContext.WorkFolder).filePath(fileName), QStringLiteral("_"));
}

// With an existing page file, reads it and writes it again with a new preview; otherwise builds a
// new title page and returns its path in pageFile. Failures come back as false, and exceptions are
// also logged.
bool EditTitleFrameHidden(TTitlePageDocument &document, QString &pageFile, const QString &pictureOrTemplate,
                          const QString &title)
{
    try {
        if (!pageFile.isEmpty() && QFileInfo(pageFile).isFile()) {
            if (!document.LoadPage(pageFile))
                return false;
            // The old pictures go only after the page was read, so a page that cannot be loaded
            // keeps them. With false for deletePage, the page file itself stays.
            DeletePageImageFiles(pageFile, false, document.Context().WorkFolder);
        } else {
            document.StartTitleFrame(pictureOrTemplate, title);
            pageFile = document.UniqueWorkFileName(QStringLiteral("TitlePage.kvg"));
            if (pageFile.isEmpty())
                return false;
        }
        document.SavePage(pageFile);
        document.WritePageImages(pageFile);
        return true;
    } catch (const std::exception &e) {
        if (document.Context().Log)
            document.Context().Log(QStringLiteral("EditTitleFrame"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Returns a menu document filled from the existing page file or, without one, from the menu
// template; null when the load failed or was stopped. Mode and the slideshow data are set before
// the read, because LoadPage looks at Mode and the reader works on this surface.
std::unique_ptr<TTitlePageDocument> LoadMenuPageHidden(const TPageEditorContext &context,
                                                       TQuestionHost &questions, const TMenuPageBuild &build,
                                                       QString *error)
{
    const QSize frame = GetTVFormatFrameSize(build.TVFormat);
    auto document = std::make_unique<TTitlePageDocument>(context, questions, frame);
    document->Mode = TPageEditorMode::DVDMenu;
    TPageSurface &s = document->Surface();
    s.SlideshowCount = build.SlideshowCount;
    s.SlideshowFiles = build.SlideshowFiles;
    s.AlternateLayoutMode = build.AlternateLayout;
    if (!build.PageFile.isEmpty())
        return document->LoadPage(build.PageFile, error) ? std::move(document) : nullptr;
    if (!LoadMenuTemplate(s, build, TPageLoadKind::AsStored, false, questions, error))
        return nullptr;
    // The template's 4:3 geometry is laid out now: the filled menu is a page of its own, saved with
    // its background like any other.
    s.AlternateLayoutMode = false;
    return document;
}

// Reads a menu template into the surface and fills in the slideshow entries and the heading. False
// with an untouched error means that the load was stopped.
bool LoadMenuTemplate(TPageSurface &surface, const TMenuPageBuild &build, TPageLoadKind kind,
                      bool designerActive, TQuestionHost &questions, QString *error)
{
    // The reader gets a pointer to a changeable list, so it works on a copy and the caller's build
    // stays as it was. The copy has to live until LoadPageFile returns.
    QStringList entries = build.SlideshowEntries;
    TPageReadOptions options;
    options.Entries = &entries;
    options.Heading = build.Heading;
    options.UseAlternateGeometry = build.AlternateLayout;
    options.ReadMode = TPageReadMode::DesignSize;
    options.LoadKind = kind;
    options.DesignerActive = designerActive;
    const TResult<TPageFileFacts> read = LoadPageFile(surface, build.TemplateFile, options, questions);
    if (!read && error)
        *error = read.Error();
    const bool loaded = read.Ok() && !read.Value().Stopped;
    // Template name and background are set after the read, so that they win over what the template
    // file stores.
    TakeCurrentTemplate(surface.Style);
    if (!build.BackgroundPicture.isEmpty()) {
        surface.Style.BackgroundFile = build.BackgroundPicture;
        surface.Style.ShowTexture = true;
        surface.Style.DrawMethod = TTextureDrawMethod::Stretch;
    }
    return loaded;
}

// Saves the filled menu under a new name in the temporary folder and puts a JPEG of the same base
// name beside it. Returns the page file's path, or an empty string on any failure.
QString BuildMenuPageHidden(const TPageEditorContext &context, TQuestionHost &questions,
                            const TMenuPageBuild &build)
{
    try {
        const std::unique_ptr<TTitlePageDocument> document = LoadMenuPageHidden(context, questions, build);
        if (!document)
            return {};
        const QString file =
            CreateUniqueFile(QDir(build.TemporaryFolder).filePath(QStringLiteral("Slideshows.VanteloMenu")),
                             QStringLiteral("("));
        if (file.isEmpty())
            return {};
        document->SavePage(file);
        const QSize frame = document->DesignSize();
        TPageRenderer renderer(document->Surface());
        TPageRenderOptions options;
        // The picture has twice the frame's width and height: a 720 x 576 frame gives 1440 x 1152.
        // Its buttons are left out by the render kind.
        options.Width = frame.width() * 2;
        options.Height = frame.height() * 2;
        options.Kind = TPageRenderKind::NoButtons;
        options.Supersampling = 4;
        renderer.WriteToFile(QFileInfo(file).path() + u'/' + QFileInfo(file).completeBaseName() +
                                 QStringLiteral(".jpg"),
                             options, 99);
        return file;
    } catch (const std::exception &e) {
        if (context.Log)
            context.Log(QStringLiteral("EditMenuPage"), QString::fromUtf8(e.what()));
        return {};
    }
}

// Sends a request to the menu or the page renderer and reports exceptions in the result, so
// callers need only look at Ok and Error. A menu takes neither Kind, size nor JPEG quality from
// the request; only menus use the question host.
TPageRenderResult CreatePageImage(const TPageImageRequest &request, TQuestionHost &questions)
{
    const auto log = [&request](const QString &text) {
        if (request.Input.Log)
            request.Input.Log(QStringLiteral("CreatePageImage"), text);
    };
    log(QStringLiteral("Loading..."));
    TPageRenderResult result;
    try {
        log(QStringLiteral("Saving..."));
        result = request.Menu ? RenderPageForOutput(request.Input, request.OutputFile, questions)
                              : RenderPage(request.Input, request.OutputFile, request.Kind, request.Width,
                                           request.Height, request.JpegQuality);
    } catch (const std::exception &e) {
        result.Ok = false;
        result.Error = QString::fromUtf8(e.what());
    }
    if (!result.Ok)
        log(QStringLiteral("Error: ") + result.Error);
    return result;
}

} // namespace vtl
