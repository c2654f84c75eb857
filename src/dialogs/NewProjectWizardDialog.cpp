/*
 * Shows a five-step wizard that names a new slideshow project, adds photos and videos, sets the
 * image time, picks a style and ends in the editor or the burn wizard. The constructor builds the
 * pages, and the first show event starts FWizard and fills in the defaults. After that
 * btnNextClick and btnPreviousClick move between the steps through ShowStep, which refreshes what
 * a step shows on entry. FSession holds the project, FWizard applies the choices to it, and the
 * optional callbacks in FHooks do the work that needs other windows. The title page lives in a
 * file of its own, named by FTitlePageFile, until the last step inserts it into the project.
 * Closing runs through done, which may refuse.
 */
#include "dialogs/NewProjectWizardDialog.h"

#include "dialogs/NamedWidget.h"
#include "dialogs/StyleTemplateItems.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/ProjectDialogs.h"
#include "editor/SessionDetails.h"
#include "model/Globals.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "utility/widgets/ComboDropList.h"
#include "utility/widgets/DialogUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vtl {

namespace {

// The preview of the title page: the size the page editor's small picture has.
const QSize TitlePreviewSize(133, 100);
// Makes a step's page with a bold heading 1.4 times the normal size, and hands back its layout for
// the caller to fill. The page has no parent until the constructor adds it to pgcNewProject, which
// then owns it.
QWidget *Page(const QString &name, const QString &heading, QVBoxLayout *&layout)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    layout = new QVBoxLayout(page);
    auto *title = new QLabel(heading, page);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    layout->addWidget(title);
    return page;
}

} // namespace

// Builds the widgets and connections but leaves the project alone; FWizard.Start waits for the
// first show event. Much of the order below matters, because several handlers use controls that
// are created further down.
TdlgNewProject::TdlgNewProject(QWidget *owner, TMainSession &session, TNewProjectWizardHooks hooks)
    : QDialog(owner)
    , FSession(session)
    , FHooks(std::move(hooks))
    , FWizard(session)
{
    FSession.AddToSlideshowLog(QStringLiteral("FormCreate"), QStringLiteral("Start"));
    setObjectName(QStringLiteral("dlgNewProject"));
    pgcNewProject = Named(new QStackedWidget(this), "pgcNewProject");
    // Every call of Page points this at the new page's layout, so widgets added through it land on
    // the page made last.
    QVBoxLayout *l = nullptr;

    QWidget *tab1 = Page(QStringLiteral("tab1"), QStringLiteral("New Slideshow Project"), l);
    auto *form = new QFormLayout;
    edtSSName = Named(new QLineEdit(tab1), "edtSSName");
    form->addRow(QStringLiteral("Slideshow Name:"), edtSSName);
    edtSSFolder = Named(new QLineEdit(tab1), "edtSSFolder");
    auto *browse = Named(new QPushButton(QStringLiteral("Browse..."), tab1), "btnBrowse");
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(edtSSFolder, 1);
    folderRow->addWidget(browse);
    form->addRow(QStringLiteral("Save to Folder:"), folderRow);
    l->addLayout(form);
    chkSkipWizard =
        Named(new QCheckBox(QStringLiteral("Skip this Wizard.  I will create the slideshow myself"), tab1),
              "chkSkipWizard");
    l->addWidget(chkSkipWizard);
    l->addStretch();
    connect(browse, &QPushButton::clicked, this, [this] {
        QString folder;
        BrowseForFolder(QStringLiteral("Folder for DVD Vantelo Files"), edtSSFolder->text(), QString(),
                        folder, true);
        // An empty folder means nothing was chosen, and the typed text stays. A chosen folder
        // becomes the default project folder at once, without waiting for Next.
        if (folder.isEmpty())
            return;
        edtSSFolder->setText(folder);
        FSession.Files().SetDefaultProjectFolder(folder);
    });
    // Set before the connection below, because the handler changes the caption of btnNext, which
    // is not created yet. The closing ShowStep(1) gives the button the caption that fits this
    // setting.
    chkSkipWizard->setChecked(AppSettings().SkipNewProjectWizard);
    connect(chkSkipWizard, &QCheckBox::toggled, this, [this](bool skip) {
        AppSettings().SkipNewProjectWizard = skip;
        btnNext->setText(skip ? QStringLiteral("OK") : QStringLiteral("Next"));
    });

    QWidget *tab2 = Page(QStringLiteral("tab2"), QStringLiteral("Add Photos and Videos"), l);
    rdbAddFromFolder =
        Named(new QRadioButton(QStringLiteral("Add from a folder on my computer"), tab2), "rdbAddFromFolder");
    rdbAddFromCamera = Named(new QRadioButton(QStringLiteral("Retrieve from a camera or scanner"), tab2),
                             "rdbAddFromCamera");
    rdbAddNothing =
        Named(new QRadioButton(QStringLiteral("Do not add any files at this time"), tab2), "rdbAddNothing");
    rdbAddFromFolder->setChecked(true);
    // A way of adding files can be chosen only when the main window supplied its callback.
    rdbAddFromFolder->setEnabled(static_cast<bool>(FHooks.AddPhotosFromDialog));
    rdbAddFromCamera->setEnabled(static_cast<bool>(FHooks.AcquireFromCamera));
    // Moves the tick off the disabled folder choice. Left there, it would make btnNextClick count
    // the step as failed and the user would stay on step 2 until choosing something else.
    if (!FHooks.AddPhotosFromDialog)
        rdbAddNothing->setChecked(true);
    l->addWidget(rdbAddFromFolder);
    l->addWidget(rdbAddFromCamera);
    l->addWidget(rdbAddNothing);
    l->addStretch();

    QWidget *tab3 = Page(QStringLiteral("tab3"), QStringLiteral("Add more images?"), l);
    lblFileCount = Named(new QLabel(tab3), "lblFileCount");
    spnImageDisplayTime = Named(new QSpinBox(tab3), "spnImageDisplayTime");
    spnImageDisplayTime->setRange(1, 10000);
    // Set before valueChanged is connected, so building the page does not touch the project.
    // EnterStep3 passes the value on when the step is first shown.
    spnImageDisplayTime->setValue(5);
    SetUnitSuffix(*spnImageDisplayTime, QStringLiteral("second"), QStringLiteral("seconds"));
    lblSlideshowTime = Named(new QLabel(tab3), "lblSlideshowTime");
    auto *time = new QFormLayout;
    time->addRow(QStringLiteral("Display each image for:"), spnImageDisplayTime);
    time->addRow(QStringLiteral("Total Slideshow Duration:"), lblSlideshowTime);
    auto *more =
        Named(new QLabel(QStringLiteral("To add more photos or videos, <a href=\"#\">Click here</a>"), tab3),
              "lblAddMore");
    more->setTextFormat(Qt::RichText);
    l->addWidget(lblFileCount);
    l->addLayout(time);
    l->addWidget(more);
    l->addStretch();
    connect(spnImageDisplayTime, &QSpinBox::valueChanged, this, [this](int seconds) {
        // The new time goes to the wizard first, as the total shown next is calculated from the
        // project.
        FWizard.SetDefaultDisplayTime(seconds);
        ShowSlideshowTime();
    });
    // The link goes back to the step that adds files.
    connect(more, &QLabel::linkActivated, this, [this] { ShowStep(2); });

    QWidget *tab4 = Page(QStringLiteral("tab4"), QStringLiteral("Slideshow Style"), l);
    // Adds a row with a style box and the button that opens its settings page. The layout is
    // captured by value, so the rows stay on tab4 although l moves on to tab5 later. The check
    // parameter is a reference and sets the member pointer itself.
    auto styleRow = [this, tab4, l](QCheckBox *&check, const char *name, const QString &text,
                                    const char *buttonName, const QString &buttonText, int page) {
        check = Named(new QCheckBox(text, tab4), name);
        auto *button = Named(new QPushButton(buttonText, tab4), buttonName);
        auto *row = new QHBoxLayout;
        row->addWidget(check, 1);
        row->addWidget(button);
        l->addLayout(row);
        // A box switched off for a project of videos only leaves its button off, ticked or not.
        connect(check, &QCheckBox::toggled, button,
                [check, button](bool ticked) { button->setEnabled(ticked && check->isEnabled()); });
        // EnterStep4 finds the button of a box through this map, so a box it handles must be
        // registered here.
        FStyleButtons.insert(check, button);
        connect(button, &QPushButton::clicked, this, [this, page] {
            if (!FHooks.ShowSlideshowProperties)
                return;
            // The page opens as the boxes show the choices, and the boxes follow what it leaves.
            FWizard.FillTickedSelections(CurrentStyle());
            FHooks.ShowSlideshowProperties(page);
            // The properties page can change the choices, so the transition and motion boxes are
            // read back from the wizard; chkMusic keeps its tick. Setting a box also updates its
            // button through the toggled handler.
            const TNewProjectStyle chosen = FWizard.ProjectStyle();
            chkTransitions->setChecked(chosen.Transitions);
            chkMotionEffects->setChecked(chosen.MotionEffects);
        });
    };
    // The title page: none, one on a photo, or one of the style templates, with its preview.
    // Its list opens in a window of its own, each style drawn as its name above its preview.
    cmbTitlePage = Named(new TComboDropList(tab4), "cmbTitlePage");
    btnEditTitlePage = Named(new QPushButton(QStringLiteral("Edit Title Page..."), tab4), "btnEditTitlePage");
    iePreview = Named(new QLabel(tab4), "iePreview");
    iePreview->setFixedSize(TitlePreviewSize);
    iePreview->setFrameShape(QFrame::StyledPanel);
    iePreview->setAlignment(Qt::AlignCenter);
    {
        const QString folder = FSession.Folders().GetFolder(TFolderKind::Templates);
        QStringList names = FSession.Folders().GetTitlePageTemplates();
        // Puts the photo choice second: a list of A, B, C becomes A, photo, B, C. The list must
        // already hold at least one entry, since inserting at 1 in an empty list is out of range.
        names.insert(1, FromPhotoItem);
        // The function turns a list entry into the template name its preview is found by; just the
        // photo entry differs from its template name.
        SetUpStyleTemplateList(*cmbTitlePage, names, folder, [](const QString &name) {
            return name == FromPhotoItem ? FromPhotoTemplate : name;
        });
        // The first entry is chosen before textChanged is connected, so cmbStyleTemplateChange
        // does not run during construction.
        cmbTitlePage->SetText(names.value(0));
        auto *row = new QHBoxLayout;
        auto *choice = new QVBoxLayout;
        auto *caption = new QLabel(QStringLiteral("Title page style:"), tab4);
        caption->setBuddy(cmbTitlePage);
        choice->addWidget(caption);
        choice->addWidget(cmbTitlePage);
        choice->addWidget(btnEditTitlePage);
        choice->addStretch();
        row->addLayout(choice, 1);
        row->addWidget(iePreview);
        l->addLayout(row);
    }
    // QLineEdit reports text set by code as well as by the user, so SelectTemplate can also lead
    // to cmbStyleTemplateChange.
    connect(cmbTitlePage, &QLineEdit::textChanged, this, [this] { cmbStyleTemplateChange(); });
    connect(btnEditTitlePage, &QPushButton::clicked, this, [this] {
        CreateTitlePage(true);
        UpdateTemplatePreview();
    });
    styleRow(chkTransitions, "chkTransitions", QStringLiteral("Display transitions as images change"),
             "btnSelectTransitions", QStringLiteral("Select Transitions..."), poTransitions);
    styleRow(chkMusic, "chkMusic", QStringLiteral("Play music during slideshow"), "btnSelectMusic",
             QStringLiteral("Select Sound Files..."), poMusic);
    styleRow(chkMotionEffects, "chkMotionEffects", QStringLiteral("Display images with motion effects"),
             "btnSelectEffects", QStringLiteral("Select Effects..."), poImageMotion);
    chkTransitions->setChecked(true);
    chkMusic->setChecked(true);
    chkMotionEffects->setChecked(true);
    // The box goes on and off again on purpose. A new box is already unticked, so setting it to
    // false alone would emit no toggled signal and its button would stay enabled.
    chkMotionEffects->setChecked(false);
    l->addStretch();

    QWidget *tab5 = Page(QStringLiteral("tab5"), QStringLiteral("Your slideshow is ready!"), l);
    rdbEditFurther =
        Named(new QRadioButton(QStringLiteral("Edit my project further"), tab5), "rdbEditFurther");
    rdbBurn = Named(new QRadioButton(QStringLiteral("Burn the slideshow to disk"), tab5), "rdbBurn");
    rdbEditFurther->setChecked(true);
    lblBurnNote =
        Named(new QLabel(QStringLiteral("Your project is saved and the Slideshow Burn Wizard opens, "
                                        "where you choose the kind of disc to make."),
                         tab5),
              "lblBurnNote");
    lblBurnNote->setWordWrap(true);
    l->addWidget(rdbEditFurther);
    auto *burnRow = new QHBoxLayout;
    burnRow->addWidget(rdbBurn);
    burnRow->addWidget(lblBurnNote, 1);
    l->addLayout(burnRow);
    l->addStretch();

    // The order here is the step order: Step and ShowStep convert between step n and page index n
    // - 1.
    for (QWidget *page : {tab1, tab2, tab3, tab4, tab5})
        pgcNewProject->addWidget(page);

    btnPrevious = Named(new QPushButton(QStringLiteral("Previous"), this), "btnPrevious");
    btnNext = Named(new QPushButton(QStringLiteral("Next"), this), "btnNext");
    btnNext->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    auto *help = Named(new QPushButton(QStringLiteral("Help"), this), "btnHelp");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrevious);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    buttons->addWidget(help);
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(help, &QPushButton::clicked, this, [this] {
        static const QStringList topics{
            QStringLiteral("index25.htm"), QStringLiteral("index25.htm#Add_Images"),
            QStringLiteral("index25.htm#Add_More"), QStringLiteral("index25.htm#Slideshow_Style"),
            QStringLiteral("index25.htm#Edit_or_Burn")};
        // Step 1 takes topic 0 and step 5 takes topic 4, so the list must keep the order of the
        // pages.
        ShowHelpTopic(topics.value(Step() - 1), MessageBoxHost());
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcNewProject, 1);
    layout->addLayout(buttons);
    // Comes after the button row, because ShowStep changes btnPrevious and btnNext.
    ShowStep(1);
    FSession.AddToSlideshowLog(QStringLiteral("FormCreate"), QStringLiteral("End"));
}

int TdlgNewProject::Step() const
{
    return pgcNewProject->currentIndex() + 1;
}

// Starts the wizard on the first show. Qt sends show events again, for example when a minimized
// window is restored, and FStarted keeps those from resetting the user's entries.
void TdlgNewProject::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FStarted)
        return;
    FStarted = true;
    FSession.AddToSlideshowLog(QStringLiteral("Formshow"), QStringLiteral("Start"));
    FWizard.Start();
    // Cleared before SelectTemplate, so that the resulting text change finds no title page and
    // does not ask about losing it.
    FTitlePageFile.clear();
    FReveal = AppSettings().DefaultRevealEffect;
    SelectTemplate(AppSettings().DefaultTemplate);
    // Called directly because choosing the entry that is already shown emits no textChanged, and
    // the preview would stay blank.
    UpdateTemplatePreview();
    edtSSFolder->setText(FWizard.SuggestedFolder());
    edtSSName->setText(FWizard.SuggestedName());
    ShowStep(1);
    FSession.AddToSlideshowLog(QStringLiteral("Formshow"), QStringLiteral("End"));
}

// Shows a step, counted from 1, and refreshes what depends on the project. This happens on every
// entry, backwards too, so the figures are right after files were added again.
void TdlgNewProject::ShowStep(int step)
{
    pgcNewProject->setCurrentIndex(step - 1);
    setWindowTitle(QStringLiteral("New Slideshow Project (Step %1 of %2)").arg(step).arg(NewProjectSteps));
    btnPrevious->setVisible(step > 1);
    // The last step reads Finish. Step 1 reads OK while the wizard is to be skipped, since the
    // button then closes the dialog instead of going on.
    btnNext->setText(step == NewProjectSteps                   ? QStringLiteral("Finish")
                     : step == 1 && chkSkipWizard->isChecked() ? QStringLiteral("OK")
                                                               : QStringLiteral("Next"));
    if (step == 1) {
        // The name is ready to be typed over.
        edtSSName->setFocus();
        edtSSName->selectAll();
    } else if (step == 3)
        EnterStep3();
    else if (step == 4)
        EnterStep4();
    else if (step == 5) {
        // A project without frames cannot be burned. Disabling a radio button does not untick it,
        // so a burn choice left from an earlier visit is moved to further editing.
        const bool frames = FSession.GetFrameCount() > 0;
        rdbBurn->setEnabled(frames);
        lblBurnNote->setEnabled(frames);
        if (!frames)
            rdbEditFurther->setChecked(true);
    }
}

void TdlgNewProject::EnterStep3()
{
    FWizard.SetDefaultDisplayTime(spnImageDisplayTime->value());
    lblFileCount->setText(FWizard.FileCountText());
    // Disabled just for a project that has videos and no images, where no image uses the time.
    // With 3 videos and 1 image, or with nothing added yet, it stays enabled.
    spnImageDisplayTime->setEnabled(FSession.HasImages() || !FSession.HasVideos());
    ShowSlideshowTime();
}

void TdlgNewProject::ShowSlideshowTime()
{
    // The details must be recalculated before TimeText is read, or the label would show the
    // duration from before the last change.
    FSession.Details().UpdateSlideshowDetails();
    lblSlideshowTime->setText(FSession.Details().SlideshowDetails().TimeText);
}

// Switches the style boxes off for a project of videos only, keeping their ticks. The buttons are
// set here as well, because enabling or disabling a box emits no toggled signal.
void TdlgNewProject::EnterStep4()
{
    const bool enabled = !FSession.HasOnlyVideos();
    for (QCheckBox *check : {chkTransitions, chkMusic, chkMotionEffects}) {
        check->setEnabled(enabled);
        FStyleButtons.value(check)->setEnabled(enabled && check->isChecked());
    }
}

// Carries out the present step and moves on if it succeeded; otherwise the dialog stays where it
// is.
void TdlgNewProject::btnNextClick()
{
    switch (Step()) {
    case 1:
        switch (
            FWizard.NextFromFirstStep(edtSSFolder->text(), edtSSName->text(), chkSkipWizard->isChecked())) {
        // The wizard is finished after step 1, as when it is skipped. The dialog closes with mrOk
        // without making a title page or calling FWizard.Finish.
        case TFirstStepResult::Close:
            done(mrOk);
            return;
        case TFirstStepResult::NextStep:
            ShowStep(2);
            return;
        // The entries were not accepted, so the user stays on step 1 and can change them.
        case TFirstStepResult::Invalid:
        case TFirstStepResult::Refused:
            return;
        }
        return;
    case 2: {
        // Adding nothing counts as success. For the other two choices the callback decides, and
        // false, or no callback, keeps step 2 open.
        bool go = true;
        if (rdbAddFromFolder->isChecked())
            go = FHooks.AddPhotosFromDialog ? FHooks.AddPhotosFromDialog() : false;
        else if (rdbAddFromCamera->isChecked())
            go = FHooks.AcquireFromCamera ? FHooks.AcquireFromCamera() : false;
        if (go)
            ShowStep(3);
        return;
    }
    case 3:
        ShowStep(4);
        return;
    case 4:
        // Asked when the photo style is chosen but no page file exists. Step 5 follows whatever
        // the answer, and also when making the page fails; FinishTitlePage tries again then.
        if (GetSelectedTemplate() == FromPhotoTemplate && !TitlePageExists() &&
            MessageDlg(
                QStringLiteral("You have not selected a photo for your title page.  Do you want to do this?"),
                TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
            CreateTitlePage(true);
            UpdateTemplatePreview();
        }
        ShowStep(5);
        return;
    default:
        // The title page goes into the project before FWizard.Finish applies the style. The result
        // tells the caller whether to open the burn wizard.
        FinishTitlePage();
        FWizard.Finish(CurrentStyle());
        done(rdbBurn->isChecked() ? mrBurnNewProject : mrOk);
        return;
    }
}

TNewProjectStyle TdlgNewProject::CurrentStyle() const
{
    return {.Transitions = chkTransitions->isChecked(),
            .Music = chkMusic->isChecked(),
            .MotionEffects = chkMotionEffects->isChecked()};
}

// Translates the list entry into a template name: the photo entry gives FromPhotoTemplate, the
// entry for no title page gives an empty string, and another entry is its own name.
QString TdlgNewProject::GetSelectedTemplate() const
{
    const QString text = cmbTitlePage->Text();
    if (text == FromPhotoItem)
        return FromPhotoTemplate;
    return text == NoTitlePageItem ? QString() : text;
}

void TdlgNewProject::SelectTemplate(const QString &name)
{
    const QString item = name == FromPhotoTemplate ? FromPhotoItem : name;
    // A name that is not in the list, such as a stored default whose template is gone, falls back
    // to the first entry.
    cmbTitlePage->SetText(cmbTitlePage->Items().contains(item) ? item : cmbTitlePage->Items().value(0));
    btnEditTitlePage->setEnabled(!GetSelectedTemplate().isEmpty());
}

// A recorded name is not enough, as the file may have been deleted or never written; both are
// checked.
bool TdlgNewProject::TitlePageExists() const
{
    return !FTitlePageFile.isEmpty() && QFileInfo(FTitlePageFile).isFile();
}

// Runs on a change of style. Once a title page has been recorded, the user is asked first, and any
// answer but No deletes it, so that a page in the new style is made later.
void TdlgNewProject::cmbStyleTemplateChange()
{
    btnEditTitlePage->setEnabled(!GetSelectedTemplate().isEmpty());
    if (!FTitlePageFile.isEmpty() &&
        MessageDlg(
            QStringLiteral("If you change the template style you will lose the changes you made to your "
                           "title page.\r\n\r\nAre you sure you want to continue?"),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrNo)
        DeleteTitlePage();
    UpdateTemplatePreview();
}

// Prefers the small picture of the page the user made, then the template's own picture, for
// example Classic_Preview.jpg for a template named Classic. With no style chosen or no picture
// loaded, the label is emptied.
void TdlgNewProject::UpdateTemplatePreview()
{
    const QString name = GetSelectedTemplate();
    QPixmap picture;
    if (!name.isEmpty()) {
        const QString made = TitlePageExists() ? GetPageTempImageFileName(FTitlePageFile) : QString();
        if (!made.isEmpty() && QFileInfo::exists(made))
            picture.load(made);
        else
            picture.load(QDir(FSession.Folders().GetFolder(TFolderKind::Templates))
                             .filePath(name + QStringLiteral("_Preview.jpg")));
    }
    // The 4 pixels leave room for the frame, so the picture must fit 129 by 96. A 400 by 300
    // picture becomes 128 by 96.
    iePreview->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(iePreview->size() - QSize(4, 4),
                                                           Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Makes the title page in the chosen style, or opens it again for changes. With force false an
// existing page is left as it is; with no style chosen nothing happens.
void TdlgNewProject::CreateTitlePage(bool force)
{
    if (!force && TitlePageExists())
        return;
    const QString name = GetSelectedTemplate();
    if (name.isEmpty())
        return;
    bool saved = false;
    // The photo callback serves the first making of a photo page. Once that page exists, it goes
    // through MakeTitlePage like a template page. A callback that was not supplied counts as not
    // saved.
    if (name != FromPhotoTemplate || TitlePageExists())
        saved = FHooks.MakeTitlePage && FHooks.MakeTitlePage(FTitlePageFile, name, force, FReveal);
    else
        saved = FHooks.MakeTitlePageFromPhoto && FHooks.MakeTitlePageFromPhoto(FTitlePageFile, FReveal);
    if (!saved || !TitlePageExists())
        return;
    // The small picture the style step shows of the page made.
    TPageRenderInput input;
    // Renders the made page into the small picture that UpdateTemplatePreview looks for. The
    // result is ignored, because without that file the template's own picture is shown.
    input.PageFile = FTitlePageFile;
    input.Supersampling = 4;
    (void)RenderPageInBox(input, GetPageTempImageFileName(FTitlePageFile), TitlePreviewSize, 90);
}

void TdlgNewProject::DeleteTitlePage()
{
    if (!FTitlePageFile.isEmpty())
        DeletePageImageFiles(FTitlePageFile, true, FSession.Files().GetWorkFolder(false));
    // Forgetting the name makes TitlePageExists false and stops cmbStyleTemplateChange from asking
    // about a page that is gone.
    FTitlePageFile.clear();
}

void TdlgNewProject::FinishTitlePage()
{
    const QString name = GetSelectedTemplate();
    if (!name.isEmpty()) {
        // The photo style is not remembered as the default; the template stored earlier stays.
        if (name != FromPhotoTemplate)
            AppSettings().DefaultTemplate = name;
        // Not forced, so a page the user has edited is kept, and one is made here if there is none
        // yet.
        CreateTitlePage(false);
        if (TitlePageExists() && FHooks.InsertTitlePage)
            FHooks.InsertTitlePage(FTitlePageFile, FReveal);
    } else if (!FTitlePageFile.isEmpty()) {
        // Reached when the user made a page, then chose no title page but declined to lose the
        // changes; the unused file goes now.
        DeleteTitlePage();
    }
    // The small picture served the preview of step 4 and is not needed after the wizard. The name
    // is empty if DeleteTitlePage ran just above.
    if (!FTitlePageFile.isEmpty())
        QFile::remove(GetPageTempImageFileName(FTitlePageFile));
}

void TdlgNewProject::btnPreviousClick()
{
    // Going back to step 1 is reported to the wizard before the page changes; the later steps need
    // no such call.
    if (Step() == 2)
        FWizard.BackToFirstStep();
    if (Step() > 1)
        ShowStep(Step() - 1);
}

// Cancel, Escape and the window's close button arrive here, and all pass through the question in
// done.
void TdlgNewProject::reject()
{
    done(mrCancel);
}

void TdlgNewProject::done(int result)
{
    // The two finishing results close at once. For any other result FWizard.CloseQuery decides,
    // and false keeps the dialog open.
    if (result != mrOk && result != mrBurnNewProject && !FWizard.CloseQuery())
        return;
    QDialog::done(result);
}

} // namespace vtl
