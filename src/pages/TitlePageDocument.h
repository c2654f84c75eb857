// The page being designed in the title page and menu page editor, without a window: a title frame, a
// photo with text or a DVD menu page on a surface of the design size, with its reveal effect, main
// text and style template. It builds new pages, loads, saves and renders them, and serves the
// editor's entries that run without showing anything (a hidden title frame, the PC menu build, page
// pictures). The editor window lays the surface out as objects and writes them back before it saves.
#pragma once

#include "model/ProjectTypes.h"
#include "pages/PageFile.h"
#include "pages/PageRenderer.h"
#include "pages/PageServices.h"
#include "pages/PageSurface.h"
#include "platform/Dialogs.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vtl {

enum class TPageEditorMode : int
{
    TitleFrame = 0,
    PhotoText = 1,
    DVDMenu = 2
};

constexpr TRevealMode DefaultTextRevealMode = TRevealMode::EndOnly;
inline const QString DefaultMainText = QStringLiteral("My Slideshow");
inline const QString NoTemplateName = QStringLiteral("None");

// What the editor takes from the program around it.
struct TPageEditorContext
{
    QString TemplatesFolder; // style templates ("<name>.kvg")
    QString WorkFolder;      // the project's work folder: new pages and textures
    QString TexturesFolder;
    QStringList ClipArtFolders;
    TPageDefaultFont TextFont;
    // A free name for a new file of the work folder; by default a numbered name in WorkFolder.
    std::function<QString(const QString &fileName)> UniqueWorkFileName;
    std::function<void(const QString &routine, const QString &text)> Log;
    // The program's default text font changed (a page was read, a font chosen).
    std::function<void(const TPageDefaultFont &font)> DefaultFontChanged;
    // The default style template changed (a template named for a new title frame, the template of a
    // page read for editing): the owner keeps it as the user's.
    std::function<void(const QString &name)> DefaultTemplateChanged;
};

class TTitlePageDocument
{
public:
    // What reading a page asks the user (an object that cannot be made, a button whose slideshow was
    // removed) goes to questions, which outlives the document: the editor's message boxes, or a host
    // without a window that takes each question's safe answer.
    TTitlePageDocument(TPageEditorContext context, TQuestionHost &questions, QSize designSize = {720, 576});

    [[nodiscard]] TPageSurface &Surface() { return *FSurface; }
    [[nodiscard]] const TPageSurface &Surface() const { return *FSurface; }
    [[nodiscard]] const TPageEditorContext &Context() const { return FContext; }

    TPageEditorMode Mode = TPageEditorMode::TitleFrame;
    TRevealSettings Reveal;
    QString MainText = DefaultMainText;
    QStringList TextChoices;
    QStringList SlideshowEntries;
    // The page is shown in an active designer (not a preview): reading may ask about menu buttons
    // whose slideshow was removed.
    bool DesignerActive = true;

    // A new, empty surface of the size (objects and style kept by the caller's reload).
    void SetDesignSize(QSize size);
    [[nodiscard]] QSize DesignSize() const { return {FSurface->Width, FSurface->Height}; }

    // ---- Building ----
    // A new title frame: the default background, a picture (an image file) or a style template
    // (anything else, which becomes the default template), else the default template, and the title
    // as a centred main text when there is one.
    void StartTitleFrame(const QString &pictureOrTemplate, const QString &title);
    // A new photo with text: the photo as background and the text (its file name when empty).
    void StartImageText(const QString &photo, const QString &text);
    // Why a style template was not applied: its page could not be read (the reader's message) or its
    // background texture could not be made (the reason). An empty text: the user stopped the reading.
    struct TTemplateFailure
    {
        QString Text;
        bool PageUnreadable = false;
    };
    // The page's style template: "None" or empty removes the template objects and puts the default
    // background back; false when the template cannot be read or its background texture cannot be made
    // (then failure, when given, says which and why).
    bool ApplyStyleTemplate(const QString &name, TTemplateFailure *failure = nullptr);
    // The template's background picture laid on the page as a texture of the page's size, when the
    // page has a background picture (with matchingOnly only when that came from the template).
    void ApplyTemplateBackground(const QString &name, bool matchingOnly, QSize textureSize);
    // A text object (or menu button) with the editor's defaults at the next free place.
    TPageObject &AddText(const QString &caption, bool button);
    // The main text, locked to the horizontal centre and centred vertically.
    TPageObject &AddMainText(const QString &caption);
    [[nodiscard]] int ButtonCount() const;
    // The first button linking beyond the slideshow count, or null.
    [[nodiscard]] const TPageObject *ButtonLinkingBeyondCount() const;

    // ---- Files ----
    // Reads the page; outside menus a page with a source photo makes a photo page. The page's font
    // becomes the default text font and, for a page read for editing without a photo, its template
    // the default template (DefaultTemplateChanged). False with the reason when it cannot be read (what was
    // read stays), and false without one when the user stopped reading at an object that could not be
    // made (LoadStopped): the page is not whole and is not to be saved over the file.
    [[nodiscard]] bool LoadPage(const QString &file, QString *error = nullptr,
                                TPageReadMode readMode = TPageReadMode::Page);
    [[nodiscard]] bool LoadStopped() const { return FLoadStopped; }
    [[nodiscard]] TQuestionHost &Questions() const { return FQuestions; }
    // Raises EError when it cannot be written.
    void SavePage(const QString &file) const;
    // The page's preview picture ("_Preview.jpg", quality 97) at the size given (the page image size
    // for 0); a photo page at the photo's size when that is smaller.
    void WritePageImages(const QString &file, QSize size = {}) const;
    // The program's default text font: new texts take it and pages carry it.
    void SetTextFont(const TPageDefaultFont &font);
    // A free name in the work folder.
    [[nodiscard]] QString UniqueWorkFileName(const QString &fileName) const;
    // The template texture this document made (empty for none): a later one replaces it, and a page
    // left without saving deletes it. A texture that was there before is never deleted.
    [[nodiscard]] const QString &TemporaryTexture() const { return FTemporaryTexture; }
    void ForgetTemporaryTexture();

private:
    TPageEditorContext FContext;
    TQuestionHost &FQuestions;
    std::unique_ptr<TPageSurface> FSurface;
    QString FTemporaryTexture;
    bool FLoadStopped = false;
};

// The size of template textures: the frame of the output format designed for.
QSize TemplateTextureSize();

// The texture of a template's background picture at a size, cropped by the alignment (0 left, 1
// centre, 2 right): "<picture>_<w>_<h>_<code>_Texture.jpg" in the folder. A texture already there is
// reused only when it is not older than its picture. Raises EError when it cannot be made.
QString MakeTemplateTexture(const QString &picture, int alignment, QSize size, const QString &folder);
// The name MakeTemplateTexture gives the texture.
[[nodiscard]] QString TemplateTextureName(const QString &picture, int alignment, QSize size,
                                          const QString &folder);

// The hidden form of the editor's title frame entry: a new or existing page saved with its preview
// without showing anything. pageFile receives the new page's name; reveal is kept as given.
[[nodiscard]] bool EditTitleFrameHidden(TTitlePageDocument &document, QString &pageFile,
                                        const QString &pictureOrTemplate, const QString &title);

// The PC slideshow menu of a multi-slideshow disc without a window: the menu page (pageFile, or the
// template when empty) laid out for the slideshows and saved as a free "Slideshows.VanteloMenu" in
// the temporary folder, with its picture (".jpg", twice the DVD frame size, without button texts).
struct TMenuPageBuild
{
    QString PageFile;
    QString TemplateFile;
    TTVFormat TVFormat = TTVFormat::PAL;
    int SlideshowCount = 0;
    QStringList SlideshowFiles;
    QStringList SlideshowEntries;
    QString Heading;
    bool AlternateLayout = false;
    QString BackgroundPicture;
    QString TemporaryFolder;
};
// The saved menu file, or empty when the page could not be loaded whole or written. Reading asks
// through questions.
[[nodiscard]] QString BuildMenuPageHidden(const TPageEditorContext &context, TQuestionHost &questions,
                                          const TMenuPageBuild &build);
// The build's template with its slideshow buttons and heading filled from the entries, over the
// background picture; false with the reason when it cannot be read (what was read stays), or without
// one when the user stopped reading.
[[nodiscard]] bool LoadMenuTemplate(TPageSurface &surface, const TMenuPageBuild &build, TPageLoadKind kind,
                                    bool designerActive, TQuestionHost &questions, QString *error = nullptr);
// The menu page of the build laid out without a window, on a surface of the DVD frame of its TV
// format: the page file as it is, or the template with its slideshow buttons and heading filled from
// the entries (in the template's 4:3 layout when asked) over the background picture, stretched. Null
// with the reason when the page cannot be read.
[[nodiscard]] std::unique_ptr<TTitlePageDocument> LoadMenuPageHidden(const TPageEditorContext &context,
                                                                     TQuestionHost &questions,
                                                                     const TMenuPageBuild &build,
                                                                     QString *error = nullptr);

// A page picture without a window, as the outputs and the multi-slideshow build ask for it: a page
// (with its initial picture, or its transparency picture) or a DVD menu with its overlays, spumux XML,
// button commands and play-all flag. A menu puts its questions to questions (RenderPageForOutput).
// Logged under "CreatePageImage"; never raises: a failure gives a false result and the log line
// "Error: " and its message.
struct TPageImageRequest
{
    TPageRenderInput Input;
    QString OutputFile;
    bool Menu = false;
    TPageRenderRequest Kind = TPageRenderRequest::Page;
    int Width = 0;
    int Height = 0;
    int JpegQuality = 97;
};
[[nodiscard]] TPageRenderResult CreatePageImage(const TPageImageRequest &request, TQuestionHost &questions);

} // namespace vtl
