#include "editor/widgets/FrameCommandsWindow.h"

#include "editor/FullScreen.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/FramePanelWindow.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MoveFramesDialog.h"
#include "platform/Dialogs.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace vtl {

namespace {

const QString PageEditorName = QStringLiteral("The page editor");
const QString MapDialogName = QStringLiteral("The map dialog");
const QString RevealDialogName = QStringLiteral("The reveal effect dialog");
const QString SortDialogName = QStringLiteral("The sort dialog");
const QString PropertiesDialogName = QStringLiteral("The frame properties dialog");
const QString ImageEditorName = QStringLiteral("The image editor");

} // namespace

void ShowNotAvailableYet(const QString &what)
{
    MessageDlg(StandInMissingText.arg(what), TMsgDlgType::mtInformation, mbOK);
}

// ---- TFrameCommandWindowTools ----

TFrameCommandWindowTools::TFrameCommandWindowTools(TfrmMain &form)
    : FForm(form)
{}

void TFrameCommandWindowTools::LockGrid(bool lock)
{
    if (lock)
        FForm.ThumbGrid().BeginUpdate();
    else
        FForm.ThumbGrid().EndUpdate(true);
}

void TFrameCommandWindowTools::RefreshThumbnail(const QString &file)
{
    FForm.ThumbGrid().RefreshThumbnail(2, file, true);
}

void TFrameCommandWindowTools::LeaveFullScreen()
{
    FForm.FullScreen().Logic().DoFullScreen(false, false);
}

void TFrameCommandWindowTools::ShowPreviousFrame()
{
    FForm.Preview().PreviousFrame(false);
}

void TFrameCommandWindowTools::ShowNextFrame()
{
    FForm.Preview().NextFrame(false);
}

int TFrameCommandWindowTools::PanelMotionEffect()
{
    QString file;
    if (!FForm.Session().GetCurrentFrameFile(file))
        return -1;
    return FForm.Session().FrameRecords().GetMotionEffectID(file);
}

void TFrameCommandWindowTools::SetPanelMotionEffect(int effect)
{
    FForm.FramePanel().SetPanelMotionEffect(effect);
}

void TFrameCommandWindowTools::UpdateFrameControls()
{
    FForm.FramePanel().UpdateFrameControls(false);
}

bool TFrameCommandWindowTools::CreateTitleFrame(QString &, const QStringList &, TRevealSettings &)
{
    ShowNotAvailableYet(PageEditorName);
    return false;
}

bool TFrameCommandWindowTools::EditTitleFrame(QString &, const QString &, const QString &, TRevealSettings &)
{
    ShowNotAvailableYet(PageEditorName);
    return false;
}

bool TFrameCommandWindowTools::EditImageText(const QString &, QString &, const QString &, TRevealSettings &,
                                             const QStringList &)
{
    ShowNotAvailableYet(PageEditorName);
    return false;
}

bool TFrameCommandWindowTools::EditPageRevealEffect(const QString &, TRevealSettings &)
{
    ShowNotAvailableYet(RevealDialogName);
    return false;
}

QString TFrameCommandWindowTools::CreateMapImage(const QStringList *)
{
    ShowNotAvailableYet(MapDialogName);
    return {};
}

bool TFrameCommandWindowTools::SelectFrameMovePosition(int frameCount, int &position)
{
    return vtl::SelectFrameMovePosition(&FForm, frameCount, FForm.Session().GetCurrentFrameIndex(), position);
}

bool TFrameCommandWindowTools::ShowSortDialog(bool, TSortChoice &)
{
    ShowNotAvailableYet(SortDialogName);
    return false;
}

int TFrameCommandWindowTools::ShowFramePropertiesDialog(const TFramePropertiesRequest &request, int &pageLeft)
{
    ShowNotAvailableYet(PropertiesDialogName);
    pageLeft = request.Page;
    return mrCancel;
}

void TFrameCommandWindowTools::EditFrameImage()
{
    ShowNotAvailableYet(ImageEditorName);
}

QString TFrameCommandWindowTools::SelectPhotoEditor(const QString &current)
{
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen =
        QFileDialog::getOpenFileName(&FForm, QStringLiteral("Select your Photo Editor"), folder);
    return chosen.isEmpty() ? current : chosen;
}

bool TFrameCommandWindowTools::StartEditor(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

// ---- TMainFrameCommands ----

TMainFrameCommands::TMainFrameCommands(TfrmMain &form)
    : FForm(form)
    , FTools(std::make_unique<TFrameCommandWindowTools>(form))
    , FCommands(std::make_unique<TFrameCommands>(form.Session(), form.AddFiles(), FTools.get()))
{
    InstallHandlers();
}

TMainFrameCommands::~TMainFrameCommands() = default;

void TMainFrameCommands::InstallHandlers()
{
    TMainActions &a = FForm.Actions();
    TFrameCommands &c = *FCommands;
    a.SetHandler(a.actRemove, [&c] { c.actRemoveExecute(); });
    a.SetHandler(a.actRotateLeft, [&c] { c.actRotateLeftExecute(true); });
    a.SetHandler(a.actRotateRight, [&c] { c.actRotateLeftExecute(false); });
    a.SetHandler(a.actAutoRotate, [&c] { c.actAutoRotateExecute(); });
    a.SetHandler(a.actEditText, [&c] { c.actEditTextExecute(false); });
    a.SetHandler(a.pitConvertToTitlePage, [&c] { c.actEditTextExecute(true); });
    a.SetHandler(a.actTitleFrame, [&c] { c.actTitleFrameExecute(false); });
    a.SetHandler(a.actBlankFrame, [&c] { c.actTitleFrameExecute(true); });
    a.SetHandler(a.actAddMap, [&c] { c.actAddMapExecute(false); });
    a.SetHandler(a.actAddMapForFiles, [&c] { c.actAddMapExecute(true); });
    a.SetHandler(a.actCloneFrame, [&c] { c.actCloneFrameExecute(); });
    a.SetHandler(a.actMoveFrame, [&c] { c.actMoveFrameExecute(); });
    a.SetHandler(a.actPromote, [&c] { c.actPromoteExecute(-1); });
    a.SetHandler(a.actDemote, [&c] { c.actPromoteExecute(1); });
    a.SetHandler(a.actChapter, [&c] { c.actChapterExecute(); });
    a.SetHandler(a.actOpenInEditor, [&c] { c.actOpenInEditorExecute(); });
    a.SetHandler(a.actConvertVideo, [&c] { c.actConvertVideoExecute(); });
    a.SetHandler(a.actMoveVideosToStart, [&c] { c.actMoveVideosToStartExecute(); });
    a.SetHandler(a.actSortSlideshow, [&c] { c.actSortSlideshowHeaderExecute(); });
    a.SetHandler(a.actRemoveBorders, [&c] { c.actRemoveBordersExecute(); });
    a.SetHandler(a.actEditRevealEffect, [&c] { c.actEditRevealEffectExecute(); });
    a.SetHandler(a.actFrameProperties, [&c] { c.actFramePropertiesExecute(-1); });
    a.SetHandler(a.actRemoveText, [&c] { (void)c.RemoveTextFromFrame(); });
    a.SetHandler(a.actEditImage, [this] { FTools->EditFrameImage(); });
    // Commands whose whole work is a window that is not there yet say so and change nothing: no undo
    // step, no change mark, no frame.
    const std::pair<QAction *, QString> missing[] = {{a.actEditText, PageEditorName},
                                                     {a.pitConvertToTitlePage, PageEditorName},
                                                     {a.actTitleFrame, PageEditorName},
                                                     {a.actBlankFrame, PageEditorName},
                                                     {a.actAddMap, MapDialogName},
                                                     {a.actAddMapForFiles, MapDialogName},
                                                     {a.actEditRevealEffect, RevealDialogName},
                                                     {a.actSortSlideshow, SortDialogName},
                                                     {a.actFrameProperties, PropertiesDialogName},
                                                     {a.actRemoveBorders, PropertiesDialogName}};
    for (const auto &[action, what] : missing) {
        const QString name = what;
        a.SetHandler(action, [name] { ShowNotAvailableYet(name); });
    }
    // The drop-downs that offer a map of the selection enable it when a selected frame has a position.
    for (QMenu *menu : {a.popAddPhotos, a.popFrameMore, a.popAddMap}) {
        QObject::connect(menu, &QMenu::aboutToShow, menu,
                         [&a, &c] { a.actAddMapForFiles->setEnabled(c.GetGPSOfSelectedFrames(nullptr)); });
    }
}

} // namespace vtl
