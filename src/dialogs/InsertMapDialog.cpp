/*
 * Lets the user frame a map, put pins on it and save it as a JPEG for a page. TdlgInsertMap owns
 * the TSlippyMap, which holds centre, zoom and view size, and the pins, kept as text in FPins.
 * TMapView turns mouse input into changes of both, and draws through the same MapPicture that
 * SaveMapImage writes, so screen and file show the same map. Each method that changes the map or
 * the pins then asks the view to repaint. SetDesignFormat keeps widget, map and window sizes in
 * step, and CreateMapImage runs the whole dialog and gives back the file name.
 */
#include "dialogs/InsertMapDialog.h"

#include "editor/MailAndHelp.h"
#include "editor/SessionFolders.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "output/widgets/CropRatioMenu.h"
#include "platform/Dialogs.h"
#include "platform/TextEncoding.h"
#include "utility/FileRoutine.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/FlowLayout.h"
#include "utility/widgets/ListRoutine.h"
#include "utility/widgets/MessageBoxes.h"
#include "utility/widgets/StaticText.h"

#include <QBuffer>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace vtl {

// The map on screen, at exactly the size it is saved at: drag to move, double click to add a pin.
class TMapView : public QWidget
{
public:
    explicit TMapView(TdlgInsertMap &dialog)
        : QWidget(&dialog)
        , FDialog(dialog)
    {
        setObjectName(QStringLiteral("ievMap"));
        setCursor(Qt::OpenHandCursor);
    }

    // A widget position as a position of the design-size map.
    [[nodiscard]] QPointF ToMap(const QPointF &position) const
    {
        // Widget pixels are scaled to the map's view: x = 100 in a widget 360 wide, over a view
        // 720 wide, is map x = 200. With equal sizes the position is unchanged. The lower limit of
        // 1 avoids dividing by zero.
        const QSize map = FDialog.Map().ViewSize();
        return {position.x() * map.width() / std::max(1, width()),
                position.y() * map.height() / std::max(1, height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The picture is rendered anew at each paint, pins included, so nothing has to be kept in
        // step with the map between paints.
        p.drawImage(QPoint(0, 0), FDialog.MapPicture());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The starting point and the starting centre belong together: mouseMoveEvent works out
        // each new centre from this pair.
        FDragStart = ToMap(event->position());
        FStartLatitude = FDialog.Map().Latitude();
        FStartLongitude = FDialog.Map().Longitude();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        TSlippyMap &map = FDialog.Map();
        // The conversions below depend on the map's current centre, while the move is measured
        // from the press. Going back to the starting centre first keeps earlier steps of the same
        // drag from being added again.
        map.SetCenter(FStartLatitude, FStartLongitude);
        const QPointF delta = ToMap(event->position()) - FDragStart;
        // In a view 720 wide, a drag of 100 to the right makes the point at x = 260 the new centre
        // instead of the one at 360, so the map slides right with the mouse.
        const QSize size = map.ViewSize();
        // The map follows the mouse: the new centre lies the other way of the move.
        map.SetCenter(map.YToLatitude(size.height() / 2.0 - delta.y()),
                      map.XToLongitude(size.width() / 2.0 - delta.x()));
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QPointF at = ToMap(event->position());
        FDialog.AddPin(FDialog.Map().YToLatitude(at.y()), FDialog.Map().XToLongitude(at.x()));
    }

private:
    TdlgInsertMap &FDialog;
    QPointF FDragStart;
    double FStartLatitude = 0;
    double FStartLongitude = 0;
};

namespace {

QString MapCaption(double latitude, double longitude)
{
    // Rounded to two decimals for display only: 48.8566 and 2.3522 read as "Lat: 48.86, Long:
    // 2.35". The pins and the centre are set from the unrounded numbers.
    return QStringLiteral("Insert Map (Lat: %1, Long: %2)")
        .arg(latitude, 0, 'f', 2)
        .arg(longitude, 0, 'f', 2);
}

QString DefaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vantelo/MapTiles");
}

} // namespace

TdlgInsertMap::TdlgInsertMap(const TInsertMapRequest &request, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgInsertMap"));
    setWindowTitle(QStringLiteral("Insert Map"));
    // An address or cache folder given in the request wins; an empty one falls back to the
    // provider in the settings or to the default folder.
    FMap = new TSlippyMap(request.TileAddress.isEmpty()
                              ? MapProviderTileAddress(AppSettings().AdvancedOptions.SlippyMapProvider,
                                                       AppSettings().MapTileServer)
                              : request.TileAddress,
                          request.CacheFolder.isEmpty() ? DefaultCacheFolder() : request.CacheFolder, this);
    FMap->SetZoom(4);
    connect(FMap, &TSlippyMap::WorkStarted, this, [this] { setCursor(Qt::BusyCursor); });
    connect(FMap, &TSlippyMap::WorkFinished, this, [this] { unsetCursor(); });

    auto *layout = new QVBoxLayout(this);
    // The toolbar's buttons wrap into more rows in a window narrower than all of them.
    auto *toolbarPanel = new QWidget(this);
    auto *toolbar = new TFlowLayout(toolbarPanel);
    toolbar->setContentsMargins(0, 0, 0, 0);
    const auto button = [this, toolbar](const QString &text) {
        auto *b = new QPushButton(text, this);
        // Push buttons in a dialog become automatic defaults, so Enter would press the toolbar
        // button that has the focus. Switching this off leaves Enter to OK.
        b->setAutoDefault(false);
        toolbar->addWidget(b);
        return b;
    };
    btnZoomIn = button(QStringLiteral("Zoom In"));
    btnZoomOut = button(QStringLiteral("Zoom Out"));
    btnAddPin = button(QStringLiteral("Add Pin"));
    btnUndoPin = button(QStringLiteral("Undo Pin"));
    btnClearAll = button(QStringLiteral("Clear All"));
    btnScrollUp = button(QStringLiteral("Up"));
    btnScrollLeft = button(QStringLiteral("Left"));
    btnScrollRight = button(QStringLiteral("Right"));
    btnScrollDown = button(QStringLiteral("Down"));
    for (QPushButton *b : {btnScrollUp, btnScrollLeft, btnScrollRight, btnScrollDown})
        b->setToolTip(QStringLiteral("Move the map"));
    // "Go to:" and its list stay together at the right end.
    auto *goTo = new QWidget(toolbarPanel);
    auto *goToRow = new QHBoxLayout(goTo);
    goToRow->setContentsMargins(0, 0, 0, 0);
    goToRow->addWidget(new QLabel(QStringLiteral("Go to:"), goTo));
    cmbGoto = new QComboBox(goTo);
    goToRow->addWidget(cmbGoto);
    toolbar->addWidget(goTo);
    toolbar->setAlignment(goTo, Qt::AlignRight);
    layout->addWidget(toolbarPanel);
    ievMap = new TMapView(*this);
    // The map keeps its size, centred in the room the window gives it.
    layout->addWidget(ievMap, 1, Qt::AlignCenter);
    lblMapMessage = new QLabel(this);
    lblMapMessage->setObjectName(QStringLiteral("lblMapMessage"));
    lblMapMessage->setWordWrap(true);
    lblMapMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    lblMapMessage->hide();
    layout->addWidget(lblMapMessage);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Hint: Double-click to add pin"), this), 1);
    lnkAspectRatio = new TQStaticText(this);
    lnkAspectRatio->setObjectName(QStringLiteral("lnkAspectRatio"));
    lnkAspectRatio->setCursor(Qt::PointingHandCursor);
    popAspectRatio = new QMenu(this);
    QAction *noneItem = popAspectRatio->addAction(QStringLiteral("None"));
    QAction *separator = popAspectRatio->addSeparator();
    AddCropRatioMenuItems(popAspectRatio, separator, noneItem, [this](QAction *item) {
        // The format goes into the application settings at once, so it stays chosen even if the
        // dialog is then cancelled.
        AppSettings().OptimizeOutputForFormat = CropRatioItemFormat(item);
        item->setChecked(true);
        SetDesignFormat(AppSettings().OptimizeOutputForFormat);
    });
    connect(lnkAspectRatio, &TQStaticText::OnClick, this, [this] {
        // The menu opens at the lower left corner of the caption, in screen coordinates as popup
        // expects.
        popAspectRatio->popup(lnkAspectRatio->mapToGlobal(QPoint(0, lnkAspectRatio->height())));
    });
    bottom->addWidget(lnkAspectRatio);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setAutoDefault(false);
    btnOK->setDefault(true);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);
    layout->addLayout(bottom);

    connect(btnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("index.htm"), MessageBoxHost()); });
    connect(btnScrollUp, &QPushButton::clicked, this, [this] { ScrollMap(0, -64); });
    connect(btnScrollLeft, &QPushButton::clicked, this, [this] { ScrollMap(-64, 0); });
    connect(btnScrollRight, &QPushButton::clicked, this, [this] { ScrollMap(64, 0); });
    connect(btnScrollDown, &QPushButton::clicked, this, [this] { ScrollMap(0, 64); });
    // The message stays up until the map next reports changed tiles, which hides it again.
    connect(FMap, &TSlippyMap::TileFailed, this, [this](const QString &reason) {
        lblMapMessage->setText(
            QStringLiteral("Map pictures could not be fetched from %1 (%2). Check the internet connection, "
                           "or choose another \"Map Provider\" in the advanced options.")
                .arg(QUrl(FMap->TileAddress()).host(), reason));
        lblMapMessage->show();
    });
    connect(FMap, &TSlippyMap::TilesChanged, lblMapMessage, &QWidget::hide);

    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { ZoomMap(FMap->Zoom() + 1); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] {
        // Zoom 0 is the lowest level. The button is greyed there too, and this test holds the
        // limit by itself.
        if (FMap->Zoom() > 0)
            ZoomMap(FMap->Zoom() - 1);
    });
    connect(btnAddPin, &QPushButton::clicked, this, [this] { AddPin(FMap->Latitude(), FMap->Longitude()); });
    connect(btnUndoPin, &QPushButton::clicked, this, &TdlgInsertMap::UndoPin);
    connect(btnClearAll, &QPushButton::clicked, this, [this] {
        // A single pin is cleared without a question; from two pins on the user is asked first.
        if (FPins.size() >= 2 &&
            MessageDlg(QStringLiteral("Are you sure you want to clear all your push-ins?"),
                       TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        ClearPins();
    });
    // Tiles come in after the view has been drawn, so their arrival has to trigger another paint.
    connect(FMap, &TSlippyMap::TilesChanged, ievMap, qOverload<>(&QWidget::update));
    tmrSetCountry.setSingleShot(true);
    // The wait starts over at each change, so stepping quickly through the countries with the
    // keyboard moves the map once, to the last one.
    tmrSetCountry.setInterval(250);
    connect(&tmrSetCountry, &QTimer::timeout, this, &TdlgInsertMap::tmrSetCountryTimer);
    connect(cmbGoto, &QComboBox::currentIndexChanged, this, [this] { tmrSetCountry.start(); });

    const QString countries = request.CountriesFile.isEmpty()
                                  ? TSessionFolders::GetProgramFolder() + QStringLiteral("Countries.qdl")
                                  : request.CountriesFile;
    FCountries = ReadMapCountries(countries);
    {
        // Filling the list selects its first entry, which would start the country timer. Signals
        // stay blocked until the starting selection is made.
        const QSignalBlocker block(cmbGoto);
        for (const TMapCountry &country : FCountries)
            cmbGoto->addItem(country.Name);
        cmbGoto->setCurrentIndex(-1);
        // Pins from the request take the place of the remembered country. The list then stays
        // without a selection, which is how showEvent knows to go to the first pin.
        if (!request.Pins.isEmpty())
            FPins = request.Pins;
        else
            SelectComboText(*cmbGoto, AppSettings().DefaultMapCountry, -1);
    }
    // Sized once the "Go to:" list holds its countries: the toolbar's width depends on them.
    SetDesignFormat(AppSettings().OptimizeOutputForFormat);
}

TdlgInsertMap::~TdlgInsertMap() = default;

QSize TdlgInsertMap::DesignSize() const
{
    QSize size;
    // A map designed for the screen takes the size of the primary screen; other formats take their
    // own frame size, in PAL or NTSC as the burn defaults say.
    if (AppSettings().OptimizeOutputForFormat == TOutputFormat::Screen) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        size = screen ? screen->size() : QSize(1024, 768);
    } else {
        GetOutputFormatFrameSize(FormatOrDVD(AppSettings().OptimizeOutputForFormat), BurnDefaultsArePAL(),
                                 size);
    }
    // An empty or invalid size would leave nothing to render, so 720 by 576 takes its place.
    return size.isValid() && !size.isEmpty() ? size : QSize(720, 576);
}

// Called at the end of the constructor and for each format picked from the menu. The map size is
// settled first, because the window's size hints are built from the fixed size of the view.
void TdlgInsertMap::SetDesignFormat(TOutputFormat format)
{
    lnkAspectRatio->SetCaption(QStringLiteral("Design for: ") +
                               GetOutputFormatName(format, QStringLiteral("None")));
    // The view shows the map at the size it is saved at; a map that leaves the window no room on the
    // screen is made at half the design size.
    FMapSize = DesignSize();
    ievMap->setFixedSize(FMapSize);
    const QRect area = GetWorkArea();
    if (area.isValid()) {
        // Before the window is first shown its frame is not known: a title bar's height stands for it.
        const QSize frame = isVisible() ? frameGeometry().size() - geometry().size()
                                        : QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
        // The least room the whole layout needs, frame included, decides whether the full size
        // fits.
        const QSize needed = layout()->totalMinimumSize() + frame;
        if (needed.width() > area.width() || needed.height() > area.height()) {
            // Halved once, in both directions: a 1920 by 1080 design on a work area of 1366 by 728
            // is shown and saved at 960 by 540.
            FMapSize = QSize(FMapSize.width() / 2, FMapSize.height() / 2);
            ievMap->setFixedSize(FMapSize);
        }
    }
    // Must equal the fixed size of the widget, or the picture would not fill it exactly and the
    // saved map would differ from the one on screen.
    FMap->SetViewSize(FMapSize);
    // The window holds the map and its controls; at least the width the toolbar with its "Go to:" list
    // takes on a 96 dpi screen, scaled to this one, and then three quarters of that high.
    layout()->activate();
    QSize size = sizeHint().expandedTo(minimumSizeHint());
    const int least = ScaleToScreenDPI(520);
    // At 96 dpi a hint of 400 by 300 becomes 520 by 390, while a hint of 400 by 500 becomes 520 by
    // 500.
    if (size.width() < least)
        size = QSize(least, std::max(size.height(), least * 3 / 4));
    resize(size);
    // On a small screen the window shrinks into the work area, centred there; the toolbar then wraps,
    // and the window takes the height that needs.
    FitFormToWorkArea(*this);
    // Asked after the window has its final width, since the number of toolbar rows depends on it.
    // Growing can push the window past the work area, hence the second fit.
    const int wrapped = layout()->totalHeightForWidth(width());
    if (wrapped > height()) {
        resize(width(), wrapped);
        FitFormToWorkArea(*this);
    }
    ievMap->update();
}

void TdlgInsertMap::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A window made narrower wraps the toolbar into more rows: it keeps the height they need.
    const int wrapped = layout()->totalHeightForWidth(width());
    // This resize brings another resize event. It ends there, because the width is the same and
    // the height is now enough.
    if (wrapped > height())
        resize(width(), wrapped);
}

// Moves the centre by a distance in map pixels; positive values go right and down. In a view 576
// high, Up passes -64, and the point at y = 224 becomes the new centre instead of the one at 288.
void TdlgInsertMap::ScrollMap(int dx, int dy)
{
    const QSize size = FMap->ViewSize();
    // Both coordinates are worked out from the old centre before SetCenter changes it.
    FMap->SetCenter(FMap->YToLatitude(size.height() / 2.0 + dy), FMap->XToLongitude(size.width() / 2.0 + dx));
    ievMap->update();
}

void TdlgInsertMap::ZoomMap(int zoom)
{
    FMap->SetZoom(zoom);
    // The level may have reached or left 0, which decides whether Zoom Out is enabled.
    UpdateToolbarItems();
    // The view draws the map anew at the new level, fetching the tiles it lacks.
    ievMap->update();
}

void TdlgInsertMap::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A selected country decides the first view by way of the timer, just as if the user had
    // picked it. Without one, the first pin is centred, and with neither the map stays where it
    // is.
    if (cmbGoto->currentIndex() < 0 && !FPins.isEmpty())
        (void)GoToCoordinates(FPins.first());
    else if (cmbGoto->currentIndex() >= 0)
        tmrSetCountry.start();
    UpdateToolbarItems();
    SafeSetFocus(ievMap);
}

void TdlgInsertMap::tmrSetCountryTimer()
{
    tmrSetCountry.stop();
    const QString name = cmbGoto->currentText();
    // With no country selected there is nothing to go to, and the remembered country must not be
    // overwritten with an empty name.
    if (name.isEmpty())
        return;
    // Saved as soon as the map is told to move, so the country is offered next time even after
    // Cancel.
    AppSettings().DefaultMapCountry = name;
    for (const TMapCountry &country : FCountries)
        if (country.Name == name && country.Place.Valid)
            CenterMap(country.Place.Latitude, country.Place.Longitude);
}

bool TdlgInsertMap::GoToCoordinates(const QString &text)
{
    const TMapPlace place = ParseMapCoordinates(text);
    // Text that does not parse leaves both the centre and the title as they were.
    if (!place.Valid)
        return false;
    CenterMap(place.Latitude, place.Longitude);
    return true;
}

void TdlgInsertMap::CenterMap(double latitude, double longitude)
{
    // The title gives the last place that was centred on or pinned; dragging and scrolling move
    // the map without changing it.
    setWindowTitle(MapCaption(latitude, longitude));
    FMap->SetCenter(latitude, longitude);
    ievMap->update();
}

void TdlgInsertMap::AddPin(double latitude, double longitude)
{
    setWindowTitle(MapCaption(latitude, longitude));
    const QString pin = FormatMapPlace(latitude, longitude);
    // Pins are compared as formatted text, so two places that are written alike count as one and
    // the second adds nothing.
    if (!FPins.contains(pin))
        FPins << pin;
    ievMap->update();
    UpdateToolbarItems();
}

void TdlgInsertMap::UndoPin()
{
    // Pins are kept in the order they were added, so the newest goes first. Pins that came with
    // the request can be undone in the same way.
    if (!FPins.isEmpty())
        FPins.removeLast();
    setWindowTitle(QStringLiteral("Insert Map"));
    ievMap->update();
    UpdateToolbarItems();
}

void TdlgInsertMap::ClearPins()
{
    FPins.clear();
    setWindowTitle(QStringLiteral("Insert Map"));
    ievMap->update();
    UpdateToolbarItems();
}

// Has to follow each change of the pins or the zoom level, as the buttons do not watch either of
// them.
void TdlgInsertMap::UpdateToolbarItems()
{
    btnUndoPin->setEnabled(!FPins.isEmpty());
    btnClearAll->setEnabled(!FPins.isEmpty());
    btnZoomOut->setEnabled(FMap->Zoom() > 0);
}

QList<TMapPlace> TdlgInsertMap::PinPlaces() const
{
    // The pins are parsed back from their text at each call, which leaves FPins as the one place
    // where they are stored.
    QList<TMapPlace> places;
    for (const QString &pin : FPins)
        places << ParseMapCoordinates(pin);
    return places;
}

QImage TdlgInsertMap::MapPicture()
{
    return FMap->Render(PinPlaces());
}

bool TdlgInsertMap::SaveMapImage(const QString &fileName)
{
    const QImage picture = MapPicture();
    // The JPEG is built in memory first, so a picture that cannot be encoded does not touch the
    // file.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(AppSettings().JPEGSaveQuality);
    // The file is written only if the encoding worked, and a failure of either step gives the same
    // message.
    const bool ok = writer.write(picture) && SaveFileAtomic(fileName, data);
    if (!ok)
        MessageDlg(QStringLiteral("The map could not be saved as %1.").arg(fileName), TMsgDlgType::mtError,
                   mbOK);
    return ok;
}

// The result is the path of the saved picture. It is empty when the dialog is cancelled, when no
// work name is available or when saving fails, so callers have one case to test.
QString CreateMapImage(QWidget *owner, const TInsertMapRequest &request)
{
    TdlgInsertMap dialog(request, owner);
    if (dialog.exec() != mrOk)
        return {};
    // The name is asked for after OK, so a cancelled dialog does not request one. A request
    // without the naming function ends with an empty name, and nothing is saved.
    const QString name =
        request.UniqueWorkName ? request.UniqueWorkName(QStringLiteral("Map.jpg")) : QString();
    if (name.isEmpty() || !dialog.SaveMapImage(name))
        return {};
    return name;
}

} // namespace vtl
