/*
 * Gathers slideshows and videos into one project, gives them a menu and hands the result to a disc
 * build. FProject is the shared state: ApplyProjectToControls fills the widgets from it with
 * FFilling set, so that their handlers do not take this for a user's change, and
 * ReadControlsIntoProject reads them back on the way to saving, editing the menu or building.
 * btnNextClick leads through the pages in a fixed order and checks a page before leaving it. For a
 * build, MenuDisc gathers the project and the chosen menu into a TMultishowDisc, and
 * TMultishowBuild reaches back to the wizard through TWizardBuildHost. Closing goes through
 * done(), which can refuse when the user cancels the save question.
 */
#include "dialogs/MultishowWizard.h"

#include "dialogs/BurnDiskWizard.h"
#include "dialogs/MultishowSlideshowDialog.h"
#include "dialogs/PreviewVideoDialog.h"
#include "dialogs/TVFormatDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "multi/MultishowBuild.h"
#include "multi/MultishowDiscLayout.h"
#include "multi/ProjectBuildCheck.h"
#include "multi/ZvtSlideshow.h"
#include "output/BurnDiskJob.h"
#include "output/BurnWizardPages.h"
#include "output/BurnWorkFolders.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/widgets/MMDisplay2.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "render/widgets/OpenImageDialog.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/RegistryUtils.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/ListRoutine.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vtl {
namespace {

// The data roles of a slideshow row: its finish-action icon, drawn at the row's right end, and its
// length and size, drawn right-aligned before it.
constexpr int FinishActionIconRole = Qt::UserRole + 1;
constexpr int LengthAndSizeRole = Qt::UserRole + 2;
// The room of a row's length and size, in pixels at 96 dpi.
constexpr int LengthAndSizeWidth = 120;

// A slideshow row: its file-kind icon and title on the left, the title shortened with "..." to the room
// left; on the right its length and size, cut to their room, and right of that its finish-action icon.
class TSlideshowRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints in layers: an empty item panel over the full row, so that the selection colour
    // reaches the right edge, then the stock painting of icon and title in a narrowed rectangle,
    // then the length and size, and last the finish-action icon. The panel has to come first, or
    // it would cover the rest.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem whole = option;
        initStyleOption(&whole, index);
        const QWidget *view = option.widget;
        QStyle *look = view ? view->style() : QApplication::style();
        // initStyleOption has just filled in the text and icon from the model; they are emptied
        // again so that this pass draws the background alone.
        whole.text.clear();
        whole.icon = QIcon();
        look->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, view);

        const int side = option.decorationSize.width();
        // The places are worked out from the right edge leftwards. For a row whose right edge is
        // 399 with 16-pixel icons at 96 dpi, the finish icon starts at 399 - 16 - 2 = 381, the
        // length and size at 381 - 4 - 120 = 257, and the title ends at 253.
        const QRect finishPlace(option.rect.right() - side - 2, option.rect.center().y() - side / 2, side,
                                side);
        const int factsWidth = ScaleToScreenDPI(LengthAndSizeWidth);
        const QRect facts(finishPlace.left() - 4 - factsWidth, option.rect.top(), factsWidth,
                          option.rect.height());
        QStyleOptionViewItem title = option;
        title.rect.setRight(facts.left() - 4);
        title.textElideMode = Qt::ElideRight;
        QStyledItemDelegate::paint(painter, title, index);

        // The view goes on to use the same painter for other rows, so the pen and font set below
        // are put back by restore().
        painter->save();
        const QVariant foreground = index.data(Qt::ForegroundRole);
        // Selection wins over the row's own colour: a missing slideshow, which RefreshList marks
        // red, is still drawn in the highlighted text colour while it is selected.
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->setPen(selected               ? option.palette.color(QPalette::HighlightedText)
                        : foreground.isValid() ? foreground.value<QBrush>().color()
                                               : option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        const QString text =
            QFontMetrics(option.font)
                .elidedText(index.data(LengthAndSizeRole).toString(), Qt::ElideRight, factsWidth);
        painter->drawText(facts, Qt::AlignRight | Qt::AlignVCenter, text);
        painter->restore();
        index.data(FinishActionIconRole).value<QIcon>().paint(painter, finishPlace);
    }
    // A row is as wide as the list: its title gives way to the room, the list never scrolls sideways.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The height is the stock one; the width of 1 keeps a long title from widening the list's
        // contents and so from calling up a horizontal scroll bar.
        return {1, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

// The picture of a disc format: a DVD, a computer, or both.
QIcon DiscFormatIcon(TZvtDiscFormat format)
{
    const QStyle *look = QApplication::style();
    switch (format) {
    case TZvtDiscFormat::zdfPC:
        return look->standardIcon(QStyle::SP_ComputerIcon);
    case TZvtDiscFormat::zdfDVDAndPC: {
        constexpr int Side = 16;
        // Two pictures share a 16-pixel square: the computer takes 12 pixels from the top left,
        // the DVD 10 pixels from (6, 6), which ends at the bottom right corner. The DVD is drawn
        // second and so lies on top where they overlap.
        QPixmap both(Side, Side);
        both.fill(Qt::transparent);
        QPainter painter(&both);
        look->standardIcon(QStyle::SP_ComputerIcon).paint(&painter, QRect(0, 0, 12, 12));
        look->standardIcon(QStyle::SP_DriveDVDIcon).paint(&painter, QRect(6, 6, 10, 10));
        // Painting is finished before the pixmap is handed to the icon, so the icon gets the
        // completed picture.
        painter.end();
        return QIcon(both);
    }
    // The DVD format leaves the switch for the last line, which also serves a value outside the
    // enumerators.
    case TZvtDiscFormat::zdfDVD:
        break;
    }
    return look->standardIcon(QStyle::SP_DriveDVDIcon);
}

// The picture of a slideshow's file kind: missing, a project, a video.
QIcon FileKindIcon(TZvtFileKind kind)
{
    const QStyle *look = QApplication::style();
    switch (kind) {
    case TZvtFileKind::Missing:
        return look->standardIcon(QStyle::SP_MessageBoxWarning);
    case TZvtFileKind::Video:
        return look->standardIcon(QStyle::SP_MediaPlay);
    case TZvtFileKind::Project:
    case TZvtFileKind::Unknown:
        break;
    }
    return look->standardIcon(QStyle::SP_FileIcon);
}

// Captions and patterns alternate between the bars: the first pair offers projects and videos
// together, the second projects alone. A new file type needs its pattern in the first pair to show
// up there.
const QString SlideshowFilter = QStringLiteral(
    "Projects and Video "
    "Files|*.vtl;*.vantelo;*.avi;*.flic;*.fli;*.flc;*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.wmv;*.flv;*."
    "mov;*.qt;*.mp4;*.rm;*.m2ts;*.mts;*.mod;*.3gp;|DVD Vantelo Slideshow Project (*.vtl, *.vantelo)|*.vtl;*."
    "vantelo");
const QString MusicFilter = QStringLiteral("Supported Sound Formats (*.ac3, *.aiff, *.m4a, *.mp3, *.mp2, "
                                           "*.mpa, *.wav, *.wma, )|*.mp3;*.mp2;*.mpa;*.wav;*."
                                           "wma;*.ac3;*.aiff;*.aif;*.aifc;*.m4a;");
const QString RegistryProduct = QStringLiteral("DVD Vantelo");
// The constructor reads this value into FLastMenuTexture and done() writes it back, so the last
// menu background is known to the next run.
const QString LastMenuTextureValue = QStringLiteral("LastUsedDVDMenuBackgroundSource");
const QString MoreMenuTemplatesAddress = QStringLiteral("https://www.morvik.com/dvdmenus");
const QString AlternateEncoderTip = QStringLiteral(
    "The Alternate Encoder is much slower than the standard encoder (up to ten times slower).  It "
    "is only recommended if you are unsatisfied with the other quality options.");
// This is the row of "Highest/Alternate" in cmbOutputQuality, whose rows double as the
// VideoQuality values 0 to 3. It must move along if that list changes, as must the clamps to 3 and
// the high-quality test in EditMenu.
constexpr int AlternateQualityIndex = 3;
constexpr int AlternateEncoderTipNumber = 1;

// The disc format a format list shows.
TZvtDiscFormat ShownDiscFormat(const QComboBox &list)
{
    return ZvtDiscFormatFromCode(list.currentData().toInt());
}

// A label that reads as a link.
QLabel *LinkLabel(const QString &caption, const char *name)
{
    // The caption is escaped because the label shows it as rich text. The "#" target is a dummy: a
    // click emits linkActivated, and the connected handlers decide what happens without looking at
    // the target.
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

QString Duration(int seconds)
{
    return FormatDuration(seconds, TDurationForm::Short);
}

// The menu laid out by the page editor without a window and drawn into picture at its TV format's
// DVD frame; false when either step failed.
bool RenderMenuPicture(const TMenuPageBuild &build, const QString &picture)
{
    // The renderer takes its page as a file, so the laid-out page goes through this temporary one.
    // A page that cannot be loaded raises EError with the loader's message, while a drawing that
    // fails gives false, so a caller has to deal with both.
    const QString page =
        IncludeTrailingSlash(AppSettings().TemporaryFolder) + QStringLiteral("_kv_mpreview.kvg");
    QString error;
    const std::unique_ptr<TTitlePageDocument> document =
        LoadMenuPageHidden(TPageEditorContext{}, MessageBoxHost(), build, &error);
    if (!document)
        throw EError(error.isEmpty() ? QStringLiteral("Unable to load the menu page ") + build.TemplateFile
                                     : error);
    document->SavePage(page);
    TPageImageRequest request;
    request.Input.PageFile = page;
    request.Input.TVFormat = build.TVFormat;
    request.Input.SlideshowCount = build.SlideshowCount;
    request.Input.SlideshowFiles = build.SlideshowFiles;
    // A menu with an Exit entry is a PC menu, which shows its Exit button.
    request.Input.DrawExitButton = build.SlideshowEntries.contains(GetExitMenuEntry());
    request.OutputFile = picture;
    const QSize size = GetTVFormatFrameSize(build.TVFormat);
    request.Width = size.width();
    request.Height = size.height();
    const TPageRenderResult result = CreatePageImage(request, MessageBoxHost());
    // The temporary page goes whether or not the drawing succeeded; the picture stays, for the
    // caller to use.
    DeleteFileIfExists(page);
    return result.Ok;
}

} // namespace

// ---- The file dialogs ----

// The dialogs stand over the window in front (the wizard).
QString TMultishowBrowser::OpenFile(QWidget *, const QString &title, const QString &filter,
                                    const QString &start)
{
    // The name starts out empty, and the wizard's callers take an empty name as a cancelled
    // choice.
    QString file;
    ShowOpenDialog(title, filter, start, file, QString());
    return file;
}

QString TMultishowBrowser::OpenImage(QWidget *, const QString &title, const QString &start)
{
    QString file;
    if (!ExecuteOpenImageDialog({.Title = title, .FileName = start}, file))
        return {};
    return file;
}

QStringList TMultishowBrowser::OpenFiles(QWidget *, const QString &title, const QString &filter,
                                         const QString &start)
{
    QStringList files;
    (void)ShowOpenDialogMulti(files, title, filter, start);
    return files;
}

QString TMultishowBrowser::SelectFolder(QWidget *, const QString &title, const QString &start)
{
    QString folder;
    BrowseForFolder(title, start, QString(), folder, true);
    return folder;
}

// ---- The burn wizard as the build drives it ----

class TWizardBuildHost : public TMultishowBuildHost
{
public:
    // The wizard holds this host in FBuildHost, so the reference is good for as long as the host
    // exists.
    explicit TWizardBuildHost(TdlgMultiShow &wizard)
        : FWizard(wizard)
    {}
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    TBurnDiskJob &BurnJob() override
    {
        // The burn wizard is made when a build first needs it and then kept, so later builds and
        // tests share one job and its folders. It is a Qt child as well as held by a unique_ptr;
        // the wizard's members are destroyed before the QDialog base deletes its remaining
        // children, so it is destroyed once.
        if (!FWizard.FBurnWizard)
            FWizard.FBurnWizard = std::make_unique<TdlgBurnDisk>(&FWizard, FWizard.FHooks.BurnHost);
        return FWizard.FBurnWizard->Job();
    }
    int RunBurnWizard() override
    {
        // Asking for the job first makes sure that FBurnWizard exists for the exec() below. The
        // scope object covers the whole time the burn wizard is open.
        TBurnDiskJob &job = BurnJob();
        const TBurnWizardScope scope(&job);
        return FWizard.FBurnWizard->exec();
    }
    void HideForBuild(bool hide) override
    {
        if (hide) {
            FWizard.hide();
        } else {
            FWizard.show();
            FWizard.raise();
        }
    }
    // The build has the project saved at once, without the question that closing or switching
    // projects asks.
    bool SaveProject() override { return FWizard.SaveProject(false); }
    void ProjectChanged() override { FWizard.FProject.Modified = true; }

private:
    TdlgMultiShow &FWizard;
};

// ---- The wizard ----

TdlgMultiShow::TdlgMultiShow(QWidget *owner, TMultishowWizardHooks hooks, TMultishowBrowser *browser)
    : QDialog(owner)
    , FHooks(std::move(hooks))
    , FBrowser(browser)
    , FProject({.ConvertVideoIfNeeded = FHooks.ConvertVideoIfNeeded,
                .CheckSlideshowIsValid = [this](const QString &file) { return CheckSlideshowIsValid(file); },
                .Questions = &MessageBoxHost()})
    , FStyles(FHooks.DVDMenusFolder)
{
    // A browser passed in stays the caller's and must outlive the wizard. Without one the wizard
    // makes its own and keeps it in FOwnBrowser, with FBrowser pointing at whichever is used.
    if (!FBrowser) {
        FOwnBrowser = std::make_unique<TMultishowBrowser>();
        FBrowser = FOwnBrowser.get();
    }
    setObjectName(QStringLiteral("dlgMultiShow"));
    setWindowTitle(QStringLiteral("Burn Multiple Slideshows to Disk"));
    FProject.Places.VideosFolder = FHooks.VideosFolder;
    FLastMenuTexture = ReadAppRegString(RegistryProduct, QString(), LastMenuTextureValue);
    // The widgets must exist before anything below sets them. The remembered defaults are laid
    // over the fresh project, and ApplyProjectToControls then shows the result.
    BuildPages();
    FProject.NewProject();
    FProject.Settings.SetTVFormat(BurnDefaultsTVFormat());
    // The mask drops bit 7 and the clamp keeps the rest within the four rows of the quality list:
    // a stored 130 becomes 2, a stored 200 becomes 72 and then 3.
    FProject.Settings.VideoQuality =
        std::clamp(AppSettings().BurnDefaults.SlideshowOutputQuality & 127, 0, 3);
    FProject.Settings.Format =
        AppSettings().BurnDefaults.VCDFormat == SlideshowFormatCode(TSlideshowFormat::PC)
            ? TZvtDiscFormat::zdfPC
        : AppSettings().BurnDefaults.VCDFormat == SlideshowFormatCode(TSlideshowFormat::DVDPC)
            ? TZvtDiscFormat::zdfDVDAndPC
            : TZvtDiscFormat::zdfDVD;
    FProject.Settings.AddPlayAll = AppSettings().AddPlayAllToMultishow;
    FProject.Settings.AddExit = AppSettings().AddExitToMultishow;
    ApplyProjectToControls();
    // This comes after ApplyProjectToControls, which leaves the music field alone when the project
    // names no music, as a new one may; the default file is then what the field shows.
    edtMusicFilename->setText(FHooks.DefaultMusicFile);
    edtMultishowFolder->setText(FHooks.DefaultProjectFolder);
    // A remembered project whose file is gone is forgotten, so the wizard starts on the
    // introduction instead of offering a file that cannot be opened.
    if (!AppSettings().ActiveMultishowProject.isEmpty() &&
        !QFileInfo(AppSettings().ActiveMultishowProject).isFile())
        AppSettings().ActiveMultishowProject.clear();
    edtOpenFilename->setText(AppSettings().ActiveMultishowProject);
    (AppSettings().ActiveMultishowProject.isEmpty() ? rdbNewProject : rdbOpenProject)->setChecked(true);
    ShowPage(AppSettings().ActiveMultishowProject.isEmpty() ? TMultishowPage::mpIntro
                                                            : TMultishowPage::mpProject);
    // The wizard opens on "Next": Enter goes on with the remembered project (or past the introduction).
    btnNext->setFocus();
    // A change of the file name field runs this too, but setting an empty name on an empty field
    // changes nothing and emits no signal, so it is called here as well.
    UpdateRecentZvtFiles();
    // Filling in the music file above runs its change handler, which marks the project as changed.
    // Clearing the mark last lets an untouched wizard close without a save question.
    FProject.Modified = false;
}

TdlgMultiShow::~TdlgMultiShow()
{
    // The sound is stopped before the widgets go. The job's temporary files need clearing if a
    // burn wizard was ever made; asking for the job through the host here would create one just to
    // tidy up after it.
    if (mmSound)
        mmSound->Stop();
    if (FBurnWizard)
        (void)FBurnWizard->Job().Folders().DeleteAllTemporaryFiles(false, true);
}

QWidget *TdlgMultiShow::AddPage()
{
    auto *widget = new QWidget(pgcPages);
    pgcPages->addWidget(widget);
    return widget;
}

QPushButton *TdlgMultiShow::NamedButton(const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Enter goes on ("Next", the default) wherever the focus is; a focused button takes Space.
    b->setAutoDefault(false);
    return b;
}

void TdlgMultiShow::BuildPages()
{
    // The order of the Build calls is the order of the pages in the stack, which
    // MultishowPageIndex and MultishowPageAt translate to and from TMultishowPage. ConnectMenuPage
    // follows BuildMenuPage because it connects the widgets made there.
    pgcPages = new QStackedWidget(this);
    BuildIntroPage();
    BuildProjectPage();
    BuildOptionsPage();
    BuildSlideshowsPage();
    BuildMenuPage();
    ConnectMenuPage();
    BuildButtonRow();
}

void TdlgMultiShow::BuildIntroPage()
{
    auto *layout = new QVBoxLayout(AddPage());
    auto *text = new QLabel(
        QStringLiteral("This wizard puts several slideshows and videos on one disc behind a menu.\n\n"
                       "A DVD menu plays each slideshow (and all of them in turn); a PC disc shows the "
                       "menu in the slideshow viewer."));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch();
}

void TdlgMultiShow::BuildProjectPage()
{
    auto *layout = new QVBoxLayout(AddPage());
    rdbNewProject = new QRadioButton(QStringLiteral("Create a new multiple slideshow project"));
    rdbOpenProject = new QRadioButton(QStringLiteral("Open an existing multiple slideshow project"));
    edtMultishowFolder = new QLineEdit;
    edtMultishowFolder->setReadOnly(true);
    btnMultishowFolder = NamedButton(QStringLiteral("Change..."), "btnMultishowFolder");
    edtOpenFilename = new QLineEdit;
    edtOpenFilename->setReadOnly(true);
    btnOpenFilename = NamedButton(QStringLiteral("Open..."), "btnOpenFilename");
    lblMultishowFolder = new QLabel(QStringLiteral("Save to Folder:"));
    lblOpenFilename = new QLabel(QStringLiteral("Filename:"));
    auto *folder = new QHBoxLayout;
    folder->addWidget(lblMultishowFolder);
    folder->addWidget(edtMultishowFolder);
    folder->addWidget(btnMultishowFolder);
    auto *file = new QHBoxLayout;
    file->addWidget(lblOpenFilename);
    file->addWidget(edtOpenFilename);
    file->addWidget(btnOpenFilename);
    layout->addWidget(rdbNewProject);
    layout->addLayout(folder);
    lnkOpenRecent = LinkLabel(QStringLiteral("Open Recent"), "lnkOpenRecent");
    popOpenRecent = new QMenu(this);
    layout->addWidget(rdbOpenProject);
    layout->addLayout(file);
    layout->addWidget(lnkOpenRecent, 0, Qt::AlignRight);
    layout->addStretch();
    connect(lnkOpenRecent, &QLabel::linkActivated, this,
            [this] { popOpenRecent->popup(lnkOpenRecent->mapToGlobal(QPoint(0, lnkOpenRecent->height()))); });
    // The recent menu leaves out the project named in this field, so it is rebuilt when the name
    // changes.
    connect(edtOpenFilename, &QLineEdit::textChanged, this, [this] { UpdateRecentZvtFiles(); });
    const auto enable = [this] {
        for (QWidget *control :
             {static_cast<QWidget *>(lblMultishowFolder), static_cast<QWidget *>(edtMultishowFolder),
              static_cast<QWidget *>(btnMultishowFolder)})
            control->setEnabled(rdbNewProject->isChecked());
        for (QWidget *control :
             {static_cast<QWidget *>(lblOpenFilename), static_cast<QWidget *>(edtOpenFilename),
              static_cast<QWidget *>(btnOpenFilename)})
            control->setEnabled(rdbOpenProject->isChecked());
    };
    // One connection is enough: the two radio buttons exclude each other, so choosing either one
    // toggles this one. The exception is the very first choice of "Open", which ShowPage covers by
    // emitting the signal itself.
    connect(rdbNewProject, &QRadioButton::toggled, this, enable);
    connect(btnMultishowFolder, &QPushButton::clicked, this, [this] {
        const QString folder = FBrowser->SelectFolder(this, QStringLiteral("Folder for DVD Vantelo Files"),
                                                      edtMultishowFolder->text());
        if (folder.isEmpty())
            return;
        edtMultishowFolder->setText(folder);
        // The folder is kept for the rest of this run, where it is also the starting place of the
        // project and slideshow file dialogs, and is passed to the hook, if there is one.
        FHooks.DefaultProjectFolder = folder;
        if (FHooks.SetDefaultProjectFolder)
            FHooks.SetDefaultProjectFolder(folder);
    });
    connect(btnOpenFilename, &QPushButton::clicked, this, [this] {
        // The open project can be saved first; Cancel there, or a failed save, ends the choice.
        // The picked name merely goes into the field: the file is loaded by btnNextClick.
        if (!SaveProject(true))
            return;
        const QString chosen = FBrowser->OpenFile(this, QStringLiteral("Select a Multishow Project"),
                                                  QStringLiteral("Multiple Slideshow Project (*.zvt)|*.zvt"),
                                                  FHooks.DefaultProjectFolder);
        // A cancelled choice keeps the project named before.
        if (!chosen.isEmpty())
            edtOpenFilename->setText(chosen);
    });
}

void TdlgMultiShow::BuildOptionsPage()
{
    auto *form = new QFormLayout(AddPage());
    edtMultishowName = new QLineEdit;
    edtMultishowName->setObjectName(QStringLiteral("edtMultishowName"));
    cmbSlideshowFormat = new QComboBox;
    // The items are added before the handler is connected. The first item added to an empty list
    // changes the current index, and the handler calls UpdateMenuOptions, which uses widgets of
    // the menu page that have not been made yet.
    for (const auto &[format, caption] :
         {std::pair{TZvtDiscFormat::zdfDVD, QStringLiteral("DVD Format (for DVD players)")},
          std::pair{TZvtDiscFormat::zdfPC, QStringLiteral("PC Format (for computers)")},
          std::pair{TZvtDiscFormat::zdfDVDAndPC, QStringLiteral("Combined DVD and PC Format")}})
        cmbSlideshowFormat->addItem(DiscFormatIcon(format), caption, ZvtDiscFormatCode(format));
    edtTVFormat = new QLineEdit;
    edtTVFormat->setReadOnly(true);
    btnTVFormat = NamedButton(QStringLiteral("..."), "btnTVFormat");
    cmbOutputQuality = new QComboBox;
    cmbOutputQuality->addItems({QStringLiteral("Lower (much faster)"), QStringLiteral("Standard"),
                                QStringLiteral("Highest (much slower)"),
                                QStringLiteral("Highest/Alternate (very slow)")});
    auto *tv = new QHBoxLayout;
    tv->addWidget(edtTVFormat);
    tv->addWidget(btnTVFormat);
    form->addRow(QStringLiteral("Project name:"), edtMultishowName);
    form->addRow(QStringLiteral("Disc format:"), cmbSlideshowFormat);
    lblTVFormat = new QLabel(QStringLiteral("TV format:"));
    form->addRow(lblTVFormat, tv);
    form->addRow(QStringLiteral("Quality:"), cmbOutputQuality);
    connect(cmbOutputQuality, &QComboBox::currentIndexChanged, this, [this](int index) {
        // While ApplyProjectToControls fills the list, the value comes from the project itself:
        // storing it again and marking a change would make a freshly opened project look edited.
        if (FFilling)
            return;
        FProject.Settings.VideoQuality = index;
        FProject.Modified = true;
        // The tip belongs to a choice made by the user on a visible wizard, not to a quality set
        // while the wizard is still being put together.
        if (isVisible() && index == AlternateQualityIndex)
            WizardServices().ShowUsageTip(AlternateEncoderTipNumber, AlternateEncoderTip,
                                          QStringLiteral("Conversion with Alternate Encoder"));
    });
    connect(cmbSlideshowFormat, &QComboBox::currentIndexChanged, this, [this] {
        // The TV format fields are switched before the FFilling test on purpose: they must also be
        // right when a project is being loaded, whereas storing the format and marking the change
        // are for the user's choices.
        const bool pc = ShownDiscFormat(*cmbSlideshowFormat) == TZvtDiscFormat::zdfPC;
        lblTVFormat->setEnabled(!pc);
        edtTVFormat->setEnabled(!pc);
        btnTVFormat->setEnabled(!pc);
        if (FFilling)
            return;
        FProject.Settings.Format = ShownDiscFormat(*cmbSlideshowFormat);
        FProject.Modified = true;
        UpdateMenuOptions();
    });
    connect(btnTVFormat, &QPushButton::clicked, this, [this] {
        const TTVFormat chosen = SelectTVFormat(this, FProject.Settings.TVFormat(), false, true);
        if (chosen == FProject.Settings.TVFormat())
            return;
        // Custom pages are kept per menu TV format, so a change may leave the chosen custom style
        // without a page. The user is warned before anything is stored; any answer but Yes keeps
        // the old format.
        if (GetMenuStyle() == CustomStyle &&
            MessageDlg(QStringLiteral("If you change your TV format you will need to recreate your custom "
                                      "menu.\r\n\r\nAre you sure you want to continue?"),
                       TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        // SetTVFormat updates the project and the field but does not mark a change, so this is
        // done here. The menu is then matched to the new format, which needs the format to be
        // stored already.
        SetTVFormat(chosen);
        FProject.Modified = true;
        UpdateMenuForFormat();
    });
}

void TdlgMultiShow::BuildSlideshowsPage()
{
    auto *layout = new QVBoxLayout(AddPage());
    lblSlideshowList = new QLabel(QStringLiteral("Slideshow List"));
    lblSlideshowList->setObjectName(QStringLiteral("lblSlideshowList"));
    // Mouse releases on this heading go through eventFilter, where a click with Shift held deletes
    // the prepared videos.
    lblSlideshowList->installEventFilter(this);
    layout->addWidget(lblSlideshowList);
    lbxSlideshows = new QListWidget;
    lbxSlideshows->setObjectName(QStringLiteral("lbxSlideshows"));
    lbxSlideshows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxSlideshows->setItemDelegate(new TSlideshowRowDelegate(lbxSlideshows));
    lbxSlideshows->installEventFilter(this);
    btnMoveUp = NamedButton(QStringLiteral("Move Up"), "btnMoveUp");
    btnMoveDown = NamedButton(QStringLiteral("Move Down"), "btnMoveDown");
    btnRemoveSlideshow = NamedButton(QStringLiteral("Remove"), "btnRemoveSlideshow");
    btnSlideshowSettings = NamedButton(QStringLiteral("Settings..."), "btnSlideshowSettings");
    btnAddSlideshow = NamedButton(QStringLiteral("Add Slideshow..."), "btnAddSlideshow");
    btnSlideshowFunctions = NamedButton(QStringLiteral("Tools"), "btnSlideshowFunctions");
    btnSlideshowFunctions->setMenu(BuildSlideshowTools());
    // The menu is filled each time it opens, because its entries depend on the slideshows already
    // in the list and on the recent projects at that moment.
    popAddSlideshow = new QMenu(this);
    btnAddSlideshow->setMenu(popAddSlideshow);
    connect(popAddSlideshow, &QMenu::aboutToShow, this, [this] { FillPopAddSlideshow(); });
    lblTotalDuration = new QLabel;
    lblTotalSize = new QLabel;
    lblTotalSize->setObjectName(QStringLiteral("lblTotalSize"));
    auto *row = new QHBoxLayout;
    row->addWidget(lbxSlideshows);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnAddSlideshow, btnMoveUp, btnMoveDown, btnRemoveSlideshow, btnSlideshowSettings,
                           btnSlideshowFunctions})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    layout->addWidget(lblTotalDuration);
    layout->addWidget(lblTotalSize);
    // These buttons need a selection. The handler is also called once by hand below, since an
    // empty list emits no selection change that would disable them at the start.
    const auto selection = [this] {
        const bool any = !SelectedRows().isEmpty();
        for (QPushButton *b :
             {btnMoveUp, btnMoveDown, btnRemoveSlideshow, btnSlideshowSettings, btnSlideshowFunctions})
            b->setEnabled(any);
    };
    connect(lbxSlideshows, &QListWidget::itemSelectionChanged, this, selection);
    selection();
    const auto move = [this](bool up) {
        // MoveSlideshows gives back the rows where the slideshows ended up. RefreshList restores
        // the selection by old row numbers, which now belong to other slideshows in part, so the
        // selection is cleared before the new rows are chosen.
        const QList<int> rows = FProject.MoveSlideshows(SelectedRows(), up);
        RefreshList();
        // The selection moves with the slideshows: only their new rows stay selected.
        lbxSlideshows->clearSelection();
        SelectRows(rows);
        UpdateTotals();
    };
    connect(btnMoveUp, &QPushButton::clicked, this, [move] { move(true); });
    connect(btnMoveDown, &QPushButton::clicked, this, [move] { move(false); });
    connect(btnRemoveSlideshow, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    // Settings work on a single slideshow, the current row, even when several rows are selected.
    connect(btnSlideshowSettings, &QPushButton::clicked, this,
            [this] { ShowSlideshowSettings(lbxSlideshows->currentRow()); });
    connect(lbxSlideshows, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { ShowSlideshowSettings(lbxSlideshows->row(item)); });
}

QMenu *TdlgMultiShow::BuildSlideshowTools()
{
    auto *tools = new QMenu(this);
    popSlideshow = tools;
    QAction *openInEditor = tools->addAction(QStringLiteral("Open Project in Editor..."), this, [this] {
        // The row is looked up when the entry is chosen, not when the menu is built. Without a
        // current item it is -1, which the range test turns into doing nothing.
        const int row = lbxSlideshows->currentRow();
        if (row >= 0 && row < FProject.GetSlideshowCount())
            OpenProjectInEditor(FProject.Slideshows.at(row));
    });
    // Only a project file has parts to look for, so a video in the current row is passed over. The
    // result is not needed here: the check is run for what it shows the user.
    tools->addAction(QStringLiteral("Check for Missing Files..."), this, [this] {
        const int row = lbxSlideshows->currentRow();
        if (row >= 0 && row < FProject.GetSlideshowCount() && IsVtlProjectFile(FProject.Slideshows.at(row)))
            (void)CheckSlideshowIsValid(FProject.Slideshows.at(row));
    });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Test Slideshow..."), this,
                     [this] { TestSlideshow(lbxSlideshows->currentRow()); });
    // Opening in the editor makes sense for a project file and not for a video. The current row
    // can change between two openings of the menu, so the entry is set anew each time.
    connect(tools, &QMenu::aboutToShow, this, [this, openInEditor] {
        const int row = lbxSlideshows->currentRow();
        openInEditor->setEnabled(row >= 0 && row < FProject.GetSlideshowCount() &&
                                 IsVtlProjectFile(FProject.Slideshows.at(row)));
    });
    return tools;
}

void TdlgMultiShow::BuildMenuPage()
{
    auto *layout = new QVBoxLayout(AddPage());
    cmbTitlePage = new QComboBox;
    cmbTitlePage->setObjectName(QStringLiteral("cmbTitlePage"));
    // Each style beside the picture of its kind: a template, the user's own picture, the custom page.
    const QStyle *look = style();
    for (const QString &name : FStyles.Styles(&MessageBoxHost())) {
        const TMenuKind kind = FStyles.GetMenuKind(name);
        const QStyle::StandardPixmap icon = kind == TMenuKind::OwnPicture ? QStyle::SP_DirOpenIcon
                                            : kind == TMenuKind::CustomPage
                                                ? QStyle::SP_FileDialogDetailedView
                                                : QStyle::SP_FileIcon;
        cmbTitlePage->addItem(look->standardIcon(icon), name);
    }
    // The connection that shows and hides this button is made after the style list has been
    // filled, so its first state is set here from the style that is already current.
    btnSelectDVDMenuImage = NamedButton(QStringLiteral("Select..."), "btnSelectDVDMenuImage");
    btnSelectDVDMenuImage->setVisible(FStyles.GetMenuKind(cmbTitlePage->currentText()) ==
                                      TMenuKind::OwnPicture);
    btnEditMenu = NamedButton(QStringLiteral("Customize..."), "btnEditMenu");
    btnPreviewDVDMenu = NamedButton(QStringLiteral("Preview..."), "btnPreviewDVDMenu");
    btnPreviewDVDMenu->setToolTip(
        QStringLiteral("Show a preview of the current menu (Shift + Click to display the final output)"));
    iePreview = new QLabel;
    iePreview->setFixedSize(300, 240);
    iePreview->setAlignment(Qt::AlignCenter);
    chkMusicFilename = new QCheckBox(QStringLiteral("Menu music:"));
    chkMusicFilename->setChecked(true);
    edtMusicFilename = new QLineEdit;
    edtMusicFilename->setReadOnly(true);
    btnMusicFilename = NamedButton(QStringLiteral("Select..."), "btnMusicFilename");
    // Its glyph goes with "Show images on buttons".
    auto *play = new TsitBitBtn(this);
    play->setText(QStringLiteral("Play"));
    play->setObjectName(QStringLiteral("btnPlaySound"));
    play->SetGlyph(PlayButtonGlyph());
    btnPlaySound = play;
    // The button's down state stands for playing: pressing it starts the music through
    // PlayMenuMusic, and releasing it stops it. It stays disabled until UpdateMusicControls finds
    // the music box checked and a file named.
    btnPlaySound->setCheckable(true);
    btnPlaySound->setEnabled(false);
    mmSound = new TMMDisplay2(this);
    mmSound->setObjectName(QStringLiteral("mmSound"));
    mmSound->hide();
    // When the track ends the button pops up by itself; its toggled signal then runs
    // PlayMenuMusic(false), so the state and the player agree again.
    mmSound->OnTrackEnded = [this] { btnPlaySound->setChecked(false); };
    lnkMoreDVDMenus = LinkLabel(QStringLiteral("Get More DVD Menu Templates"), "lnkMoreDVDMenus");
    // The link is offered as long as no extra templates are found in the menu folder when the page
    // is built.
    lnkMoreDVDMenus->setVisible(!FStyles.HasExtraTemplates());
    connect(lnkMoreDVDMenus, &QLabel::linkActivated, this,
            [] { WizardServices().OpenWebPage(MoreMenuTemplatesAddress); });
    chkAddPlayAll = new QCheckBox(QStringLiteral("Add \"Play All\" button"));
    chkAddExit = new QCheckBox(QStringLiteral("Add \"Exit\" button (PC slideshow only)"));
    auto *style = new QHBoxLayout;
    lblDVDMenu = new QLabel(QStringLiteral("DVD Menu Style:"));
    lblDVDMenu->setObjectName(QStringLiteral("lblDVDMenu"));
    lblDVDMenu->installEventFilter(this);
    style->addWidget(lblDVDMenu);
    style->addWidget(cmbTitlePage);
    style->addWidget(btnSelectDVDMenuImage);
    style->addWidget(btnEditMenu);
    style->addWidget(btnPreviewDVDMenu);
    auto *music = new QHBoxLayout;
    music->addWidget(chkMusicFilename);
    music->addWidget(edtMusicFilename);
    music->addWidget(btnMusicFilename);
    music->addWidget(btnPlaySound);
    lblMenuMusic = new QLabel(QStringLiteral("Menu Options"));
    lblMenuMusic->setObjectName(QStringLiteral("lblMenuMusic"));
    lblMenuMusic->installEventFilter(this);
    layout->addLayout(style);
    layout->addWidget(iePreview);
    layout->addWidget(lnkMoreDVDMenus);
    layout->addWidget(lblMenuMusic);
    layout->addLayout(music);
    layout->addWidget(chkAddPlayAll);
    layout->addWidget(chkAddExit);
    layout->addStretch();
}

void TdlgMultiShow::ConnectMenuPage()
{
    connect(cmbTitlePage, &QComboBox::currentIndexChanged, this, [this] {
        // The button, the options and the preview follow the style in any case, also while a
        // project is being loaded; the mark for a change is kept for the user's own choice.
        btnSelectDVDMenuImage->setVisible(FStyles.GetMenuKind(GetMenuStyle()) == TMenuKind::OwnPicture);
        UpdateMenuOptions();
        UpdateMenuPreview();
        if (!FFilling)
            FProject.Modified = true;
    });
    connect(btnSelectDVDMenuImage, &QPushButton::clicked, this, [this] { SelectBackgroundImage(); });
    // The page editor customizes the menu for the menu's TV format, or previews it (a PC menu is
    // laid out as PAL 4:3).
    const auto editMenu = [this](int mode) {
        // EditMenu reports a missing template, an unnamed project or a folder that cannot be made
        // by throwing. Qt does not carry exceptions through its signals, so they end here as a
        // message.
        try {
            const TTVFormat tvFormat =
                mode == 1 && ShownDiscFormat(*cmbSlideshowFormat) == TZvtDiscFormat::zdfPC
                    ? TTVFormat::PAL
                    : FProject.MenuTVFormat();
            QString page;
            (void)EditMenu(mode, tvFormat, page);
        } catch (const std::exception &e) {
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        }
    };
    connect(btnEditMenu, &QPushButton::clicked, this, [editMenu] { editMenu(0); });
    connect(btnPreviewDVDMenu, &QPushButton::clicked, this, [this, editMenu] {
        // Shift builds the menu video and plays it, which needs the whole menu build; a plain
        // click shows the page in the page editor's preview mode.
        if (IsShiftDown()) {
            try {
                PreviewFinalMenu();
            } catch (const std::exception &e) {
                MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
            }
        } else {
            editMenu(1);
        }
    });
    const auto music_ = [this] {
        // The controls are brought in line even during filling, since a loaded project may switch
        // the music off.
        UpdateMusicControls();
        if (!FFilling)
            FProject.Modified = true;
    };
    connect(chkMusicFilename, &QCheckBox::toggled, this, music_);
    connect(edtMusicFilename, &QLineEdit::textChanged, this, music_);
    connect(btnMusicFilename, &QPushButton::clicked, this, [this] { SelectMenuMusic(); });
    connect(btnPlaySound, &QPushButton::toggled, this, [this](bool down) { PlayMenuMusic(down); });
    // The connection is to clicked and not to toggled: clicked comes from the user alone, so
    // loading a project with other settings does not overwrite the application's default for new
    // projects. The project's own value is read later from the box.
    connect(chkAddPlayAll, &QCheckBox::clicked, this,
            [this](bool on) { AppSettings().AddPlayAllToMultishow = on; });
    connect(chkAddExit, &QCheckBox::clicked, this,
            [this](bool on) { AppSettings().AddExitToMultishow = on; });
}

void TdlgMultiShow::BuildButtonRow()
{

    btnPrevious = NamedButton(QStringLiteral("< Previous"), "btnPrevious");
    btnNext = NamedButton(QStringLiteral("Next >"), "btnNext");
    btnNext->setDefault(true);
    btnCancel = NamedButton(QStringLiteral("Cancel"), "btnCancel");
    btnClose = NamedButton(QStringLiteral("Close"), "btnClose");
    btnClose->setToolTip(QStringLiteral("Save your Multishow project and close"));
    btnHelp = NamedButton(QStringLiteral("Help"), "btnHelp");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnClose);
    buttons->addStretch();
    buttons->addWidget(btnPrevious);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcPages);
    layout->addLayout(buttons);
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        // A project without a file name has nothing to be saved to here. With automatic saving on,
        // the save happens without asking; a cancelled or failed save keeps the wizard open.
        if (!FProject.ZvtFileName.isEmpty() && !SaveProject(!AppSettings().AutoSaveProjects))
            return;
        accept();
    });
}

TMultishowPage TdlgMultiShow::CurrentPage() const
{
    return MultishowPageAt(pgcPages->currentIndex());
}

void TdlgMultiShow::ShowPage(TMultishowPage page)
{
    pgcPages->setCurrentIndex(MultishowPageIndex(page));
    // These comparisons rely on the enumerators standing in page order: going back starts after
    // the introduction, and Close works from the options page on.
    btnPrevious->setEnabled(page > TMultishowPage::mpIntro);
    btnClose->setEnabled(page > TMultishowPage::mpProject);
    // The signal is sent by hand to run the handler that enables the fields of the chosen radio
    // button. Without it the fields of both would be enabled when "Open" was set at the start, as
    // the unchecked "New" button never toggled.
    if (page == TMultishowPage::mpProject)
        emit rdbNewProject->toggled(rdbNewProject->isChecked());
    // The disc format, the slideshows and the project itself can all have changed on earlier
    // pages, so the menu page is refreshed on entry.
    if (page == TMultishowPage::mpMenu) {
        UpdateMenuOptions();
        UpdateMenuPreview();
    }
}

void TdlgMultiShow::btnPreviousClick()
{
    if (CurrentPage() > TMultishowPage::mpIntro)
        ShowPage(MultishowPageAt(MultishowPageIndex(CurrentPage()) - 1));
}

bool TdlgMultiShow::OpenProjectFile(const QString &file)
{
    // A file that cannot be loaded stops this before the name, the folder and the controls are
    // touched.
    if (!FProject.LoadZvtFile(file))
        return false;
    FProject.ZvtFileName = file;
    // Built videos and menu files go into a folder beside the project file, named after the
    // project: /shows/trip.zvt with the project name Summer gives /shows/Summer/. The name must be
    // loaded first.
    FProject.Places.OutputFolder =
        QFileInfo(file).path() + u'/' + MakeValidFileName(FProject.Settings.MultishowName) + u'/';
    // ZvtFileName is set before this call because the state of the music box depends on it. The
    // change mark is cleared after it, so the project counts as unchanged.
    ApplyProjectToControls();
    FProject.Modified = false;
    return true;
}

void TdlgMultiShow::btnNextClick()
{
    // Each case either tells the user what is lacking and returns, leaving the page as it is, or
    // shows the next page. The last page has no next one, and there the button starts the build.
    switch (CurrentPage()) {
    case TMultishowPage::mpIntro:
        ShowPage(TMultishowPage::mpProject);
        break;
    case TMultishowPage::mpProject:
        if (rdbNewProject->isChecked()) {
            // An empty file name means that the fresh project made by the constructor has not been
            // named yet, and it is simply used. With a name, another project is open: the user may
            // save it, and it is then replaced.
            if (!FProject.ZvtFileName.isEmpty()) {
                if (!PrepareProjectSwitch())
                    return;
                FProject.NewProject();
                ApplyProjectToControls();
            }
            ShowPage(TMultishowPage::mpOptions);
        } else {
            const QString file = edtOpenFilename->text();
            if (file.isEmpty()) {
                MessageDlg(QStringLiteral("You have not selected a multishow project to open."),
                           TMsgDlgType::mtInformation, mbOK);
                return;
            }
            // The same file as before is not loaded again, so going back and forth keeps unsaved
            // edits. For another file the order matters: the old project is saved and, if so set,
            // its videos are deleted while it is still the loaded one; a refusal skips the
            // loading.
            if (file != FProject.ZvtFileName && (!PrepareProjectSwitch() || !OpenProjectFile(file)))
                return;
            ShowPage(TMultishowPage::mpOptions);
        }
        break;
    case TMultishowPage::mpOptions:
        // The settings are stored before they are checked. The name arrives trimmed, so one made
        // of blanks counts as empty here.
        ReadControlsIntoProject();
        if (FProject.Settings.MultishowName.isEmpty()) {
            MessageDlg(QStringLiteral("You have not specified a name for your multiple slideshow project."),
                       TMsgDlgType::mtInformation, mbOK);
            return;
        }
        // The file name is made from the project name on the first pass. Later passes keep it, so
        // renaming the project on this page does not move its file or its output folder.
        if (FProject.ZvtFileName.isEmpty()) {
            FProject.ZvtFileName = FProject.MakeZvtFileName(edtMultishowFolder->text());
            FProject.Places.OutputFolder = IncludeTrailingSlash(edtMultishowFolder->text()) +
                                           MakeValidFileName(FProject.Settings.MultishowName) + u'/';
            // Showing the new name in the "Open" field makes both radio buttons lead to this
            // project when the user goes back. The change mark makes sure that the new project,
            // which has no file yet, is offered for saving.
            edtOpenFilename->setText(FProject.ZvtFileName);
            FProject.Modified = true;
        }
        RefreshList();
        ShowPage(TMultishowPage::mpSlideshows);
        break;
    case TMultishowPage::mpSlideshows: {
        if (FProject.GetSlideshowCount() == 0) {
            MessageDlg(QStringLiteral("You have not added any slideshows to this project."),
                       TMsgDlgType::mtError, mbOK);
            return;
        }
        // A negative index means that no slideshow is missing; otherwise the first missing one is
        // named and the wizard stays here until it is removed or found again.
        const int missing = FProject.FirstMissingSlideshow();
        if (missing >= 0) {
            MessageDlg(QStringLiteral("One of your slideshows cannot be located: \r\n\r\n") +
                           FProject.Slideshows.at(missing),
                       TMsgDlgType::mtError, mbOK);
            return;
        }
        ShowPage(TMultishowPage::mpMenu);
        break;
    }
    case TMultishowPage::mpMenu:
        BuildDisc();
        break;
    default:
        break;
    }
}

void TdlgMultiShow::ApplyProjectToControls()
{
    FFilling = true;
    const TZvtSettings &s = FProject.Settings;
    edtMultishowName->setText(s.MultishowName);
    // An unknown format code gives -1 from findData, which becomes row 0, the DVD format.
    cmbSlideshowFormat->setCurrentIndex(
        std::max(0, cmbSlideshowFormat->findData(ZvtDiscFormatCode(s.Format))));
    cmbOutputQuality->setCurrentIndex(std::clamp(s.VideoQuality, 0, 3));
    SetTVFormat(s.TVFormat());
    chkAddPlayAll->setChecked(s.AddPlayAll);
    chkAddExit->setChecked(s.AddExit);
    // An empty music name in a saved project means a menu without music, so the box is cleared. In
    // a project that has no file yet it just means that nothing has been chosen, and the box stays
    // checked.
    chkMusicFilename->setChecked(!s.MusicFilename.isEmpty() || FProject.ZvtFileName.isEmpty());
    if (!s.MusicFilename.isEmpty())
        edtMusicFilename->setText(s.MusicFilename);
    // The project stores a page file, not a style, so the style is worked out from it. The custom
    // page for the menu's format gives the custom style; otherwise a path with "Custom" in it, in
    // any case, gives the own-picture style; any other file gives its base name, so Ocean.kvg
    // gives Ocean. A style that is not in the list falls back to the first one.
    QString style;
    if (!s.SelectedDVDMenuThemeFile.isEmpty()) {
        if (s.SelectedDVDMenuThemeFile == GetFilenameForFormat(FProject.CustomMenu, FProject.MenuTVFormat()))
            style = CustomStyle;
        else if (s.SelectedDVDMenuThemeFile.contains(QStringLiteral("Custom"), Qt::CaseInsensitive))
            style = BrowseForImageStyle;
        else
            style = QFileInfo(s.SelectedDVDMenuThemeFile).completeBaseName();
    }
    const int index = cmbTitlePage->findText(style);
    cmbTitlePage->setCurrentIndex(index < 0 ? 0 : index);
    FFilling = false;
    // The music handler runs when the box or the name changes; this call covers a project that
    // leaves both as they were.
    UpdateMusicControls();
    RefreshList();
}

void TdlgMultiShow::ReadControlsIntoProject()
{
    TZvtSettings &s = FProject.Settings;
    s.MultishowName = edtMultishowName->text().trimmed();
    s.Format = ShownDiscFormat(*cmbSlideshowFormat);
    s.VideoQuality = cmbOutputQuality->currentIndex();
    s.AddPlayAll = chkAddPlayAll->isChecked();
    s.AddExit = chkAddExit->isChecked();
    // A cleared music box is stored as an empty name, which ApplyProjectToControls reads back as a
    // menu without music.
    s.MusicFilename = chkMusicFilename->isChecked() ? edtMusicFilename->text() : QString();
    // The page file comes last because MenuTVFormat is asked of the project, which then already
    // holds the format and Play All choices stored above.
    s.SelectedDVDMenuThemeFile = FStyles.GetMenuPageFile(
        GetMenuStyle(), GetFilenameForFormat(FProject.CustomMenu, FProject.MenuTVFormat()));
}

QString TdlgMultiShow::GetMenuStyle() const
{
    return cmbTitlePage->currentText();
}

void TdlgMultiShow::SetTVFormat(TTVFormat tvFormat)
{
    // The project's value and the text shown are set together so that they cannot drift apart. No
    // change is marked, since this also runs while a project is being loaded; callers acting for
    // the user mark it themselves.
    FProject.Settings.SetTVFormat(tvFormat);
    edtTVFormat->setText(GetTVFormatName(tvFormat));
}

void TdlgMultiShow::RefreshList()
{
    // clear() deletes the items and their selection with them, so the selection is remembered as
    // row numbers. That fits when the order is unchanged; callers that move or remove slideshows
    // clear or replace it.
    const QList<int> selected = SelectedRows();
    lbxSlideshows->clear();
    for (int i = 0; i < FProject.GetSlideshowCount(); ++i) {
        TZvtSlideshow record = FProject.GetSlideshow(i);
        // A slideshow without a title is listed under its file's base name; the record itself
        // keeps its empty title.
        const QString title =
            record.Title.isEmpty() ? QFileInfo(record.FileName).completeBaseName() : record.Title;
        const TZvtFileKind kind = GetFileKind(record, false);
        const bool missing = kind == TZvtFileKind::Missing;
        auto *item = new QListWidgetItem(title);
        item->setData(LengthAndSizeRole,
                      QStringLiteral("%1, %2 MB").arg(Duration(record.Length), MegabytesToText(record.Size)));
        item->setToolTip(record.FileName);
        item->setIcon(FileKindIcon(kind));
        item->setData(FinishActionIconRole, FinishActionIcon(record.FinishAction));
        if (missing)
            item->setForeground(Qt::red);
        lbxSlideshows->addItem(item);
    }
    SelectRows(selected);
    UpdateTotals();
}

void TdlgMultiShow::UpdateTotals()
{
    const int size = FProject.TotalSizeMB();
    lblTotalSize->setText(QStringLiteral("Total Size: ") + MegabytesToText(size) + QStringLiteral(" MB"));
    QPalette palette = lblTotalSize->palette();
    // The normal colour is taken from the dialog's palette, because the label's own may still hold
    // the red of an earlier, larger total.
    palette.setColor(QPalette::WindowText, TMultishowProject::IsDiscFull(size)
                                               ? QColor(Qt::red)
                                               : this->palette().color(QPalette::WindowText));
    lblTotalSize->setPalette(palette);
    lblTotalDuration->setText(QStringLiteral("Total Duration: ") + Duration(FProject.TotalSeconds()));
    QFont font = btnAddSlideshow->font();
    // With an empty list the Add button turns bold to point out the next step; the first slideshow
    // added turns it back.
    font.setBold(FProject.GetSlideshowCount() == 0);
    btnAddSlideshow->setFont(font);
}

QList<int> TdlgMultiShow::SelectedRows() const
{
    QList<int> rows;
    for (const QListWidgetItem *item : lbxSlideshows->selectedItems())
        rows << lbxSlideshows->row(item);
    // selectedItems promises no row order. The callers need ascending rows: RemoveSelected, for
    // one, takes the first entry as the topmost row removed.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TdlgMultiShow::SelectRows(const QList<int> &rows)
{
    // item() gives null for a row past the end, so rows remembered from a longer list are skipped.
    for (const int row : rows)
        if (QListWidgetItem *item = lbxSlideshows->item(row))
            item->setSelected(true);
    // NoUpdate moves the current row without touching the selection; a plain setCurrentRow would
    // reduce a multiple selection to this one row.
    if (!rows.isEmpty())
        lbxSlideshows->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
}

void TdlgMultiShow::FillPopAddSlideshow()
{
    popAddSlideshow->clear();
    popAddSlideshow->addAction(QStringLiteral("Add Current Slideshow"), this, [this] {
        // A current project without frames has nothing to show and is refused with a message. It
        // is added without the check that files from the recent list or the file dialog get.
        if (FHooks.CurrentFrameCount > 0)
            AddSlideshow(FHooks.CurrentProjectFile, false);
        else
            MessageDlg(
                QStringLiteral("The current project does not contain any images or videos.  It cannot be "
                               "added to a multishow project."),
                TMsgDlgType::mtInformation, mbOK);
    });
    popAddSlideshow->addSeparator();
    for (const QString &recent : FHooks.RecentProjects) {
        // Left out are other multishow projects, the current project, which has its own entry
        // above, and slideshows already in the list. The comparisons ignore case, so one file
        // written in two ways counts as the same.
        if (IsZvtFile(recent) || recent.compare(FHooks.CurrentProjectFile, Qt::CaseInsensitive) == 0 ||
            FProject.Slideshows.contains(recent, Qt::CaseInsensitive))
            continue;
        popAddSlideshow->addAction(recent, this, [this, recent] { AddSlideshow(recent, true); });
    }
    popAddSlideshow->addSeparator();
    popAddSlideshow->addAction(QStringLiteral("Browse for Slideshow or Video..."), this,
                               [this] { BrowseForSlideshows(); });
}

void TdlgMultiShow::BrowseForSlideshows()
{
    const QStringList files = FBrowser->OpenFiles(this, QStringLiteral("Select a Slideshow Project or Video"),
                                                  SlideshowFilter, FHooks.DefaultProjectFolder);
    for (const QString &file : files) {
        if (file.isEmpty())
            continue;
        // The folder of the file just added becomes the starting place of the next file dialog.
        FHooks.DefaultProjectFolder = QFileInfo(file).path();
        AddSlideshow(file, true);
        // Checking a slideshow can lead the user to open it in the editor. ProjectToOpen is then
        // set and the wizard has been accepted, so the remaining files are dropped.
        if (!ProjectToOpen.isEmpty())
            break;
    }
}

void TdlgMultiShow::AddSlideshow(const QString &file, bool check)
{
    // The menu's format is noted before the slideshow goes in, as adding one can change what
    // MenuTVFormat answers. The Play All choice is stored first because clicking its box changes
    // the application default but not the project.
    const TTVFormat menuFormat = FProject.MenuTVFormat();
    FProject.Settings.AddPlayAll = chkAddPlayAll->isChecked();
    if (!FProject.AddSlideshow(file, check))
        return;
    RefreshList();
    // A changed menu format matters here for widescreen projects: the custom page belonging to the
    // new format is then chosen, or the custom style is given up if there is none.
    if (menuFormat != FProject.MenuTVFormat() && IsWidescreenFormat(FProject.Settings.TVFormat()))
        UpdateMenuForFormat();
}

void TdlgMultiShow::RemoveSelected()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    const QString question =
        rows.size() == 1
            ? QStringLiteral("Are you sure you want to remove the selected slideshow?")
            : QStringLiteral("Are you sure you want to remove the %1 selected slideshows?").arg(rows.size());
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    FProject.RemoveSlideshows(rows);
    // RefreshList restores the selection by row number, and after the removal those numbers belong
    // to other slideshows, so the selection is dropped first.
    lbxSlideshows->clearSelection();
    RefreshList();
    SetListBoxIndexBounded(*lbxSlideshows, rows.first());
}

void TdlgMultiShow::ShowSlideshowSettings(int row)
{
    if (row < 0 || row >= FProject.GetSlideshowCount())
        return;
    // The record is a copy: the dialog's results go into it and reach the project through
    // SetSlideshow, so cancelling changes nothing in the project.
    TZvtSlideshow record = FProject.GetSlideshow(row);
    TdlgMultishowSlideshow dialog(this);
    dialog.SetInfo(record.FileName, Duration(record.Length),
                   MegabytesToText(record.Size) + QStringLiteral(" MB"));
    dialog.SetIsLastSlideshow(row == FProject.GetSlideshowCount() - 1);
    dialog.SetFinishAction(record.FinishAction);
    dialog.SetTitle(record.Title);
    if (dialog.exec() == QDialog::Accepted) {
        record.FinishAction = dialog.GetFinishAction();
        record.Title = dialog.GetTitle();
        // The action chosen last is also kept in the application settings as a default.
        AppSettings().DefaultZvtSlideshowFinishAction = ZvtFinishActionCode(record.FinishAction);
        FProject.SetSlideshow(row, record);
        FProject.Modified = true;
    }
    RefreshList();
}

void TdlgMultiShow::UpdateMenuOptions()
{
    const TMenuKind kind = FStyles.GetMenuKind(GetMenuStyle());
    const TZvtDiscFormat format = ShownDiscFormat(*cmbSlideshowFormat);
    chkAddPlayAll->setEnabled(kind != TMenuKind::CustomPage);
    // An Exit button has a use when the disc has a PC part, so a plain DVD switches it off, as
    // does a custom page. This is more than display: MenuDisc passes the enabled state on to the
    // build as ExitEnabled.
    chkAddExit->setEnabled(kind != TMenuKind::CustomPage && format != TZvtDiscFormat::zdfDVD);
}

void TdlgMultiShow::UpdateMenuForFormat()
{
    // A custom page made for the new format is chosen if there is one. Without one the custom
    // style has nothing to show and gives way to the first style, while other styles stay as they
    // are.
    const QString custom = GetFilenameForFormat(FProject.CustomMenu, FProject.MenuTVFormat());
    if (!custom.isEmpty())
        cmbTitlePage->setCurrentText(CustomStyle);
    else if (GetMenuStyle() == CustomStyle)
        cmbTitlePage->setCurrentIndex(0);
    // With the mark cleared, BuildDisc asks whether a custom menu should be edited before burning.
    FProject.Settings.MenuMatchesSlideshowList = false;
}

QString TdlgMultiShow::MenuTexture(bool replaceLast)
{
    const QString style = GetMenuStyle();
    const QString source = FStyles.GetMenuBackgroundSource(style, FProject.Settings.BackgroundImage);
    // Without a source picture there is no texture to make, and the empty name tells the caller
    // so. This is no error: each caller just passes the name on or looks for another picture.
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return {};
    const TMenuKind kind = FStyles.GetMenuKind(style);
    // The user's own picture is cropped as chosen in its dialog; a template's picture follows the
    // alignment found for the template's page.
    const int alignment = kind == TMenuKind::OwnPicture
                              ? ZvtCropCode(FProject.Settings.BackgroundImageCrop)
                              : FStyles.GetAlignment(FStyles.GetMenuPageFile(style, QString()));
    return MakeMenuTexture(FProject.Places.OutputFolder, source,
                           GetTVFormatFrameSize(FProject.MenuTVFormat()), alignment, replaceLast,
                           FLastMenuTexture);
}

void TdlgMultiShow::UpdateMenuPreview()
{
    // The old picture goes first, so a preview that fails leaves an empty box and not the look of
    // another style.
    iePreview->clear();
    try {
        const TMenuKind kind = FStyles.GetMenuKind(GetMenuStyle());
        QString file;
        if (kind == TMenuKind::OwnPicture)
            file = MenuTexture(true);
        else
            file = TMultishowMenuStyles::GetPreviewFile(FStyles.GetMenuPageFile(
                GetMenuStyle(), GetFilenameForFormat(FProject.CustomMenu, FProject.MenuTVFormat())));
        // The quick sources are tried first: the made texture for an own picture, the stored
        // preview for a page. If that is empty or not a file, the menu is laid out and rendered,
        // which takes longer.
        if (!QFileInfo(file).isFile())
            file = RenderMenuPreview();
        const QPixmap picture(file);
        if (!picture.isNull())
            iePreview->setPixmap(
                picture.scaled(iePreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } catch (const std::exception &) {
        // A preview that cannot be made is simply not shown.
    }
}

QString TdlgMultiShow::RenderMenuPreview()
{
    // MenuDisc copies the settings out of the project, so the controls must be stored before it is
    // called.
    ReadControlsIntoProject();
    const TMultishowDisc disc = MenuDisc();
    if (disc.MenuPageFile.isEmpty() || !QFileInfo(disc.MenuPageFile).isFile())
        return {};
    const QString picture =
        IncludeTrailingSlash(AppSettings().TemporaryFolder) + QStringLiteral("_kv_mpreview.jpg");
    return RenderMenuPicture(disc.MenuPageBuild(FProject.MenuTVFormat()), picture) ? picture : QString();
}

TMultishowDisc TdlgMultiShow::MenuDisc()
{
    TMultishowDisc disc;
    disc.Settings = FProject.Settings;
    disc.Slideshows = FProject.Slideshows;
    // The records are passed as a pointer to the project's own, so what a build changes in them is
    // seen by the project. The disc must therefore not outlive the wizard.
    disc.Records = &FProject.Records;
    disc.Places = FProject.Places;
    disc.ZvtFileName = FProject.ZvtFileName;
    disc.MenuPageFile = FStyles.GetMenuTemplateFile(
        GetMenuStyle(), GetFilenameForFormat(FProject.CustomMenu, FProject.MenuTVFormat()));
    const TMenuKind kind = FStyles.GetMenuKind(GetMenuStyle());
    disc.MenuIsPage = kind == TMenuKind::CustomPage;
    // The alternate layout is a property of a template for the menu's format; a custom page is
    // taken as the user laid it out.
    disc.AlternateLayout = kind != TMenuKind::CustomPage &&
                           FStyles.GetAlternateLayout(disc.MenuPageFile, FProject.MenuTVFormat());
    disc.ExitEnabled = chkAddExit->isEnabled();
    return disc;
}

bool TdlgMultiShow::EditMenu(int mode, TTVFormat tvFormat, QString &page)
{
    // An empty page on return means that nothing was edited, which BuildDisc relies on. A failed
    // background check or a cancelled editor gives false, while a missing page, an unnamed project
    // or a folder that cannot be made throws, so callers need a try block.
    page.clear();
    ReadControlsIntoProject();
    if (!CheckMenuBackground())
        return false;
    const TMenuKind kind = FStyles.GetMenuKind(GetMenuStyle());
    if (kind == TMenuKind::CustomPage && !QFileInfo(FProject.Settings.SelectedDVDMenuThemeFile).isFile())
        throw EError(QStringLiteral("Your DVD menu template could not be found!"));
    if (FProject.ZvtFileName.isEmpty())
        throw EError(QStringLiteral("Zvt filename not specified"));
    const TMultishowDisc disc = MenuDisc();
    TMenuPageRequest request;
    // A custom page is opened as it is, with the standard custom template beside it. Any other
    // style starts from its template with the background picture laid in.
    if (kind == TMenuKind::CustomPage) {
        request.PageFile = disc.MenuPageFile;
        request.TemplateFile = FStyles.Folder() + CustomMenuTemplateName;
    } else {
        request.TemplateFile = disc.MenuPageFile;
        request.BackgroundPicture = MenuTexture(mode != 0);
        request.AlternateLayout = disc.AlternateLayout;
    }
    // The number is cast straight to TMode, so the callers' 0 for editing and 1 for previewing
    // must stay in step with that enum.
    request.Mode = static_cast<TMenuPageRequest::TMode>(mode);
    // Qualities 2 and 3, the two "Highest" rows, count as high.
    request.HighQuality = FProject.Settings.VideoQuality >= 2;
    request.TVFormat = tvFormat;
    disc.GetMenuEntries(request.SlideshowEntries, request.SlideshowFiles);
    // The files are counted and not the entries, since the entries can also hold buttons such as
    // Exit that play no slideshow.
    request.SlideshowCount = static_cast<int>(request.SlideshowFiles.size());
    request.Heading = FProject.Settings.MultishowName;
    request.NewPageFolder = FProject.Places.OutputFolder;
    if (!QDir().mkpath(request.NewPageFolder))
        throw EError(QStringLiteral("Unable to create folder: ") + request.NewPageFolder);
    TdlgTitlePageEditor editor(FHooks.PageEditor, FHooks.PageEditorHooks, this);
    if (!editor.EditMenuPage(request))
        return false;
    page = request.PageFile;
    if (mode == 0) {
        // Only an edited page is recorded, under the menu's format; a preview leaves the project
        // as it was. Having just been edited, the menu is taken to match the slideshow list, so
        // BuildDisc does not ask about it.
        FProject.Modified = true;
        FProject.Settings.MenuMatchesSlideshowList = true;
        SetFilenameForFormat(FProject.CustomMenu, FProject.MenuTVFormat(), page);
        if (!page.isEmpty()) {
            // With the custom style already chosen, selecting it again would change no index and
            // trigger no refresh, so the preview is updated directly. Otherwise the change of
            // style does it through its handler.
            if (GetMenuStyle() == CustomStyle)
                UpdateMenuPreview();
            else
                cmbTitlePage->setCurrentText(CustomStyle);
        }
    }
    return true;
}

void TdlgMultiShow::SelectBackgroundImage()
{
    const auto select = [this](const QString &start) {
        return FBrowser->OpenImage(this, QStringLiteral("Select a Background Image"), start);
    };
    // Without a picture yet, one is asked for first so that the dialog opens with something to
    // crop; cancelling this first choice ends the matter.
    if (FProject.Settings.BackgroundImage.isEmpty()) {
        const QString first = select(QString());
        if (first.isEmpty())
            return;
        FProject.Settings.BackgroundImage = first;
    }
    TdlgMultishowDVDMenuImage dialog(this, select);
    dialog.SetImageFile(FProject.Settings.BackgroundImage);
    dialog.SetCrop(FProject.Settings.BackgroundImageCrop);
    if (dialog.exec() == QDialog::Accepted) {
        FProject.Settings.BackgroundImage = dialog.GetImageFile();
        FProject.Settings.BackgroundImageCrop = dialog.GetCrop();
        FProject.Modified = true;
        UpdateMenuPreview();
    }
}

bool TdlgMultiShow::CheckMenuBackground()
{
    // Other styles bring their own background, so the test is for the user's own picture alone. An
    // unset name and a vanished file get different messages.
    if (FStyles.GetMenuKind(GetMenuStyle()) == TMenuKind::OwnPicture) {
        if (FProject.Settings.BackgroundImage.isEmpty()) {
            MessageDlg(QStringLiteral("You have not specified a background image for your menu."),
                       TMsgDlgType::mtWarning, mbOK);
            return false;
        }
        if (!QFileInfo(FProject.Settings.BackgroundImage).isFile()) {
            MessageDlg(QStringLiteral("The background image file you have specified cannot be found."),
                       TMsgDlgType::mtWarning, mbOK);
            return false;
        }
    }
    return true;
}

bool TdlgMultiShow::CheckMenu()
{
    const TMenuKind kind = FStyles.GetMenuKind(GetMenuStyle());
    if (!CheckMenuBackground())
        return false;
    // Music is required while its box is checked: the way to a silent menu is to clear the box,
    // not to leave the name empty.
    if (chkMusicFilename->isChecked()) {
        if (edtMusicFilename->text().isEmpty()) {
            MessageDlg(QStringLiteral("You have not specified a music file for your menu."),
                       TMsgDlgType::mtWarning, mbOK);
            return false;
        }
        if (!QFileInfo(edtMusicFilename->text()).isFile()) {
            MessageDlg(QStringLiteral("The background music file you have specified cannot be found."),
                       TMsgDlgType::mtWarning, mbOK);
            return false;
        }
    }
    // The page the menu is made from (for a template picture, the page its picture is laid on).
    const QString page = FStyles.GetMenuTemplateFile(
        GetMenuStyle(), GetFilenameForFormat(FProject.CustomMenu, FProject.MenuTVFormat()));
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        MessageDlg(QStringLiteral("Your DVD menu template could not be found!"), TMsgDlgType::mtError, mbOK);
        return false;
    }
    // A template has a fixed number of places. With 14 slideshows on a template for 12, the user
    // has to agree that some cannot be reached from the menu. A custom page is not tested this
    // way.
    if (kind != TMenuKind::CustomPage) {
        const int max = TMultishowMenuStyles::GetMaxSlideshows(page);
        if (FProject.GetSlideshowCount() > max &&
            MessageDlg(
                QStringLiteral("This project contains %1 slideshows, however the selected DVD menu template "
                               "only supports %2.  If you continue some of your slideshows will not be "
                               "accessible.")
                        .arg(FProject.GetSlideshowCount())
                        .arg(max) +
                    QStringLiteral("\r\n\r\nYou should choose a different menu template or create a custom "
                                   "menu.\r\n\r\nAre you sure you want to continue burning with the selected "
                                   "template?"),
                TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
            return false;
    }
    return true;
}

void TdlgMultiShow::BuildDisc()
{
    ReadControlsIntoProject();
    if (!CheckMenu())
        return;
    if (FStyles.GetMenuKind(GetMenuStyle()) == TMenuKind::CustomPage &&
        !FProject.Settings.MenuMatchesSlideshowList) {
        const bool edit =
            MessageDlg(
                QStringLiteral("The list of slideshows has changed since you created a custom menu.  Do "
                               "you want to edit your menu before burning?"),
                TMsgDlgType::mtInformation, mbYes | mbNo) == mrYes;
        // The mark is set whatever the answer, so a user who says No is not asked again until the
        // menu stops matching.
        FProject.Settings.MenuMatchesSlideshowList = true;
        if (edit) {
            QString page;
            try {
                (void)EditMenu(0, FProject.MenuTVFormat(), page);
            } catch (const std::exception &e) {
                MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
            }
            // An empty page means that the editing was cancelled or failed, and the disc is not
            // built with a menu the user wanted to change.
            if (page.isEmpty())
                return;
            // Editing has produced a page file, possibly a new one, so its name is read into the
            // settings before MenuDisc copies them.
            ReadControlsIntoProject();
        }
    }
    TMultishowDisc disc = MenuDisc();
    try {
        disc.MenuBackground = MenuTexture(true);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        return;
    }
    // The build works on the project's records, so the project is marked as changed and will be
    // offered for saving.
    FProject.Modified = true;
    TMultishowBuild build(EnsureBurnWizard(), disc);
    const TMultishowBuildResult result = build.Build();
    // Lengths, sizes and file kinds are read afresh from the project, whose records the build has
    // shared.
    RefreshList();
    // Three of the results close the wizard, each with its own code, so the caller can tell a
    // finished disc, a wish to shut down and a cancellation apart. Back leaves the wizard on the
    // menu page for another try.
    switch (result) {
    case TMultishowBuildResult::Done:
        accept();
        break;
    case TMultishowBuildResult::PowerOff:
        done(mrShutDown);
        break;
    case TMultishowBuildResult::Close:
        reject();
        break;
    case TMultishowBuildResult::Back:
        break;
    }
}

void TdlgMultiShow::OpenProjectInEditor(const QString &file)
{
    if (!SaveProject(!AppSettings().AutoSaveProjects))
        return;
    // The wizard does not open the editor itself: it leaves the file name here and closes. The
    // change mark is cleared because the save question has been dealt with and done() would
    // otherwise ask it again.
    ProjectToOpen = file;
    FProject.Modified = false;
    accept();
}

void TdlgMultiShow::TestSlideshow(int row)
{
    if (row < 0 || row >= FProject.GetSlideshowCount())
        return;
    ReadControlsIntoProject();
    const TTVFormat tvFormat = FProject.Settings.TVFormat();
    TZvtSlideshow record = FProject.GetSlideshow(row);
    // A slideshow that changed since its video was made can be built again: its video is cleared
    // and the record written back. With No the record is left alone, and an existing video is
    // played as it is.
    if (!IsDVDVideoCurrent(record, tvFormat, FProject.Settings.VideoQuality, FProject.Places) &&
        MessageDlg(QStringLiteral("The selected slideshow has changed since you last built it.  Do you want "
                                  "DVD Vantelo to rebuild it now?"),
                   TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
        ClearDVDVideo(record, tvFormat, FProject.Places);
        FProject.SetSlideshow(row, record);
    }
    // This covers both a video that was just cleared and one that was never made. The DVD format
    // is asked for whatever the project's disc format, as the test plays the DVD video.
    if (!QFileInfo(GetDVDVideoFilename(record, tvFormat, FProject.Places)).isFile()) {
        TMultishowDisc disc = MenuDisc();
        TMultishowBuild build(EnsureBurnWizard(), disc);
        const int built = build.BuildSlideshow(row, false, TZvtDiscFormat::zdfDVD);
        RefreshList();
        if (built != 1)
            return;
        // The build changed the project's record and not this copy, so it is fetched again before
        // the video's name is worked out.
        record = FProject.GetSlideshow(row);
    }
    const QString video = GetDVDVideoFilename(record, tvFormat, FProject.Places);
    if (FHooks.PlayVideoFile)
        FHooks.PlayVideoFile(video);
    else
        PlayVideoFile(this, video);
}

bool TdlgMultiShow::PrepareProjectSwitch()
{
    // Saving comes first, so a cancelled switch deletes nothing. The videos are found through the
    // project still loaded, so this must run before another one takes its place.
    if (!SaveProject(true))
        return false;
    if (AppSettings().AdvancedOptions.DeleteMultishowVideosWhenChangingProject)
        DeletePreparedVideos();
    return true;
}

bool TdlgMultiShow::SaveProject(bool ask)
{
    // A result of true means that the caller may go on, not that a file was written: nothing to
    // save and the answer No both give it. Cancel and a failed save give false.
    if (ask) {
        if (!FProject.Modified || FProject.ZvtFileName.isEmpty())
            return true;
        const int answer =
            MessageDlg(QStringLiteral("Your multiple slideshow project has changed.  Do you want "
                                      "to save it?"),
                       TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            return false;
        if (answer == mrNo)
            return true;
    }
    // Before the options page the project is saved as it stands, without taking anything from the
    // controls.
    if (CurrentPage() >= TMultishowPage::mpOptions)
        ReadControlsIntoProject();
    // The constructor opens the next wizard with the project remembered here.
    if (!FProject.ZvtFileName.isEmpty())
        AppSettings().ActiveMultishowProject = FProject.ZvtFileName;
    if (!FProject.SaveZvtFile(FProject.ZvtFileName))
        return false;
    if (!FProject.ZvtFileName.isEmpty()) {
        // Removing the name before putting it in front keeps the list free of repeats, with the
        // project saved last at the top.
        FHooks.RecentProjects.removeAll(FProject.ZvtFileName);
        FHooks.RecentProjects.prepend(FProject.ZvtFileName);
        if (FHooks.AddToRecentProjects)
            FHooks.AddToRecentProjects(FProject.ZvtFileName);
    }
    return true;
}

void TdlgMultiShow::done(int result)
{
    // accept(), reject() and the window's close button all come through here, so Cancel in the
    // save question, or a failed save, keeps the wizard open.
    if (!SaveProject(true))
        return;
    // The quality and TV format become the defaults that the constructor gives to the next new
    // project, even when the wizard is cancelled.
    AppSettings().BurnDefaults.SlideshowOutputQuality =
        static_cast<std::uint8_t>(cmbOutputQuality->currentIndex());
    SetBurnDefaultsTVFormat(FProject.Settings.TVFormat());
    try {
        WriteAppRegString(RegistryProduct, QString(), LastMenuTextureValue, FLastMenuTexture);
    } catch (const std::exception &) {
        // The next run then leaves the last background in place.
    }
    if (mmSound)
        mmSound->Stop();
    QDialog::done(result);
}

TMultishowBuildHost &TdlgMultiShow::EnsureBurnWizard()
{
    if (!FBuildHost)
        FBuildHost = std::make_unique<TWizardBuildHost>(*this);
    // Each build starts the slideshow log anew. Asking for the job also makes the burn wizard if
    // this is the first build.
    FBuildHost->BurnJob().StartSlideshowLog();
    return *FBuildHost;
}

bool TdlgMultiShow::CheckSlideshowIsValid(const QString &file)
{
    TBuildLoadHooks hooks;
    hooks.Host = FHooks.BurnHost;
    hooks.Questions = &MessageBoxHost();
    hooks.Log = FHooks.AddToSlideshowLog;
    // The vtl:: prefix is needed because the member of the same name hides the free function;
    // without it the call would be looked up in this class. The last argument closes the wizard
    // and hands the project over when the user wants to mend it in the editor.
    return vtl::CheckSlideshowIsValid(file, hooks,
                                      [this](const QString &project) { OpenProjectInEditor(project); });
}

void TdlgMultiShow::PreviewFinalMenu()
{
    ReadControlsIntoProject();
    // The user has already seen a message about the background, so this ends quietly; the failures
    // below throw and are shown by the Preview button's handler.
    if (!CheckMenuBackground())
        return;
    if (FProject.ZvtFileName.isEmpty())
        throw EError(QStringLiteral("Zvt filename not specified"));
    TMultishowDisc disc = MenuDisc();
    disc.MenuBackground = MenuTexture(true);
    TMultishowBuild build(EnsureBurnWizard(), disc);
    QString video;
    QString commands;
    bool playAll = false;
    // Both the result and the file itself are checked, as the player is given nothing but a file
    // name.
    if (!build.CreateDVDMenu(video, commands, playAll) || !QFileInfo(video).isFile())
        throw EError(QStringLiteral("Menu MPEG generation failed"));
    if (FHooks.PlayVideoFile)
        FHooks.PlayVideoFile(video);
    else
        PlayVideoFile(this, video);
}

void TdlgMultiShow::RebuildTemplatePreviews()
{
    const QString picture = IncludeTrailingSlash(GetTempFolder()) + QStringLiteral("_kv_temp.jpg");
    try {
        for (int i = 0; i < cmbTitlePage->count(); ++i) {
            const QString style = cmbTitlePage->itemText(i);
            // These two styles show the user's own picture or page and have no stored preview to
            // make.
            if (style == BrowseForImageStyle || style == CustomStyle)
                continue;
            // The helpers below work from the style chosen in the list, so each style is really
            // selected in turn. The preview is refreshed at the end for the last one chosen.
            cmbTitlePage->setCurrentIndex(i);
            SetTVFormat(TTVFormat::PAL);
            ReadControlsIntoProject();
            const TMultishowDisc disc = MenuDisc();
            const int max = TMultishowMenuStyles::GetMaxSlideshows(disc.MenuPageFile);
            TMenuPageBuild build;
            build.TemplateFile = disc.MenuPageFile;
            build.TVFormat = TTVFormat::PAL;
            build.SlideshowCount = 100;
            build.Heading = QStringLiteral("My Slideshows");
            build.AlternateLayout = disc.AlternateLayout;
            build.BackgroundPicture = MenuTexture(true);
            build.TemporaryFolder = AppSettings().TemporaryFolder;
            // The sample menu stays two entries short of the template's limit: a template for 8
            // shows Slideshow 1 to Slideshow 6, and one for 2 or fewer shows none.
            for (int n = 1; n <= max - 2; ++n)
                build.SlideshowEntries << FormatMenuEntry(n, QStringLiteral("Slideshow %1").arg(n));
            if (!RenderMenuPicture(build, picture))
                throw EError(QStringLiteral("Load error for ") + picture);
            const QImage rendered(picture);
            if (rendered.isNull())
                throw EError(QStringLiteral("Load error for ") + picture);
            // The style's own preview, also for a template picture laid on another style's page.
            const QString preview =
                TMultishowMenuStyles::GetPreviewFile(FStyles.GetMenuPageFile(style, QString()));
            if (!SaveBitmapToImageFile(rendered.scaledToWidth(133, Qt::SmoothTransformation), preview, 88))
                throw EError(QStringLiteral("Error saving to ") + preview);
        }
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
    }
    // The first error ends the whole run with a message, leaving the previews saved until then.
    // The temporary picture is removed either way.
    DeleteFileIfExists(picture);
    UpdateMenuPreview();
}

void TdlgMultiShow::DesignWidescreenTemplate()
{
    const QString title = QStringLiteral("Select a Widescreen Image");
    const QString all = QStringLiteral("All Files|*");
    QString picture = FBrowser->OpenFile(this, title, all, FStyles.Folder());
    if (picture.isEmpty())
        return;
    QString templateFile = FStyles.Folder() + CustomMenuTemplateName;
    // A page file picked first is taken as the template to start from, and a second dialog asks
    // for the picture. Any other file is the picture itself, laid on the standard custom template.
    if (FileHasExt(picture, QStringLiteral(".kvg"))) {
        templateFile = picture;
        picture = FBrowser->OpenFile(this, title, all, FStyles.Folder());
        if (picture.isEmpty())
            return;
    }
    TMenuPageRequest request;
    request.TemplateFile = templateFile;
    request.BackgroundPicture = picture;
    request.Mode = TMenuPageRequest::TMode::Edit;
    request.HighQuality = true;
    request.TVFormat = TTVFormat::PALWide;
    request.SlideshowCount = FProject.GetSlideshowCount();
    const int max = TMultishowMenuStyles::GetMaxSlideshows(templateFile);
    // The entries are placeholders, one for each place the template offers, so the page is laid
    // out as full as it can be. The heading below is a placeholder too.
    for (int n = 0; n < max; ++n)
        request.SlideshowEntries << QStringLiteral("%Slideshow%");
    request.Heading = QStringLiteral("%Heading%");
    // Before a project has been named there is no output folder, so the page goes into the folder
    // shown on the project page.
    request.NewPageFolder = FProject.Places.OutputFolder.isEmpty()
                                ? IncludeTrailingSlash(edtMultishowFolder->text())
                                : FProject.Places.OutputFolder;
    if (!QDir().mkpath(request.NewPageFolder))
        throw EError(QStringLiteral("Unable to create folder: ") + request.NewPageFolder);
    TdlgTitlePageEditor editor(FHooks.PageEditor, FHooks.PageEditorHooks, this);
    (void)editor.EditMenuPage(request);
}

void TdlgMultiShow::DeletePreparedVideos()
{
    // The prefix picks the free function, which this member's own name would otherwise hide. The
    // list is refreshed afterwards because its rows show sizes from the records just handed over.
    vtl::DeletePreparedVideos(FProject.Slideshows, FProject.Records, FProject.Settings.TVFormat(),
                              FProject.Places);
    RefreshList();
}

void TdlgMultiShow::UpdateMusicControls()
{
    const bool on = chkMusicFilename->isChecked();
    edtMusicFilename->setEnabled(on);
    btnMusicFilename->setEnabled(on);
    btnPlaySound->setEnabled(on && !edtMusicFilename->text().isEmpty());
    // Music that can no longer be chosen should not go on playing: popping the button up sends its
    // toggled signal, and PlayMenuMusic stops the sound.
    if (!btnPlaySound->isEnabled() && btnPlaySound->isChecked())
        btnPlaySound->setChecked(false);
}

void TdlgMultiShow::SelectMenuMusic()
{
    const QString start =
        FHooks.DefaultMusicFolder.isEmpty() ? edtMusicFilename->text() : FHooks.DefaultMusicFolder;
    QString file = FBrowser->OpenFile(this, QStringLiteral("Select a Music File"), MusicFilter, start);
    if (file.isEmpty())
        return;
    if (FHooks.ConvertMusicFileIfNeeded) {
        // The target keeps the base name and takes the extension of the chosen sound format:
        // song.m4a becomes song.mp3 or song.wav in the folder for new projects. GetUniqueFileName
        // is asked for the final name, so that an existing file need not be overwritten.
        const QString ext = AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3
                                ? QStringLiteral(".mp3")
                                : QStringLiteral(".wav");
        const QString target = GetUniqueFileName(IncludeTrailingSlash(edtMultishowFolder->text()) +
                                                     QFileInfo(file).completeBaseName() + ext,
                                                 QStringLiteral(" "));
        // A conversion that is refused or fails leaves the music named before in place.
        if (!FHooks.ConvertMusicFileIfNeeded(file, target))
            return;
    }
    edtMusicFilename->setText(file);
    FHooks.DefaultMusicFolder = QFileInfo(file).path();
    if (FHooks.SetDefaultMusicFolder)
        FHooks.SetDefaultMusicFolder(FHooks.DefaultMusicFolder);
    FProject.Modified = true;
}

void TdlgMultiShow::PlayMenuMusic(bool down)
{
    if (!down) {
        mmSound->Stop();
        return;
    }
    const QString file = edtMusicFilename->text();
    const auto popUp = [this] {
        // Without the blocker, popping the button up would emit toggled and run PlayMenuMusic
        // again from within itself. Here the playing has not begun, so there is nothing to stop.
        const QSignalBlocker blocker(btnPlaySound);
        btnPlaySound->setChecked(false);
    };
    if (file.isEmpty()) {
        popUp();
        return;
    }
    if (!QFileInfo(file).isFile()) {
        popUp();
        MessageDlg(QStringLiteral("An error was encountered playing the file, ") + file +
                       QStringLiteral(".  The file could not be located."),
                   TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // The error handler is set before PlayFile so that it is in place for whatever the loading
    // reports. It holds its own copies of the file name and of popUp, as it may run after this
    // method has returned.
    mmSound->OnLoadError = [this, file, popUp](const QString &error) {
        popUp();
        MessageDlg(
            QStringLiteral("An error was encountered playing the file, ") + QFileInfo(file).fileName() +
                QStringLiteral(".  You may not have adequate drivers to play this format on your system (") +
                error + QStringLiteral(")."),
            TMsgDlgType::mtInformation, mbOK);
    };
    mmSound->PlayFile(file);
}

void TdlgMultiShow::ShowHelp()
{
    const TMultishowPage page = CurrentPage();
    WizardServices().ShowHelpTopic(page == TMultishowPage::mpSlideshows
                                       ? QStringLiteral("multishow.htm#Select_Slideshows")
                                   : page == TMultishowPage::mpMenu ? QStringLiteral("multishow.htm#DVD_Menu")
                                                                    : QStringLiteral("multishow.htm"));
}

void TdlgMultiShow::UpdateRecentZvtFiles()
{
    popOpenRecent->clear();
    for (const QString &recent : std::as_const(FHooks.RecentProjects)) {
        if (!IsZvtFile(recent) || recent.compare(edtOpenFilename->text(), Qt::CaseInsensitive) == 0)
            continue;
        popOpenRecent->addAction(recent, this, [this, recent] {
            // The menu may have been built some time ago, so the file is looked for at the moment
            // it is chosen.
            if (!QFileInfo(recent).isFile()) {
                MessageDlg(QStringLiteral("The project could not be located: \r\n\r\n") + recent,
                           TMsgDlgType::mtError, mbOK);
                return;
            }
            if (!SaveProject(true))
                return;
            // The choice is only entered on the page, just as with the Open button; Next then
            // loads the file.
            rdbOpenProject->setChecked(true);
            edtOpenFilename->setText(recent);
        });
    }
    // A link that would open an empty menu is hidden.
    lnkOpenRecent->setVisible(!popOpenRecent->isEmpty());
}

bool TdlgMultiShow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::KeyboardModifiers keys = mouse->modifiers();
        // The equality test means Ctrl and Shift with no further modifier. In a release event
        // buttons() lists the buttons still held, so this also asks that no other one is down.
        const bool ctrlShiftOnly =
            keys == (Qt::ControlModifier | Qt::ShiftModifier) && mouse->buttons() == Qt::NoButton;
        // Shift is enough on this heading, with or without other keys, unlike the two headings
        // below. Returning true ends the handling of the click here.
        if (watched == lblSlideshowList && (keys & Qt::ShiftModifier)) {
            DeletePreparedVideos();
            return true;
        }
        if (watched == lblMenuMusic && ctrlShiftOnly) {
            RebuildTemplatePreviews();
            return true;
        }
        if (watched == lblDVDMenu && ctrlShiftOnly) {
            // DesignWidescreenTemplate throws when its folder cannot be made, and an exception
            // must not leave an event handler in Qt. RebuildTemplatePreviews shows its own errors
            // and needs no such guard.
            try {
                DesignWidescreenTemplate();
            } catch (const std::exception &e) {
                MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
            }
            return true;
        }
    } else if (watched == lbxSlideshows && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on a chosen slideshow opens its settings; with none chosen it goes on as on every page.
        const QListWidgetItem *current = lbxSlideshows->currentItem();
        // The current row can be one that is not selected, for instance after the selection was
        // cleared, so both are asked for. Otherwise Enter is passed on and reaches the default
        // button, Next.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current && current->isSelected()) {
            ShowSlideshowSettings(lbxSlideshows->currentRow());
            return true;
        }
        if (key == Qt::Key_Delete) {
            RemoveSelected();
            return true;
        }
    }
    // Events not used up above take their normal course, so the list keeps its arrow keys and the
    // labels their usual behaviour.
    return QDialog::eventFilter(watched, event);
}

} // namespace vtl
