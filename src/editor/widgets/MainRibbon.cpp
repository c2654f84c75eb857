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

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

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

// A button that only carries its drop-down opens it; the others run their action.
bool OnlyOpensDropDown(const QAction &action)
{
    return action.objectName() == QStringLiteral("actFrameMore");
}

void SetLarge(QToolButton &button)
{
    button.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button.setIconSize(QSize(LargeGlyphSize, LargeGlyphSize));
    button.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// A button keeps its whole caption: a group too wide for the window collapses instead.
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
        SetLarge(*button);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(SmallGlyphSize, SmallGlyphSize));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    }
    if (item.DropDown) {
        button->setMenu(item.DropDown);
        button->setPopupMode(OnlyOpensDropDown(*action) ? QToolButton::InstantPopup
                                                        : QToolButton::MenuButtonPopup);
    }
    return button;
}

// A group as the ribbon shows it: whole, or collapsed into one large button.
struct TRibbonGroup
{
    QWidget *Whole = nullptr;
    QToolButton *Collapsed = nullptr;
};

// The large button a group collapses into: the group's caption, dropping down the group's commands
// (a command with a drop-down as a sub-menu that follows its action's state).
QToolButton *MakeCollapsedGroup(QWidget *page, const QWidget &group, const QString &caption,
                                std::initializer_list<TRibbonItem> items)
{
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("tbn") + group.objectName());
    button->setText(caption);
    button->setToolTip(caption);
    button->setAutoRaise(true);
    SetLarge(*button);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("pop") + group.objectName());
    for (const TRibbonItem &item : items) {
        QAction *action = item.Action;
        if (!action)
            continue;
        if (button->icon().isNull())
            button->setIcon(action->icon());
        if (!item.DropDown) {
            menu->addAction(action);
            continue;
        }
        QMenu *sub = menu->addMenu(action->text());
        sub->setObjectName(QStringLiteral("pop") + group.objectName() + action->objectName());
        TMainActions::AddCommandToMenu(*sub, OnlyOpensDropDown(*action) ? nullptr : action, item.DropDown);
        QAction *entry = sub->menuAction();
        auto follow = [entry, action] {
            entry->setText(action->text());
            entry->setIcon(action->icon());
            entry->setEnabled(action->isEnabled());
            entry->setVisible(action->isVisible());
        };
        follow();
        QObject::connect(action, &QAction::changed, entry, follow);
        QObject::connect(action, &QAction::visibleChanged, entry, follow);
        QObject::connect(action, &QAction::enabledChanged, entry, follow);
    }
    button->setMenu(menu);
    button->setVisible(false);
    return button;
}

// A group: its buttons in a row (stacked ones in columns of three) above its caption.
TRibbonGroup MakeGroup(QWidget *page, const QString &caption, std::initializer_list<TRibbonItem> items)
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
    return {group, MakeCollapsedGroup(page, *group, caption, items)};
}

QWidget *MakePage(QTabWidget &tabs, const char *name, const QString &caption)
{
    auto *page = new QWidget(&tabs);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(page);
    // The page is never narrower than its groups: they collapse instead of squeezing their buttons.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(6);
    tabs.addTab(page, caption);
    return page;
}

// The width a layout gives a visible widget (shown or not now).
int LaidOutWidth(const QWidget &widget)
{
    if (widget.minimumWidth() > 0)
        return widget.minimumWidth();
    const int least = widget.minimumSizeHint().width();
    const bool shrinks = (static_cast<int>(widget.sizePolicy().horizontalPolicy()) &
                          static_cast<int>(QSizePolicy::ShrinkFlag)) != 0;
    return std::max(shrinks ? least : std::max(least, widget.sizeHint().width()), 0);
}

// A ribbon page's groups in order: those that do not fit the page's room collapse, from the last one
// backwards, and come back whole when there is room again. On a page too narrow even for the collapsed
// groups, the last of them fold into one more button at the page's end that drops them down as sub-menus.
class TRibbonPage
{
public:
    TRibbonPage(QWidget *page, std::initializer_list<TRibbonGroup> groups)
        : FPage(page)
        , FGroups(groups)
    {
        auto *layout = static_cast<QHBoxLayout *>(page->layout());
        bool first = true;
        for (const TRibbonGroup &group : FGroups) {
            if (!first) {
                auto *line = new QFrame(page);
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Sunken);
                layout->addWidget(line);
                FLines.push_back(line);
            }
            first = false;
            layout->addWidget(group.Whole);
            layout->addWidget(group.Collapsed);
        }
        FMore = new QToolButton(page);
        FMore->setObjectName(QStringLiteral("tbn") + page->objectName() + QStringLiteral("More"));
        FMore->setText(QString(QChar(0x00BB)));
        FMore->setToolTip(QStringLiteral("More Commands"));
        FMore->setAutoRaise(true);
        FMore->setToolButtonStyle(Qt::ToolButtonTextOnly);
        FMore->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        FMore->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(FMore);
        menu->setObjectName(QStringLiteral("pop") + page->objectName() + QStringLiteral("More"));
        for (const TRibbonGroup &group : FGroups) {
            QMenu *groupMenu = group.Collapsed->menu();
            groupMenu->setTitle(group.Collapsed->text());
            groupMenu->setIcon(group.Collapsed->icon());
            menu->addMenu(groupMenu);
        }
        FMore->setMenu(menu);
        FMore->setVisible(false);
        layout->addWidget(FMore);
        layout->addStretch(1);
    }

    [[nodiscard]] QWidget *Page() const { return FPage; }
    // The widgets whose sizes the page's fit depends on: the page and its whole groups.
    [[nodiscard]] std::vector<QWidget *> Sized() const
    {
        std::vector<QWidget *> sized{FPage};
        for (const TRibbonGroup &group : FGroups)
            sized.push_back(group.Whole);
        return sized;
    }

    void Fit(int room)
    {
        const int count = static_cast<int>(FGroups.size());
        int collapsed = 0;
        while (collapsed < count && Width(collapsed, 0) > room)
            ++collapsed;
        int folded = 0;
        while (folded < count && Width(collapsed, folded) > room)
            ++folded;
        for (int i = 0; i < count; ++i) {
            const TRibbonGroup &group = FGroups[static_cast<size_t>(i)];
            const TGroupShape shape = Shape(i, collapsed, folded);
            Show(group.Whole, shape == TGroupShape::Whole);
            Show(group.Collapsed, shape == TGroupShape::Collapsed);
            group.Collapsed->menu()->menuAction()->setVisible(shape == TGroupShape::Folded);
            // The line before a group goes with it when it folds.
            if (i > 0)
                Show(FLines[static_cast<size_t>(i - 1)], shape != TGroupShape::Folded);
        }
        Show(FMore, folded > 0);
    }

private:
    enum class TGroupShape
    {
        Whole,
        Collapsed,
        Folded, // in the page's last button
    };

    QWidget *FPage;
    std::vector<TRibbonGroup> FGroups;
    std::vector<QFrame *> FLines;
    QToolButton *FMore = nullptr;

    static void Show(QWidget *widget, bool shown)
    {
        if (widget->isHidden() == shown)
            widget->setHidden(!shown);
    }

    [[nodiscard]] TGroupShape Shape(int group, int collapsed, int folded) const
    {
        const int count = static_cast<int>(FGroups.size());
        if (group >= count - folded)
            return TGroupShape::Folded;
        return group >= count - collapsed ? TGroupShape::Collapsed : TGroupShape::Whole;
    }

    // The page's width with its last groups collapsed and the last of those folded: each shown group or
    // button, the lines between them and the spacing between all of those.
    [[nodiscard]] int Width(int collapsed, int folded) const
    {
        const QLayout &layout = *FPage->layout();
        const QMargins margins = layout.contentsMargins();
        int width = margins.left() + margins.right();
        int items = 0;
        const int count = static_cast<int>(FGroups.size());
        for (int i = 0; i < count; ++i) {
            const TRibbonGroup &group = FGroups[static_cast<size_t>(i)];
            const TGroupShape shape = Shape(i, collapsed, folded);
            if (shape == TGroupShape::Folded)
                continue;
            width +=
                shape == TGroupShape::Collapsed ? LaidOutWidth(*group.Collapsed) : LaidOutWidth(*group.Whole);
            ++items;
            if (i > 0) {
                width += LaidOutWidth(*FLines[static_cast<size_t>(i - 1)]);
                ++items;
            }
        }
        if (folded > 0) {
            width += LaidOutWidth(*FMore);
            ++items;
        }
        return width + std::max(layout.spacing(), 0) * std::max(items - 1, 0);
    }
};

// Fits the ribbon's pages to the room of the ribbon's tabs whenever that room or a group's size changes.
class TRibbonFit : public QObject
{
public:
    explicit TRibbonFit(QTabWidget &tabs)
        : QObject(&tabs)
    {}
    void Add(std::unique_ptr<TRibbonPage> page)
    {
        for (QWidget *sized : page->Sized())
            sized->installEventFilter(this);
        if (QWidget *stack = page->Page()->parentWidget(); stack && stack != FStack) {
            FStack = stack;
            stack->installEventFilter(this);
        }
        FPages.push_back(std::move(page));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FStack && event->type() == QEvent::Resize) {
            for (const auto &page : FPages)
                Fit(*page);
        } else if (event->type() == QEvent::LayoutRequest) {
            for (const auto &page : FPages) {
                const std::vector<QWidget *> sized = page->Sized();
                if (std::find(sized.begin(), sized.end(), watched) != sized.end())
                    Fit(*page);
            }
        }
        return false;
    }

private:
    QWidget *FStack = nullptr;
    std::vector<std::unique_ptr<TRibbonPage>> FPages;

    void Fit(TRibbonPage &page)
    {
        if (FStack && FStack->width() > 0)
            page.Fit(FStack->contentsRect().width());
    }
};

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
    // last groups collapse.
    tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tabs->setMinimumWidth(1);
    bar->addWidget(tabs);
    window.addToolBar(Qt::TopToolBarArea, bar);

    auto *fit = new TRibbonFit(*tabs);
    auto addGroups = [fit](QWidget *page, std::initializer_list<TRibbonGroup> groups) {
        fit->Add(std::make_unique<TRibbonPage>(page, groups));
    };
    using K = TRibbonButton;
    QWidget *home = MakePage(*tabs, "tabHome", QStringLiteral("Home"));
    addGroups(home, {MakeGroup(home, QStringLiteral("Slideshow"),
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
    addGroups(tools, {MakeGroup(tools, QStringLiteral("Slideshow Tools"),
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
    addGroups(view, {MakeGroup(view, QStringLiteral("View"),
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
