/*
 * Shows the welcome sheet, from which the user starts a new slideshow, opens a recent or another
 * project, or reads the help. A choice sets FProjectFile and then closes with mrOk: an empty path
 * stands for a new slideshow, any other for the project to open. TStartUpWindow owns the dialog
 * and passes its result on, so ShowModal comes first and ChosenProject after it. The path counts
 * only when the result was mrOk.
 */
#include "dialogs/StartUpDialog.h"

#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/StartUpChoice.h"
#include "platform/Dialogs.h"
#include "utility/widgets/MenuRoutine.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vtl {

TdlgStartUp::TdlgStartUp(QWidget *owner, TMainSession &session)
    : QDialog(owner)
    , FSession(session)
{
    setObjectName(QStringLiteral("dlgStartUp"));
    setWindowTitle(QStringLiteral("Welcome to DVD Vantelo"));
    setAutoFillBackground(true);
    // A white sheet with black writing in every interface style, the dark one too.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, Qt::black);
    // This has to follow the loop: setting a role without a group sets it for all groups, the
    // disabled one too, and would turn this grey back to black.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    setPalette(palette);
    auto *heading = new QLabel(QStringLiteral("Welcome to DVD Vantelo"), this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(35);
    font.setBold(true);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: rgb(141, 35, 35);"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    for (const QString &line :
         {QStringLiteral("With DVD Vantelo you can:"),
          QStringLiteral("Create discs from your photos and videos for playback in DVD players"),
          QStringLiteral("Create auto-playing slideshow disks for computers"),
          QStringLiteral("Convert photo slideshows to video (e.g. to upload to YouTube)"),
          QStringLiteral("What would you like to do now?")})
        layout->addWidget(new QLabel(line, this));
    // Picture buttons: the picture with a short caption under it, the full sentence beside.
    auto button = [this](const char *name, const QString &caption, QStyle::StandardPixmap picture,
                         const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(picture));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setToolTip(hint);
        b->setMinimumSize(64, 56);
        return b;
    };
    btnNew = button("btnNew", QStringLiteral("New"), QStyle::SP_FileIcon,
                    QStringLiteral("Click here to display the new slideshow wizard"));
    btnOpen = button("btnOpen", QStringLiteral("Open"), QStyle::SP_DialogOpenButton,
                     QStringLiteral("Click here to display a list of recently opened projects or browse "
                                    "for a project to open"));
    btnHelp = button("btnHelp", QStringLiteral("Help"), QStyle::SP_DialogHelpButton,
                     QStringLiteral("Display the DVD Vantelo Help File"));
    auto *grid = new QGridLayout;
    grid->addWidget(btnNew, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Create a new slideshow project"), this), 0, 1);
    grid->addWidget(btnOpen, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Open a recent slideshow project"), this), 1, 1);
    grid->addWidget(btnHelp, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("View the DVD Vantelo Tutorial"), this), 2, 1);
    layout->addLayout(grid);
    chkDisplayStartUpDialog = new QCheckBox(QStringLiteral("Always show on startup"), this);
    chkDisplayStartUpDialog->setObjectName(QStringLiteral("chkDisplayStartUpDialog"));
    // A first state only; showEvent replaces it with the stored setting.
    chkDisplayStartUpDialog->setChecked(true);
    chkDisplayStartUpDialog->setToolTip(QStringLiteral(
        "Uncheck this box if you do NOT want this dialog displayed every time DVD Vantelo is started.  "
        "DVD Vantelo will open your most recently used project by default"));
    layout->addWidget(chkDisplayStartUpDialog);
    popOpen = new QMenu(this);
    popOpen->setObjectName(QStringLiteral("popOpen"));
    // The hints (full paths) tell projects of the same name apart.
    popOpen->setToolTipsVisible(true);
    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    // The menu opens with its corner at the lower left of the button. popup returns at once, and
    // the chosen entry reports through its own handler.
    connect(btnOpen, &QToolButton::clicked, this,
            [this] { popOpen->popup(btnOpen->mapToGlobal(QPoint(0, btnOpen->height()))); });
    connect(btnHelp, &QToolButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("index4.htm"), MessageBoxHost()); });
}

void TdlgStartUp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setting and recent projects are read at each showing, not at construction, so the sheet
    // shows them as they are now.
    chkDisplayStartUpDialog->setChecked(ShowStartUpDialogSetting());
    BuildOpenMenu();
}

void TdlgStartUp::BuildOpenMenu()
{
    // The menu is rebuilt at each showing; without clearing it, the entries would pile up.
    ClearMenu(popOpen);
    // The path of a project travels in the hint: it becomes the tooltip of the menu item, and
    // MRUClick gets it back from there. A hint with any other text would be taken for a path.
    for (const TRecentMenuEntry &entry : RecentMenuEntries(FSession.Files().RecentProjects()))
        AddMenuItemSimple(
            popOpen, LiteralMenuText(entry.Caption), -1, [this](QAction &item) { MRUClick(item.toolTip()); },
            entry.Hint, 0);
    AddMenuSeparator(popOpen);
    QAction *browse = AddMenuItemSimple(
        popOpen, BrowseForProjectCaption, 11, [this](QAction &) { TBItem1Click(); }, QString(), 0);
    // Picture 11 of the buttons: an opening folder.
    if (browse)
        browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
}

void TdlgStartUp::MRUClick(const QString &project)
{
    // A project that is not available leaves the sheet open, so the user can choose again.
    if (!RecentProjectAvailable(project, MessageBoxHost()))
        return;
    FProjectFile = project;
    done(mrOk);
}

void TdlgStartUp::TBItem1Click()
{
    // The chooser fills a local, so giving up there changes neither FProjectFile nor the open
    // sheet.
    QString file;
    if (!FSession.Files().SelectProjectFile(file))
        return;
    FProjectFile = file;
    done(mrOk);
}

void TdlgStartUp::btnNewClick()
{
    // The path is cleared because an earlier showing of the same dialog may have left one, which
    // would then be taken for the project to open.
    FProjectFile.clear();
    done(mrOk);
}

// Escape and the window's close button arrive here. Passing mrCancel keeps the results in the same
// set of codes as the mrOk of the other ways out.
void TdlgStartUp::reject()
{
    done(mrCancel);
}

void TdlgStartUp::done(int result)
{
    // Every way of closing goes through done, so the check box is stored even when the sheet is
    // cancelled.
    SetShowStartUpDialogSetting(chkDisplayStartUpDialog->isChecked());
    QDialog::done(result);
}

TStartUpWindow::TStartUpWindow(QWidget *owner, TMainSession &session)
    : FDialog(std::make_unique<TdlgStartUp>(owner, session))
{}

// The destructor is defined where TdlgStartUp is a complete type, because unique_ptr needs that to
// delete the dialog.
TStartUpWindow::~TStartUpWindow() = default;

int TStartUpWindow::ShowModal()
{
    // exec returns the code given to done, here mrOk or mrCancel.
    return FDialog->exec();
}

QString TStartUpWindow::ChosenProject() const
{
    // The dialog lives as long as this window, so its path can still be read after ShowModal has
    // returned.
    return FDialog->ProjectFile();
}

} // namespace vtl
