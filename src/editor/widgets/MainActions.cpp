/*
 * Builds the main window's commands, puts them on drop-down menus and a menu bar, and routes their
 * triggers to replaceable handlers. The constructor creates the actions first and then the
 * drop-downs that point at them; CreateMenus runs later, on a bar that the caller passes in, and
 * needs both. The same action objects sit on several menus, so one change of state shows wherever
 * they are listed. Where a menu needs a caption or visibility of its own, a linked item takes the
 * action's place and forwards the click. An action that has no handler yet answers through
 * OnNotAvailable.
 */
#include "editor/widgets/MainActions.h"

#include "platform/Dialogs.h"
#include "utility/widgets/MessageBoxes.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace vtl {

class TMainActions::Private
{
public:
    explicit Private(QWidget &window)
        : Window(window)
    {}
    QWidget &Window;
    // In the order of creation. Linked menu items are not entered here, so code that walks the
    // list meets each command once.
    QList<QAction *> Actions;
    // The present triggered connection of each action, kept so that SetHandler can cut the old one
    // before it makes the next.
    QHash<const QAction *, QMetaObject::Connection> Handlers;
    // Filled only when a real handler is connected; the "not available" reply makes no entry,
    // which is how HasHandler tells the two apart.
    QHash<const QAction *, bool> Installed;
};

namespace {

// Takes off every trailing dot, so "New Project..." is quoted as "New Project" in a message. A
// caption without dots, or an empty one, comes back unchanged.
QString CaptionWithoutDots(QString caption)
{
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    return caption;
}

// A menu item that runs an action and follows its state (enabled, checked, visibility) but
// keeps a caption of its own, and can be hidden in its menu while the action stays shown elsewhere.
class TLinkedMenuItem : public QAction
{
public:
    // The caption is copied once, here, and Follow leaves it alone afterwards, so a text set on
    // this item later survives changes of the source. The source is held by reference and has to
    // outlive the item.
    TLinkedMenuItem(QAction &source, const char *name, QObject *parent)
        : QAction(source.text(), parent)
        , FSource(source)
    {
        setObjectName(QLatin1String(name));
        Follow();
        // Qt emits changed for state, icon and tip changes alike, so this one connection keeps the
        // whole copy up to date.
        connect(&source, &QAction::changed, this, &TLinkedMenuItem::Follow);
        // Triggers the source instead of calling a handler, so whatever handler the source has at
        // that moment runs. For a checkable source both flip: a click ticks this item, the trigger
        // then ticks the source, and the Follow that results finds the two already equal.
        connect(this, &QAction::triggered, &source, [this] { FSource.trigger(); });
    }
    QAction &Source() const { return FSource; }
    // Hides or shows this item only; the source and its other places keep their state. Follow is
    // called because the source has not changed and would send no signal.
    void SetShownHere(bool shown)
    {
        FShownHere = shown;
        Follow();
    }

private:
    QAction &FSource;
    bool FShownHere = true;

    // Copies the source's state but not its text or its data. setChecked emits toggled and not
    // triggered, so copying a tick cannot run the command again.
    void Follow()
    {
        setEnabled(FSource.isEnabled());
        setCheckable(FSource.isCheckable());
        setChecked(FSource.isChecked());
        // No shortcut of its own: a key belongs to one command only, the action.
        setIcon(FSource.icon());
        setToolTip(FSource.toolTip());
        setStatusTip(FSource.statusTip());
        // Both conditions have to hold: SetShownHere(true) does not bring the item back while the
        // source is hidden, and a source that becomes visible again does not show an item that was
        // hidden here.
        setVisible(FSource.isVisible() && FShownHere);
    }
};

} // namespace

// The window is the parent, so it deletes this object. CreateActions has to come before
// CreatePopups, because the drop-downs store the action pointers that it fills in.
TMainActions::TMainActions(QWidget &window)
    : QObject(&window)
    , d(std::make_unique<Private>(window))
{
    // The default reply, which the owner can replace or empty. It is looked up when an action is
    // triggered, so a replacement also reaches actions that were created before it.
    OnNotAvailable = [this](const QString &caption) {
        MessageDlg(QStringLiteral("\"%1\" is not available here.").arg(caption), TMsgDlgType::mtInformation,
                   mbOK);
    };
    CreateActions();
    CreatePopups();
}

// Defined here, where Private is a complete type, as the deletion through the unique_ptr requires.
TMainActions::~TMainActions() = default;

// Creates the commands one by one, each with the "not available" reply in place, and then connects
// the few whose behaviour is settled here. The window can give the others their handlers later
// through SetHandler.
void TMainActions::CreateActions()
{
    // Creates one action and stores it in the given member. The object name repeats the member's
    // name, so the action can also be found with findChild. Leaving out the keys gives an action
    // without a shortcut.
    auto make = [this](QAction *&member, const char *name, const QString &caption, const QString &hint,
                       const QKeySequence &keys = {}) {
        auto *action = new QAction(caption, &d->Window);
        action->setObjectName(QLatin1String(name));
        // With an empty hint, as for Clone Frame, Qt derives the tool tip from the caption and the
        // status tip stays empty.
        if (!hint.isEmpty()) {
            action->setToolTip(hint);
            action->setStatusTip(hint);
        }
        if (!keys.isEmpty())
            action->setShortcut(keys);
        // Shortcuts of actions that are on no menu work too.
        d->Window.addAction(action);
        d->Actions << action;
        member = action;
        // An empty function selects the "not available" reply, so a command that nobody has
        // connected tells the user so instead of doing nothing.
        SetHandler(action, {});
    };
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    const auto alt = [](int key) { return QKeySequence(Qt::ALT | key); };

    make(actNewProject, "actNewProject", QStringLiteral("New Project..."),
         QStringLiteral("Create a new slideshow"), ctrl(Qt::Key_N));
    make(actOpenProject, "actOpenProject", QStringLiteral("Open Project..."),
         QStringLiteral("Open a slideshow project"), ctrl(Qt::Key_O));
    make(actImport, "actImport", QStringLiteral("Import into Project..."),
         QStringLiteral("Add files to your slideshow from a file"));
    make(actCloseProject, "actCloseProject", QStringLiteral("Close Project"),
         QStringLiteral("Close the current project"), ctrl(Qt::Key_F4));
    make(actSaveProject, "actSaveProject", QStringLiteral("Save Project"),
         QStringLiteral("Save changes to your project"), ctrl(Qt::Key_S));
    make(actSaveProjectAs, "actSaveProjectAs", QStringLiteral("Save Project as..."),
         QStringLiteral("Make a copy of this project to another file"));
    make(actEmailSlideshow, "actEmailSlideshow", QStringLiteral("Email Slideshow..."),
         QStringLiteral("Forward the slideshow via email"));
    make(actPrint, "actPrint", QStringLiteral("Print Slideshow..."), QStringLiteral("Print"),
         ctrl(Qt::Key_P));
    make(actOptions, "actOptions", QStringLiteral("Options..."),
         QStringLiteral("Modify settings for DVD Vantelo"));
    make(actAboutVantelo, "actAboutVantelo", QStringLiteral("About DVD Vantelo..."),
         QStringLiteral("Version and copyright of DVD Vantelo"));
    make(actClose, "actClose", QStringLiteral("Exit"), QStringLiteral("Close DVD Vantelo"), alt(Qt::Key_F4));

    make(actHelpTopics, "actHelpTopics", QStringLiteral("Help Topics"),
         QStringLiteral("Open the help of DVD Vantelo"), QKeySequence(Qt::Key_F1));
    make(actQuickStartGuide, "actQuickStartGuide", QStringLiteral("Start Guide"),
         QStringLiteral("Display a quick tutorial to help you get started with DVD Vantelo"));
    make(actMorvikWebSite, "actMorvikWebSite", QStringLiteral("Morvik Web Site..."),
         QStringLiteral("Visit the Morvik web site"));
    make(actFAQ, "actFAQ", QStringLiteral("Frequently Asked Questions..."),
         QStringLiteral("Display Frequently Asked Questions..."));
    make(actSupportPage, "actSupportPage", QStringLiteral("Morvik Support Site..."),
         QStringLiteral("Go the Morvik support page"));
    make(actEmailSupport, "actEmailSupport", QStringLiteral("Email Support..."),
         QStringLiteral("Send an email to the DVD Vantelo support team"));
    make(actShowDebugFolder, "actShowDebugFolder", QStringLiteral("Open Log Folder..."), {});
    make(actCheckForUpdates, "actCheckForUpdates", QStringLiteral("Check for Updates..."),
         QStringLiteral("Check for a new version of DVD Vantelo"));

    make(actAddPhotos, "actAddPhotos", QStringLiteral("Add Photos and Videos..."),
         QStringLiteral("Select images and videos to add to your slideshow"), ctrl(Qt::Key_I));
    make(actAddPhotosHeader, "actAddPhotosHeader", QStringLiteral("Add Photos"),
         QStringLiteral("Add photos or videos to your slideshow"));
    make(actAcquire, "actAcquire", QStringLiteral("Add from Camera or Scanner..."),
         QStringLiteral("Retrieve images for your slideshow from a Camera or Scanner"));
    make(actTitleFrame, "actTitleFrame", QStringLiteral("Title Frame"),
         QStringLiteral("Add a frame containing text and/or clip art (such as a title page)"),
         ctrl(Qt::Key_T));
    make(actBlankFrame, "actBlankFrame", QStringLiteral("Insert Blank Frame"),
         QStringLiteral("Insert a blank frame"));
    make(actAddMap, "actAddMap", QStringLiteral("Insert Map..."),
         QStringLiteral("Create a map and insert into your slideshow"));
    make(
        actAddMapForFiles, "actAddMapForFiles", QStringLiteral("Insert Map of Selection..."),
        QStringLiteral("Create a map with pins for the location of selected frames (based on GPS data in the "
                       "photos)"));
    make(actAddMapHeader, "actAddMapHeader", QStringLiteral("Map"),
         QStringLiteral("Create a map and insert into your slideshow"));
    make(actPreviewSS, "actPreviewSS", QStringLiteral("Preview"), QStringLiteral("Preview the slideshow"));
    // Qt flips a checkable action before it emits triggered, so a handler that reads isChecked()
    // sees the new state.
    actPreviewSS->setCheckable(true);
    make(actPreviewAll, "actPreviewAll", QStringLiteral("Preview Slideshow"),
         QStringLiteral("Preview the slideshow"));
    make(actPreviewFromHere, "actPreviewFromHere", QStringLiteral("Preview from this frame"),
         QStringLiteral("Preview the slideshow from the selected frame"));
    make(actPreviewAndSetTiming, "actPreviewAndSetTiming", QStringLiteral("Preview and Set Timing"),
         QStringLiteral(
             "Display the slideshow and click the SPACE key to set the display time for each frame"));
    make(actPreviewFullScreen, "actPreviewFullScreen", QStringLiteral("Preview Full Screen"),
         QStringLiteral("Play the preview full screen; otherwise it plays in the main window"));
    actPreviewFullScreen->setCheckable(true);
    // Ticked from the start, so full screen is the choice until the user unticks it. Setting it
    // here emits no triggered signal and so brings up no message.
    actPreviewFullScreen->setChecked(true);
    make(actBurnDisk, "actBurnDisk", QStringLiteral("Burn Disk"),
         QStringLiteral("Burn the current slideshow to a CD or DVD"));
    make(actPDF, "actPDF", QStringLiteral("PDF Document"),
         QStringLiteral("Create a PDF document of your slideshow"));
    make(actYouTube, "actYouTube", QStringLiteral("YouTube Video"),
         QStringLiteral("Output your slideshow to a video for uploading to YouTube"));
    make(actBurnMulti, "actBurnMulti", QStringLiteral("Multi-Slideshow"),
         QStringLiteral("Add the current slideshow to a multiple slideshow project"));
    // Shares the caption "Properties" with actFrameProperties. The keys differ by Shift:
    // Alt+Return is the frame's, Shift+Alt+Return the slideshow's.
    make(actSlideshowProperties, "actSlideshowProperties", QStringLiteral("Properties"),
         QStringLiteral("Display the settings of the current slideshow"),
         QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Return));

    make(actEditText, "actEditText", QStringLiteral("Add Text"),
         QStringLiteral("Modifies the text of the current image or title page"), alt(Qt::Key_T));
    make(actPromote, "actPromote", QStringLiteral("Promote"),
         QStringLiteral("Move the image towards the start of the slideshow"), alt(Qt::Key_Left));
    // The data gives the direction of the move: -1 towards the start of the slideshow, and 1 on
    // actDemote towards the end. Linked items do not copy it, so it has to be read from this
    // action and not from the menu item that was clicked.
    actPromote->setData(-1);
    make(actDemote, "actDemote", QStringLiteral("Demote"),
         QStringLiteral("Move the image towards the end of the slideshow"), alt(Qt::Key_Right));
    actDemote->setData(1);
    make(actMoveFrame, "actMoveFrame", QStringLiteral("Move Frame"),
         QStringLiteral("Move selected frame(s) to a new position in slideshow"), alt(Qt::Key_M));
    make(actRemove, "actRemove", QStringLiteral("Remove"),
         QStringLiteral("Remove the selected images from the slideshow"), QKeySequence(Qt::Key_Delete));
    make(actFrameProperties, "actFrameProperties", QStringLiteral("Properties"),
         QStringLiteral("Set the Motion Effect, Transition or other properties of the selected frame(s)"),
         alt(Qt::Key_Return));
    make(actChapter, "actChapter", QStringLiteral("Set Chapter"),
         QStringLiteral(
             "Specify that the current frame is the start of a new DVD chapter.  DVD Chapters allow "
             "you to navigate your slideshow on a DVD player using the remote (and also Image "
             "Slideshows using PgUp and PgDn)"));
    // The tick marks a frame that starts a chapter; puiChapter in the grid's menu copies it from
    // here.
    actChapter->setCheckable(true);
    make(actFrameMore, "actFrameMore", QStringLiteral("Other"),
         QStringLiteral("Other frame editing functions"));
    make(actViewFrame, "actViewFrame", QStringLiteral("View Frame"),
         QStringLiteral("Display the image full screen"), ctrl(Qt::Key_Space));
    make(actRemoveText, "actRemoveText", QStringLiteral("Remove Text from Frame"),
         QStringLiteral("Remove the text and clipart from the selected frame"));
    make(actEditRevealEffect, "actEditRevealEffect", QStringLiteral("Edit Reveal Effect..."),
         QStringLiteral("Edit the reveal effect for the current frame"));
    make(actCloneFrame, "actCloneFrame", QStringLiteral("Clone Frame"), {});
    make(actEditImage, "actEditImage", QStringLiteral("Edit Image"), QStringLiteral("Edit the image"),
         ctrl(Qt::Key_E));
    make(actOpenInEditor, "actOpenInEditor", QStringLiteral("Open in External Editor..."),
         QStringLiteral("Open the selected image in your specified editor"));
    make(actRotateLeft, "actRotateLeft", QStringLiteral("Rotate Left"),
         QStringLiteral("Rotate the image 90 degrees CCW"), ctrl(Qt::Key_Comma));
    make(actRotateRight, "actRotateRight", QStringLiteral("Rotate Right"),
         QStringLiteral("Rotate the image 90 degrees CW"), ctrl(Qt::Key_Period));
    make(actAutoRotate, "actAutoRotate", QStringLiteral("Auto-Rotate"),
         QStringLiteral(
             "Automatically rotate images in your slideshow using digital camera rotation information"));

    // A text field that has the focus keeps Ctrl+C, Ctrl+X and Ctrl+V: it claims them before a shortcut.
    make(actCut, "actCut", QStringLiteral("Cut"),
         QStringLiteral("Cut the selected frame(s) to the clipboard"), QKeySequence(QKeySequence::Cut));
    // A standard key stands for the platform's own binding, so Cut, Copy and Paste follow the
    // system where the shortcuts around them name fixed keys.
    make(actCopy, "actCopy", QStringLiteral("Copy"),
         QStringLiteral("Copy the selected frame(s) to the clipboard"), QKeySequence(QKeySequence::Copy));
    make(actPaste, "actPaste", QStringLiteral("Paste"),
         QStringLiteral("Paste an image or frame from the clipboard"), QKeySequence(QKeySequence::Paste));
    make(actUndo, "actUndo", QStringLiteral("Undo"), QStringLiteral("Undo the last action"), ctrl(Qt::Key_Z));
    // Disabled until other code enables it, since at the start there is no action to undo. Its
    // shortcut is off for as long.
    actUndo->setEnabled(false);
    make(actSelectAll, "actSelectAll", QStringLiteral("Select All"), QStringLiteral("Select all frames"),
         ctrl(Qt::Key_A));

    make(actViewSmallThumbnails, "actViewSmallThumbnails", QStringLiteral("Small Thumbnails"),
         QStringLiteral("Small thumbnail view"));
    make(actViewThumbnails, "actViewThumbnails", QStringLiteral("Thumbnails"),
         QStringLiteral("Thumbnail view"));
    make(actViewLargeThumbnails, "actViewLargeThumbnails", QStringLiteral("Large Thumbnails"),
         QStringLiteral("Large thumbnail view"));
    make(actViewFilmStrip, "actViewFilmStrip", QStringLiteral("Film Strip"),
         QStringLiteral("Film strip view"));
    make(actViewFullDetails, "actViewFullDetails", QStringLiteral("Full Details"),
         QStringLiteral("Full details view"));
    // No action group is set up here, so ticking one view does not by itself untick the others;
    // whoever changes the view has to set all five ticks.
    for (QAction *view : {actViewSmallThumbnails, actViewThumbnails, actViewLargeThumbnails, actViewFilmStrip,
                          actViewFullDetails})
        view->setCheckable(true);
    make(actGridColumns, "actGridColumns", QStringLiteral("Columns"),
         QStringLiteral("Add or remove columns from the grid"));
    make(actFullScreen, "actFullScreen", QStringLiteral("View Full Screen"),
         QStringLiteral("Display full screen editor"));
    actFullScreen->setCheckable(true);

    make(actSortSlideshowHeader, "actSortSlideshowHeader", QStringLiteral("Sort Frames"),
         QStringLiteral("Change the order of slideshow frames"));
    make(actSortSlideshow, "actSortSlideshow", QStringLiteral("Sort Slideshow Frames..."),
         QStringLiteral("Change the order of frames in your slideshow"));
    // Shift sets this key apart from Alt+M, which belongs to actMoveFrame.
    make(actMoveVideosToStart, "actMoveVideosToStart", QStringLiteral("Move Videos to Start"),
         QStringLiteral("Position videos before all images in the project"),
         QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_M));
    make(actRemoveBorders, "actRemoveBorders", QStringLiteral("Remove Borders"),
         QStringLiteral(
             "Use the Remove Borders wizard to reduce the amount of border area displayed around image"));
    make(actConvertVideo, "actConvertVideo", QStringLiteral("Convert Video File..."),
         QStringLiteral("Convert the selected video to a more standard format"));
    make(actGotoFrame, "actGotoFrame", QStringLiteral("Go to Frame"),
         QStringLiteral("Navigate or search for a frame in your slideshow"), ctrl(Qt::Key_G));
    // setShortcuts replaces the single key given above, so Ctrl+G has to be named again. It stays
    // first because menus show the first key of the list.
    actGotoFrame->setShortcuts({ctrl(Qt::Key_G), ctrl(Qt::Key_F), QKeySequence(Qt::Key_F3)});
    make(actCheckProjectFiles, "actCheckProjectFiles", QStringLiteral("Check Project Files"),
         QStringLiteral("Check that all of the files in your project are available"));
    make(actTestDisk, "actTestDisk", QStringLiteral("Test Disk"),
         QStringLiteral("Test the compatibility of a disk created with DVD Vantelo"));
    make(actBurnVideoFile, "actBurnVideoFile", QStringLiteral("Burn a Video to Disk..."),
         QStringLiteral("Create a DVD compatible disk from a video file"));
    make(pitConvertToTitlePage, "pitConvertToTitlePage", QStringLiteral("Convert Photo to Page..."), {});

    // The update rule hides Close Project; a hidden action's shortcut is off, so Ctrl+F4 gets its own.
    auto *closeProject = new QShortcut(ctrl(Qt::Key_F4), &d->Window);
    // Goes through the action, so the key runs the same handler as the menu item, including one
    // that is set later. With the action as context, the connection ends if the action is deleted.
    connect(closeProject, &QShortcut::activated, actCloseProject, [this] { actCloseProject->trigger(); });
    // Shared handlers: the header buttons run their menu items' handlers, the sort header the sort's.
    SetHandler(actAddPhotosHeader, [this] { actAddPhotos->trigger(); });
    // Forwarding with trigger() keeps one handler for both. While actAddMap has none, the reply
    // names that action, "Insert Map", and not the header's "Map"; HasHandler still returns true
    // for the header.
    SetHandler(actAddMapHeader, [this] { actAddMap->trigger(); });
    SetHandler(actSortSlideshowHeader, [this] { actSortSlideshow->trigger(); });
    SetHandler(pitConvertToTitlePage, [this] { actEditText->trigger(); });
    // The "Other" button only carries its drop-down.
    SetHandler(actFrameMore, [] {});
    // The preview's place is read when a preview starts.
    SetHandler(actPreviewFullScreen, [] {});
}

// Puts a command and the items of its drop-down straight into a menu, leaving out what is already
// there. The items are shared and not copied, and the drop-down is read once, so items added to it
// later do not appear in the menu.
void TMainActions::AddCommandToMenu(QMenu &menu, QAction *action, QMenu *dropDown)
{
    // Added before the drop-down is read, so a drop-down that lists the command itself does not
    // add it a second time. A null action lists the drop-down's items alone.
    if (action)
        menu.addAction(action);
    if (!dropDown)
        return;
    for (QAction *item : dropDown->actions()) {
        // Null for plain actions. For a linked item the test below also looks for its source,
        // since the two are different objects that run the same command.
        const auto *linkedItem = dynamic_cast<const TLinkedMenuItem *>(item);
        // With Promote already added, popPromote gives only Move Frame, because pmiPromote links
        // to Promote. When Demote follows in the same menu, popDemote gives nothing more:
        // pmiDemote links to Demote, and Move Frame is already listed. Separators are dropped, so
        // the drop-down's grouping is lost.
        if (!item->isSeparator() && !menu.actions().contains(item) &&
            !(linkedItem && menu.actions().contains(&linkedItem->Source())))
            menu.addAction(item);
    }
}

// Builds the drop-downs and the grid's menu, all owned by the window. They have to exist before
// CreateMenus, which copies their items into the menu bar.
void TMainActions::CreatePopups()
{
    // Builds a named menu from a list in which a null pointer stands for a separator. An action
    // that was not created yet would therefore show up as a line, not as an error.
    auto popup = [this](const char *name, std::initializer_list<QAction *> items) {
        auto *menu = new QMenu(&d->Window);
        menu->setObjectName(QLatin1String(name));
        for (QAction *item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
        return menu;
    };
    popPreview = popup("popPreview", {actPreviewAll, actPreviewFromHere, nullptr, actPreviewAndSetTiming,
                                      nullptr, actPreviewFullScreen});
    // The first items of the promote and demote drop-downs carry captions of their own.
    auto linked = [](QAction *source, const char *name, QMenu *menu) -> QAction * {
        // The menu is the parent and deletes the item. addAction only lists an item and does not
        // take ownership of it, so the parent has to be given here.
        return new TLinkedMenuItem(*source, name, menu);
    };
    // Created empty, because the linked item needs the menu as its parent before it can be added.
    popPromote = popup("popPromote", {});
    pmiPromote = linked(actPromote, "pmiPromote", popPromote);
    popPromote->addAction(pmiPromote);
    popPromote->addAction(actMoveFrame);
    popDemote = popup("popDemote", {});
    pmiDemote = linked(actDemote, "pmiDemote", popDemote);
    popDemote->addAction(pmiDemote);
    popDemote->addAction(actMoveFrame);
    // Sets the caption again at each opening, so it holds whatever text the item was given in
    // between. Until the first opening the item has the text copied from actPromote.
    connect(popPromote, &QMenu::aboutToShow, this,
            [this] { pmiPromote->setText(QStringLiteral("Promote Frame")); });
    connect(popDemote, &QMenu::aboutToShow, this,
            [this] { pmiDemote->setText(QStringLiteral("Demote Frame")); });
    popAddPhotos = popup("popAddPhotos", {actAddPhotos, actAcquire});
    popEditImage = popup("popEditImage", {actEditImage, actOpenInEditor});
    popSortSlideshow = popup("popSortSlideshow", {actSortSlideshow, actMoveVideosToStart});
    popFrameMore = popup("popFrameMore", {actViewFrame, nullptr, actRemoveText, actEditRevealEffect});
    popEmailSupport = popup("popEmailSupport", {actEmailSupport, actShowDebugFolder});
    popAddMap = popup("popAddMap", {actAddMap, actAddMapForFiles});
    // The grid's menu names its items after the frame; those items run the actions under their own
    // captions (set when the menu opens).
    PopFiles = popup("PopFiles", {});
    puiEditText = linked(actEditText, "puiEditText", PopFiles);
    puiAddMapForFiles = linked(actAddMapForFiles, "puiAddMapForFiles", PopFiles);
    // This item triggers actPromote, towards the start of the slideshow, and puiMoveUp triggers
    // actDemote, towards the end. Code that sets their captions has to go by the linked action,
    // not by the item's name.
    puiMoveDown = linked(actPromote, "puiMoveDown", PopFiles);
    puiMoveUp = linked(actDemote, "puiMoveUp", PopFiles);
    puiRemove = linked(actRemove, "puiRemove", PopFiles);
    puiFrameProperties = linked(actFrameProperties, "puiFrameProperties", PopFiles);
    puiChapter = linked(actChapter, "puiChapter", PopFiles);
    puiTitleFrame = linked(actTitleFrame, "puiTitleFrame", PopFiles);
    // The order here is the order in the menu. The null entries need the cast because a braced
    // list in a range-for must have a single element type, and a bare nullptr has another. Entries
    // that start with "act" are the shared actions, so hiding one of them here hides it in the
    // other menus too.
    for (QAction *item : {actSelectAll,
                          static_cast<QAction *>(nullptr),
                          puiEditText,
                          actRemoveText,
                          pitConvertToTitlePage,
                          puiAddMapForFiles,
                          static_cast<QAction *>(nullptr),
                          puiMoveDown,
                          puiMoveUp,
                          actMoveFrame,
                          puiRemove,
                          static_cast<QAction *>(nullptr),
                          puiFrameProperties,
                          actViewFrame,
                          static_cast<QAction *>(nullptr),
                          actCloneFrame,
                          puiChapter,
                          static_cast<QAction *>(nullptr),
                          actRotateLeft,
                          actRotateRight,
                          actEditImage,
                          actOpenInEditor,
                          static_cast<QAction *>(nullptr),
                          actConvertVideo,
                          static_cast<QAction *>(nullptr),
                          actAddPhotos,
                          puiTitleFrame}) {
        if (item)
            PopFiles->addAction(item);
        else
            PopFiles->addSeparator();
    }
    // Gets its name and owner here but no items.
    popSlideshow = popup("popSlideshow", {});
}

// Fills the bar from the finished actions and drop-downs. The bar owns the menus made by addMenu,
// while the actions stay the window's, so deleting the bar leaves the commands and their shortcuts
// working.
void TMainActions::CreateMenus(QMenuBar &bar)
{
    mnuFile = bar.addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(actNewProject);
    mnuFile->addAction(actOpenProject);
    mnuFile->addAction(actImport);
    mnuFile->addSeparator();
    mnuFile->addAction(actSaveProject);
    mnuFile->addAction(actSaveProjectAs);
    mnuFile->addSeparator();
    // A submenu with no entries at this point; the member is kept so that the list can be filled
    // in later.
    mnuRecentProjects = mnuFile->addMenu(QStringLiteral("Recent Projects"));
    mnuRecentProjects->setObjectName(QStringLiteral("mnuRecentProjects"));
    // When Close Project is hidden, this separator and the next one meet, and QMenu by default
    // draws such neighbours as one line.
    mnuFile->addSeparator();
    mnuFile->addAction(actCloseProject);
    mnuFile->addSeparator();
    mnuFile->addAction(actEmailSlideshow);
    mnuFile->addAction(actPrint);
    mnuFile->addSeparator();
    mnuFile->addAction(actOptions);
    mnuFile->addSeparator();
    mnuFile->addAction(actAboutVantelo);
    mnuFile->addSeparator();
    mnuFile->addAction(actClose);

    // Shortens the calls below. Without a drop-down it adds the action alone.
    auto add = [](QMenu *menu, QAction *action, QMenu *dropDown = nullptr) {
        AddCommandToMenu(*menu, action, dropDown);
    };
    mnuHome = bar.addMenu(QStringLiteral("&Home"));
    mnuHome->setObjectName(QStringLiteral("mnuHome"));
    mnuHome->addSection(QStringLiteral("Slideshow"));
    add(mnuHome, actSlideshowProperties);
    // Gives five entries in a row: Preview itself and the four actions of popPreview, without its
    // two separators.
    add(mnuHome, actPreviewSS, popPreview);
    add(mnuHome, actBurnDisk);
    add(mnuHome, actBurnMulti);
    add(mnuHome, actYouTube);
    add(mnuHome, actPDF);
    mnuHome->addSection(QStringLiteral("Add Frames"));
    // The header action is left out, since it only triggers actAddPhotos, which is the first item
    // of this drop-down. The map entries below are added in the same way.
    add(mnuHome, nullptr, popAddPhotos);
    add(mnuHome, actTitleFrame);
    add(mnuHome, nullptr, popAddMap);
    mnuHome->addSection(QStringLiteral("Frame"));
    add(mnuHome, actEditText);
    add(mnuHome, actPromote, popPromote);
    add(mnuHome, actDemote, popDemote);
    add(mnuHome, actRemove);
    add(mnuHome, actFrameProperties);
    add(mnuHome, actChapter);
    // The action lends only its text, read once, because a click on it does nothing. The items go
    // into a real submenu, and the separator of popFrameMore is dropped on the way.
    QMenu *other = mnuHome->addMenu(actFrameMore->text());
    other->setObjectName(QStringLiteral("mnuFrameMore"));
    add(other, nullptr, popFrameMore);
    mnuHome->addSection(QStringLiteral("Edit"));
    add(mnuHome, actPaste);
    add(mnuHome, actCut);
    add(mnuHome, actCopy);
    add(mnuHome, actUndo);
    // popEditImage starts with actEditImage itself, which is skipped as already listed, so only
    // Open in External Editor follows.
    add(mnuHome, actEditImage, popEditImage);
    add(mnuHome, actRotateLeft);
    add(mnuHome, actRotateRight);
    add(mnuHome, actAutoRotate);

    // Alt+T is Add Text's: the menu takes its second letter.
    mnuTools = bar.addMenu(QStringLiteral("T&ools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuTools->addSection(QStringLiteral("Slideshow Tools"));
    add(mnuTools, nullptr, popSortSlideshow);
    add(mnuTools, actRemoveBorders);
    add(mnuTools, actConvertVideo);
    add(mnuTools, actGotoFrame);
    add(mnuTools, actCheckProjectFiles);
    add(mnuTools, actTestDisk);
    mnuTools->addSection(QStringLiteral("Support"));
    add(mnuTools, actSupportPage);
    // The drop-down adds only Open Log Folder here, since Email Support has just been added as the
    // command.
    add(mnuTools, actEmailSupport, popEmailSupport);
    add(mnuTools, actCheckForUpdates);
    add(mnuTools, actMorvikWebSite);
    add(mnuTools, actQuickStartGuide);
    add(mnuTools, actFAQ);

    mnuView = bar.addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    for (QAction *view : {actViewSmallThumbnails, actViewThumbnails, actViewLargeThumbnails, actViewFilmStrip,
                          actViewFullDetails, actGridColumns})
        add(mnuView, view);
    mnuView->addSeparator();
    add(mnuView, actFullScreen);

    // Home has the letter H, so Help answers to Alt+L.
    mnuHelp = bar.addMenu(QStringLiteral("He&lp"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    // The guide and the questions page are in Tools as well. They are the same objects, so
    // enabling or hiding them acts on both menus.
    for (QAction *help : {actHelpTopics, actQuickStartGuide, actFAQ})
        add(mnuHelp, help);
    mnuHelp->addSeparator();
    for (QAction *support :
         {actSupportPage, actEmailSupport, actShowDebugFolder, actCheckForUpdates, actMorvikWebSite})
        add(mnuHelp, support);
    mnuHelp->addSeparator();
    add(mnuHelp, actAboutVantelo);
}

// Gives an action exactly one reaction to its trigger, replacing the one before. An empty function
// brings back the "not available" reply; a handler that does nothing on purpose has to be a real,
// empty lambda, as for actFrameMore.
void TMainActions::SetHandler(QAction *action, std::function<void()> handler)
{
    if (!action)
        return;
    // Without this the old handler would run along with the new one. On the first call the lookup
    // gives a default connection, and disconnecting that has no effect.
    disconnect(d->Handlers.value(action));
    if (handler) {
        // With this object as context, the handlers are cut off when it is destroyed, even if the
        // window's actions still exist then.
        d->Handlers.insert(action, connect(action, &QAction::triggered, this, std::move(handler)));
        d->Installed.insert(action, true);
        return;
    }
    // The caption is read when the action is triggered, so the message shows the present text. If
    // OnNotAvailable has been emptied, the trigger passes in silence.
    d->Handlers.insert(action, connect(action, &QAction::triggered, this, [this, action] {
                           if (OnNotAvailable)
                               OnNotAvailable(CaptionWithoutDots(action->text()));
                       }));
}

// Hides or shows an item, with a reach that depends on its kind. A linked item changes in its own
// menu only; a plain action changes wherever it is listed, and hiding it turns its shortcut off
// too. A null item is ignored.
void TMainActions::SetShownInMenu(QAction *item, bool shown)
{
    if (auto *linkedItem = dynamic_cast<TLinkedMenuItem *>(item))
        linkedItem->SetShownHere(shown);
    else if (item)
        item->setVisible(shown);
}

// True also for actions whose handler only forwards or does nothing, such as the header actions
// and actFrameMore. An unknown or null action gives false.
bool TMainActions::HasHandler(const QAction *action) const
{
    return d->Installed.value(action, false);
}

// The copy shares its data with the original until one of them is changed, so returning it by
// value is cheap, and changing it does not affect the list kept here.
QList<QAction *> TMainActions::All() const
{
    return d->Actions;
}

} // namespace vtl
