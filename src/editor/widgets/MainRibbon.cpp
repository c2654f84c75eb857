// The ribbon of the main window: its pages, groups and buttons, and the quick access bar.
#include "editor/widgets/MainActions.h"

#include "utility/AviResource.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace vtl {

namespace {

// The glyphs of the ribbon's buttons are resource pictures from this number on.
constexpr int FirstToolbarGlyph = 1200;
constexpr int LargeGlyphSize = 32;
constexpr int SmallGlyphSize = 16;

// How a button stands in its group.
enum class TRibbonButton
{
    Large,   // a tall button, its glyph above its caption
    Stacked, // a small button in a column of up to three, its glyph beside its caption
};

struct TRibbonItem
{
    QAction *Action;
    TRibbonButton Kind;
    QMenu *DropDown = nullptr;
};

// A button keeps its whole caption: a ribbon too wide for the window is cut off at its right end.
QToolButton *MakeButton(QWidget *parent, const TRibbonItem &item)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("tbn") + item.Action->objectName());
    button->setDefaultAction(item.Action);
    button->setAutoRaise(true);
    // A hidden action leaves no button (a tool button follows its action's enabled state, not this).
    QAction *action = item.Action;
    if (!action->isVisible())
        button->setVisible(false);
    QObject::connect(action, &QAction::visibleChanged, button,
                     [button, action] { button->setVisible(action->isVisible()); });
    if (item.Kind == TRibbonButton::Large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(LargeGlyphSize, LargeGlyphSize));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(SmallGlyphSize, SmallGlyphSize));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    }
    if (item.DropDown) {
        button->setMenu(item.DropDown);
        // A button that only carries its drop-down opens it; the others run their action.
        button->setPopupMode(item.Action->objectName() == QStringLiteral("actFrameMore")
                                 ? QToolButton::InstantPopup
                                 : QToolButton::MenuButtonPopup);
    }
    return button;
}

// A group: its buttons in a row (stacked ones in columns of three) above its caption.
QWidget *MakeGroup(QWidget *page, const QString &caption, std::initializer_list<TRibbonItem> items)
{
    auto *group = new QWidget(page);
    group->setObjectName(QStringLiteral("grp") + QString(caption).remove(u' '));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    layout->addLayout(row, 1);
    QVBoxLayout *column = nullptr;
    int inColumn = 0;
    for (const TRibbonItem &item : items) {
        if (!item.Action)
            continue;
        QToolButton *button = MakeButton(group, item);
        if (item.Kind == TRibbonButton::Large) {
            row->addWidget(button);
            column = nullptr;
            continue;
        }
        if (!column || inColumn == 3) {
            column = new QVBoxLayout;
            column->setSpacing(0);
            row->addLayout(column);
            inColumn = 0;
        }
        column->addWidget(button);
        ++inColumn;
    }
    if (column)
        column->addStretch(1);
    auto *label = new QLabel(caption, group);
    label->setObjectName(group->objectName() + QStringLiteral("Caption"));
    label->setAlignment(Qt::AlignHCenter);
    label->setEnabled(false);
    layout->addWidget(label);
    return group;
}

QWidget *MakePage(QTabWidget &tabs, const char *name, const QString &caption)
{
    auto *page = new QWidget(&tabs);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(page);
    // The page is never narrower than its groups: the tab cuts it off instead of squeezing its buttons.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(6);
    tabs.addTab(page, caption);
    return page;
}

void AddGroups(QWidget *page, std::initializer_list<QWidget *> groups)
{
    auto *layout = static_cast<QHBoxLayout *>(page->layout());
    bool first = true;
    for (QWidget *group : groups) {
        if (!first) {
            auto *line = new QFrame(page);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        }
        first = false;
        layout->addWidget(group);
    }
    layout->addStretch(1);
}

// Keeps the ribbon shown and hidden with the menu bar (full screen and hide-all mode hide the menu bar).
class TFollowMenuBar : public QObject
{
public:
    TFollowMenuBar(QMenuBar *bar, QWidget *ribbon)
        : QObject(bar)
        , FBar(bar)
        , FRibbon(ribbon)
    {
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FBar && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            FRibbon->setHidden(FBar->isHidden());
        return false;
    }

private:
    QMenuBar *FBar;
    QWidget *FRibbon;
};

} // namespace

void TMainActions::CreateRibbon(QMainWindow &window)
{
    // The glyphs, shared by the ribbon, the menus and the pop-up menus.
    const std::pair<QAction *, int> glyphs[] = {
        {actSlideshowProperties, 0},
        {actPreviewSS, 1},
        {actBurnDisk, 2},
        {actBurnMulti, 3},
        {actYouTube, 4},
        {actPDF, 5},
        {actAddPhotosHeader, 6},
        {actAddPhotos, 6},
        {actTitleFrame, 7},
        {actAddMapHeader, 8},
        {actAddMap, 8},
        {actEditText, 9},
        {actPromote, 10},
        {actDemote, 11},
        {actRemove, 12},
        {actFrameProperties, 13},
        {actChapter, 14},
        {actFrameMore, 15},
        {actPaste, 16},
        {actCut, 17},
        {actCopy, 18},
        {actUndo, 19},
        {actEditImage, 20},
        {actRotateLeft, 21},
        {actRotateRight, 22},
        {actAutoRotate, 23},
        {actSortSlideshowHeader, 24},
        {actRemoveBorders, 25},
        {actConvertVideo, 26},
        {actGotoFrame, 27},
        {actCheckProjectFiles, 28},
        {actTestDisk, 29},
        {actSupportPage, 30},
        {actEmailSupport, 31},
        {actCheckForUpdates, 32},
        {actMorvikWebSite, 33},
        {actQuickStartGuide, 34},
        {actFAQ, 35},
        {actViewSmallThumbnails, 36},
        {actViewThumbnails, 37},
        {actViewLargeThumbnails, 38},
        {actViewFilmStrip, 39},
        {actViewFullDetails, 40},
        {actGridColumns, 41},
        {actOptions, 42},
        {actHelpTopics, 43},
    };
    for (const auto &[action, index] : glyphs) {
        QImage glyph;
        if (action && LoadResDLLBitmap(glyph, FirstToolbarGlyph + index, true))
            action->setIcon(QIcon(QPixmap::fromImage(glyph)));
    }

    auto *bar = new QToolBar(QStringLiteral("Ribbon"), &window);
    bar->setObjectName(QStringLiteral("tbrRibbon"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setEnabled(false);
    auto *tabs = new QTabWidget(bar);
    tabs->setObjectName(QStringLiteral("tabRibbon"));
    tabs->setDocumentMode(true);
    // The ribbon fills the window's width but never makes the window wider: on a narrow window its
    // last groups are cut off.
    tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tabs->setMinimumWidth(1);
    bar->addWidget(tabs);
    window.addToolBar(Qt::TopToolBarArea, bar);

    using K = TRibbonButton;
    QWidget *home = MakePage(*tabs, "tabHome", QStringLiteral("Home"));
    AddGroups(home, {MakeGroup(home, QStringLiteral("Slideshow"),
                               {{actSlideshowProperties, K::Large},
                                {actPreviewSS, K::Large, popPreview},
                                {actBurnDisk, K::Large},
                                {actBurnMulti, K::Stacked},
                                {actYouTube, K::Stacked},
                                {actPDF, K::Stacked}}),
                     MakeGroup(home, QStringLiteral("Add Frames"),
                               {{actAddPhotosHeader, K::Large, popAddPhotos},
                                {actTitleFrame, K::Large},
                                {actAddMapHeader, K::Large, popAddMap}}),
                     MakeGroup(home, QStringLiteral("Frame"),
                               {{actEditText, K::Large},
                                {actPromote, K::Large, popPromote},
                                {actDemote, K::Large, popDemote},
                                {actRemove, K::Large},
                                {actFrameProperties, K::Stacked},
                                {actChapter, K::Stacked},
                                {actFrameMore, K::Stacked, popFrameMore}}),
                     MakeGroup(home, QStringLiteral("Edit"),
                               {{actPaste, K::Large},
                                {actCut, K::Stacked},
                                {actCopy, K::Stacked},
                                {actUndo, K::Stacked},
                                {actEditImage, K::Large, popEditImage},
                                {actRotateLeft, K::Stacked},
                                {actRotateRight, K::Stacked},
                                {actAutoRotate, K::Stacked}})});
    QWidget *tools = MakePage(*tabs, "tabTools", QStringLiteral("Tools"));
    AddGroups(tools, {MakeGroup(tools, QStringLiteral("Slideshow Tools"),
                                {{actSortSlideshowHeader, K::Large, popSortSlideshow},
                                 {actRemoveBorders, K::Large},
                                 {actConvertVideo, K::Large},
                                 {actGotoFrame, K::Large},
                                 {actCheckProjectFiles, K::Large},
                                 {actTestDisk, K::Large}}),
                      MakeGroup(tools, QStringLiteral("Support"),
                                {{actSupportPage, K::Large},
                                 {actEmailSupport, K::Large, popEmailSupport},
                                 {actCheckForUpdates, K::Large},
                                 {actMorvikWebSite, K::Stacked},
                                 {actQuickStartGuide, K::Stacked},
                                 {actFAQ, K::Stacked}})});
    QWidget *view = MakePage(*tabs, "tabView", QStringLiteral("View"));
    AddGroups(view, {MakeGroup(view, QStringLiteral("View"),
                               {{actViewSmallThumbnails, K::Large},
                                {actViewThumbnails, K::Large},
                                {actViewLargeThumbnails, K::Large},
                                {actViewFilmStrip, K::Large},
                                {actViewFullDetails, K::Large},
                                {actGridColumns, K::Large}})});

    // The quick access bar and the help button in the tabs' corner.
    auto *quick = new QToolBar(QStringLiteral("Quick Access"), tabs);
    quick->setObjectName(QStringLiteral("tbrQuickAccess"));
    quick->setIconSize(QSize(SmallGlyphSize, SmallGlyphSize));
    quick->setToolButtonStyle(Qt::ToolButtonIconOnly);
    quick->addAction(actOptions);
    quick->addAction(actHelpTopics);
    tabs->setCornerWidget(quick, Qt::TopRightCorner);

    if (QMenuBar *menus = window.menuBar()) {
        new TFollowMenuBar(menus, bar);
        bar->setHidden(menus->isHidden());
    }
}

} // namespace vtl
