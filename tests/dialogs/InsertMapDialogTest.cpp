// The map dialog against a tile server on 127.0.0.1: tiles fetched and cached, a country of the
// shipped list, pins (also on the equator), and OK twice saving "Map.jpg" and "Map 2.jpg" at the DVD
// frame size.
#include "dialogs/InsertMapDialog.h"
#include "DialogTestSupport.h"
#include "SettingsScope.h"
#include "editor/MailAndHelp.h"
#include "editor/SessionFolders.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "utility/FileRoutine.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/StaticText.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

using namespace vtl;
using namespace vtl::test;

namespace {

// Serves every request with a 256 x 256 green PNG and records the paths and User-Agents.
class TileServer
{
public:
    // The tile is encoded to PNG once, so each answer sends the same bytes. Listening without
    // naming a port lets the system pick a free one, which Address() reads back.
    TileServer()
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0, 200, 0));
        QBuffer buffer(&FTile);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = FServer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces. They are joined per socket, and
                    // nothing is answered until the blank line that ends the HTTP headers has
                    // come.
                    FRequest[socket] += socket->readAll();
                    const QByteArray request = FRequest[socket];
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The request line reads like "GET /4/3/7.png HTTP/1.1", so the second word is
                    // the path, here "/4/3/7.png".
                    Paths << QString::fromLatin1(request.split(' ').value(1));
                    // Header names are case-insensitive in HTTP, hence the lower-case comparison.
                    // The value is cut from the original line after the 11 characters of
                    // "user-agent:", so it keeps its own case.
                    for (const QByteArray &line : request.split('\n'))
                        if (line.toLower().startsWith("user-agent:"))
                            Agents << QString::fromLatin1(line.mid(11).trimmed());
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: "
                                  "close\r\nContent-Length: " +
                                  QByteArray::number(FTile.size()) + "\r\n\r\n" + FTile);
                    // The socket closes after the written bytes have gone out, which matches the
                    // "Connection: close" in the answer: one request per connection.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Address() const
    {
        // Only %1 is replaced, by the port. The {z}, {x} and {y} stay in the text for the map to
        // fill in for each tile.
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(FServer.serverPort());
    }
    QStringList Paths;
    QStringList Agents;

private:
    QTcpServer FServer;
    QByteArray FTile;
    QHash<QTcpSocket *, QByteArray> FRequest;
};

// Gives each test its own temporary folder, tile server and request, and puts the global settings
// the dialog reads into a known state. The dialog works from these globals as well as from the
// request, so SetUp must run before a dialog is built.
class InsertMapDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TileServer server;
    TInsertMapRequest request;
    QString path(const QString &name) const { return dir.filePath(name); }
    void SetUp() override
    {
        SetMapLoopbackHttpAllowed(true);
        TSessionFolders::SetProgramFolder(VTL_SHIPPED_DATA);
        // Choosing a "Design for:" entry writes this global setting, so each test has to start
        // again from DVD.
        AppSettings().OptimizeOutputForFormat = TOutputFormat::DVD;
        // The old value must be read before the next line overwrites it; TearDown puts it back.
        FTVFormat = AppSettings().BurnDefaults.TVFormat;
        AppSettings().BurnDefaults.TVFormat = 1; // PAL
        AppSettings().DefaultMapCountry = "Mexico";
        QDir().mkpath(path("work"));
        request.TileAddress = server.Address();
        request.CacheFolder = path("cache");
        // The space is the separator before the number, which turns a second "Map.jpg" into "Map
        // 2.jpg". The lambda holds the fixture's pointer, so the request is usable only while the
        // fixture lives.
        request.UniqueWorkName = [this](const QString &name) {
            return GetUniqueFileName(path("work/") + name, QStringLiteral(" "));
        };
    }
    void TearDown() override
    {
        SetMapLoopbackHttpAllowed(false);
        TSessionFolders::SetProgramFolder(QString());
        // Undoes the German default locale that the coordinates test sets, which would otherwise
        // reach the tests after it.
        QLocale::setDefault(QLocale::c());
        AppSettings().BurnDefaults.TVFormat = FTVFormat;
    }
    decltype(AppSettings().BurnDefaults.TVFormat) FTVFormat{};
    // The map drawn once and its tiles waited for.
    static void WaitForTiles(TdlgInsertMap &dialog)
    {
        (void)dialog.MapPicture();
        // Tiles arrive through the event loop, so the wait has to keep it running; a plain sleep
        // would leave the map busy.
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.Map().Busy(); }, ConditionWaitMs));
    }
};

TEST_F(InsertMapDialogTest, OnlyHttpsUnlessLoopbackIsAllowed)
{
    const std::pair<const char *, bool> cases[] = {{"https://tile.openstreetmap.org/1/0/0.png", true},
                                                   {"http://tile.openstreetmap.org/1/0/0.png", false},
                                                   {"http://127.0.0.1:8080/1/0/0.png", true},
                                                   {"ftp://127.0.0.1/1/0/0.png", false},
                                                   {"file:///etc/passwd", false}};
    for (const auto &[address, allowed] : cases)
        EXPECT_EQ(IsAllowedTileAddress(QUrl(address)), allowed) << address;
    // With the switch off, the loopback address accepted in the table above is refused too.
    SetMapLoopbackHttpAllowed(false);
    EXPECT_FALSE(IsAllowedTileAddress(QUrl("http://127.0.0.1:8080/1/0/0.png")));
    EXPECT_TRUE(DecodeTile("not a picture").isNull());
    // This is a well-formed PNG, so a null result shows that its dimensions are refused, not that
    // its bytes failed to decode.
    QImage huge(2048, 16, QImage::Format_RGB32);
    huge.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    huge.save(&buffer, "PNG");
    EXPECT_TRUE(DecodeTile(png).isNull());
}

TEST_F(InsertMapDialogTest, CoordinatesReadByFlagInTheCLocale)
{
    // German writes decimals with a comma. Parsing "51.5" or formatting -1.5 by the default locale
    // would go wrong here, so the checks below pass only if the code ignores it.
    QLocale::setDefault(QLocale(QLocale::German));
    // Latitude 0 is a real place on the equator, so success has to be told by the Valid flag and
    // not by a non-zero coordinate.
    const TMapPlace equator = ParseMapCoordinates("0.0/37.9");
    EXPECT_TRUE(equator.Valid);
    EXPECT_EQ(equator.Latitude, 0.0);
    EXPECT_TRUE(ParseMapCoordinates("51.5,-0.1").Valid);
    EXPECT_FALSE(ParseMapCoordinates("north/west").Valid);
    // Both parts are numbers, but a latitude of 95 lies beyond the pole at 90.
    EXPECT_FALSE(ParseMapCoordinates("95/10").Valid);
    EXPECT_EQ(FormatMapPlace(-1.5, 2.25), "-1.500000/2.250000");
    const QList<TMapCountry> countries = ReadMapCountries(QString(VTL_SHIPPED_DATA) + "/Countries.qdl");
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    ASSERT_GT(countries.size(), 20);
    for (const TMapCountry &c : countries)
        EXPECT_TRUE(c.Place.Valid) << c.Name.toStdString();
}

TEST_F(InsertMapDialogTest, CentresOnACountryDrawsAPinOnTheEquatorAndSavesTwice)
{
    QStringList saved;
    QSize shown;
    // Both runs use the same request and work folder. The file saved by the first run is what
    // makes the second one take the name "Map 2.jpg".
    for (int run = 0; run < 2; ++run) {
        // The handler is set up before CreateMapImage is called, because that call does not return
        // until the dialog has been closed, here by the click on OK.
        WhenModal<TdlgInsertMap>([run, &shown](TdlgInsertMap &dialog) {
            shown = dialog.MapSize();
            // The country of "DefaultMapCountry" after the list's short pause.
            EXPECT_EQ(dialog.cmbGoto->currentText(), "Mexico");
            // The latitude stays 0 until the country is applied, so a non-zero value marks the
            // move. Centring the map earlier would be overridden by it.
            EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Map().Latitude() != 0; }, ConditionWaitMs));
            EXPECT_NEAR(dialog.Map().Latitude(), 23.6, 1e-9);
            EXPECT_NEAR(dialog.Map().Longitude(), -102.6, 1e-9);
            EXPECT_FALSE(dialog.btnUndoPin->isEnabled());
            if (run == 0) {
                dialog.CenterMap(0, 20);
                dialog.AddPin(0, 20);
                EXPECT_TRUE(dialog.btnUndoPin->isEnabled());
                dialog.AddPin(0, 20); // the same place twice keeps one pin
                EXPECT_EQ(dialog.Pins(), QStringList{"0.000000/20.000000"});
            }
            WaitForTiles(dialog);
            dialog.btnOK->click();
        });
        saved << CreateMapImage(nullptr, request);
    }
    EXPECT_EQ(saved, (QStringList{path("work/Map.jpg"), path("work/Map 2.jpg")}));
    const QImage first(saved[0]);
    // The PAL DVD frame, or half of it on a screen too small for the window to hold that.
    ASSERT_EQ(first.size(), shown);
    EXPECT_TRUE(shown == QSize(720, 576) || shown == QSize(360, 288)) << shown.width();
    // The tiles came from the server, named the program, and the pin stands on the equator at the
    // centre: its head 47 pixels above its tip.
    EXPECT_GT(qGreen(first.pixel(10, 10)), 150);
    // In a 720 x 576 picture the pin's tip is at (360, 288), so the head is looked for at (360,
    // 241).
    const QPoint centre(shown.width() / 2, shown.height() / 2);
    const QRgb head = first.pixel(centre.x(), centre.y() - 47);
    EXPECT_GT(qRed(head), 150);
    EXPECT_LT(qGreen(head), 100);
    EXPECT_FALSE(server.Paths.isEmpty());
    EXPECT_TRUE(server.Agents.first().contains("Vantelo"));
    EXPECT_TRUE(QDir(path("cache")).exists());
    // The same pixel shows plain green tile here, so its red value is low; pins do not carry over
    // from one dialog to the next.
    EXPECT_LT(qRed(QImage(saved[1]).pixel(centre.x(), centre.y() - 47)), 100); // no pin in the second map
}

// Whatever output format the map is designed for, the window fits the screen's work area.
TEST_F(InsertMapDialogTest, TheWindowFitsTheWorkAreaForEveryDesignFormat)
{
    const QRect area = GetWorkArea();
    ASSERT_TRUE(area.isValid());
    TdlgInsertMap dialog(request);
    EXPECT_TRUE(area.contains(dialog.geometry())) << dialog.lnkAspectRatio->Caption().toStdString();
    for (QAction *item : dialog.popAspectRatio->actions()) {
        if (item->isSeparator())
            continue;
        // Triggering the action chooses the format without opening the menu, and the window takes
        // its new size before the next check.
        item->trigger();
        EXPECT_TRUE(area.contains(dialog.geometry())) << dialog.lnkAspectRatio->Caption().toStdString();
    }
}

TEST_F(InsertMapDialogTest, ScrollButtonsDesignMenuAndHelp)
{
    TdlgInsertMap dialog(request);
    dialog.CenterMap(10, 20);
    const double latitude = dialog.Map().Latitude(), longitude = dialog.Map().Longitude();
    dialog.btnScrollRight->click();
    EXPECT_GT(dialog.Map().Longitude(), longitude);
    EXPECT_NEAR(dialog.Map().Latitude(), latitude, 1e-9);
    // One click scrolls by 64 pixels. In a view 720 wide, the longitude that stood at x = 360 now
    // stands at 296.
    EXPECT_NEAR(dialog.Map().LongitudeToX(longitude), dialog.Map().ViewSize().width() / 2.0 - 64, 1e-6);
    dialog.btnScrollLeft->click();
    EXPECT_NEAR(dialog.Map().Longitude(), longitude, 1e-9);
    dialog.btnScrollUp->click();
    EXPECT_GT(dialog.Map().Latitude(), latitude);
    dialog.btnScrollDown->click();
    EXPECT_NEAR(dialog.Map().Latitude(), latitude, 1e-6);

    // "Design for:" chooses the output format the map is made for.
    EXPECT_EQ(dialog.lnkAspectRatio->Caption(), "Design for: DVD");
    // A click on the link opens the format menu under it (moved up as far as the screen's bottom asks).
    QTest::mouseClick(dialog.lnkAspectRatio, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dialog.popAspectRatio->isVisible(); }));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge: a
    // 1080-row area starting at 0 has bottom() 1079 and its edge at 1080.
    const int screenBottom = dialog.popAspectRatio->screen()->availableGeometry().bottom() + 1;
    // With the link's lower edge at 900, a menu 300 high and the screen's edge at 1080, the menu
    // opens at 780 instead of 900.
    EXPECT_EQ(dialog.popAspectRatio->geometry().top(),
              std::min(dialog.lnkAspectRatio->mapToGlobal(QPoint(0, dialog.lnkAspectRatio->height())).y(),
                       screenBottom - dialog.popAspectRatio->height()));
    dialog.popAspectRatio->hide();
    QAction *svcd = nullptr;
    // The entry is found by the format number stored in its data, so the test does not depend on
    // the menu's order or wording.
    for (QAction *item : dialog.popAspectRatio->actions())
        if (item->data().toInt() == 1)
            svcd = item;
    ASSERT_NE(svcd, nullptr);
    svcd->trigger();
    EXPECT_EQ(AppSettings().OptimizeOutputForFormat, TOutputFormat::SVCD);
    EXPECT_EQ(dialog.lnkAspectRatio->Caption(), "Design for: SVCD");
    EXPECT_EQ(dialog.MapPicture().size(), dialog.MapSize());
    QSize svcdSize;
    GetOutputFormatFrameSize(TOutputFormat::SVCD, true, svcdSize);
    EXPECT_EQ(dialog.DesignSize(), svcdSize);
    // If both formats had the same frame size, the check above would pass even when the choice had
    // no effect.
    EXPECT_NE(svcdSize, QSize(720, 576));

    // Stands in for the desktop, so that Help records the address it would open and no browser
    // starts.
    struct TOpener : TDesktopLauncher
    {
        bool OpenUrl(const QUrl &url) override
        {
            Opened << url;
            return true;
        }
        bool HasWebBrowser() override { return true; }
        QList<QUrl> Opened;
    } opener;
    SetDesktopLauncher(&opener);
    dialog.btnHelp->click();
    // The opener is a local object behind a global pointer. It is taken out before the ASSERT
    // below, which may leave the function early and would leave the pointer dangling.
    SetDesktopLauncher(nullptr);
    ASSERT_EQ(opener.Opened.size(), 1);
    EXPECT_TRUE(opener.Opened[0].toLocalFile().endsWith("/Help/index.htm"));
}

// The map shows at exactly the size it is saved at, centred in the window and not stretched: the
// view's pixels are the saved picture's, pin and all.
TEST_F(InsertMapDialogTest, TheViewShowsTheSavedMapAtItsOwnSize)
{
    TdlgInsertMap dialog(request);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *view = dialog.findChild<QWidget *>(QStringLiteral("ievMap"));
    ASSERT_NE(view, nullptr);
    for (const TOutputFormat format : {TOutputFormat::VCD, TOutputFormat::DVD, TOutputFormat::Screen}) {
        SCOPED_TRACE(int(format));
        // Separators are not checkable. Without that test their missing data would read as 0 and
        // could be mistaken for a format with that number.
        for (QAction *item : dialog.popAspectRatio->actions())
            if (item->isCheckable() && item->data().toInt() == int(format))
                item->trigger();
        ASSERT_EQ(AppSettings().OptimizeOutputForFormat, format);
        const QSize design = dialog.DesignSize();
        const QSize map = dialog.MapSize();
        // The map is made at the full design size, or at half of it in each direction when the
        // full size does not fit.
        EXPECT_TRUE(map == design || map == QSize(design.width() / 2, design.height() / 2));
        dialog.CenterMap(0, 20);
        dialog.AddPin(0, 20);
        WaitForTiles(dialog);
        // The layout may resize the view after the format has changed, so the size is polled
        // rather than read once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == map; }, ConditionWaitMs))
            << view->width() << "x" << view->height();
        const QRect place(view->mapTo(&dialog, QPoint(0, 0)), view->size());
        EXPECT_TRUE(dialog.rect().contains(place));
        // One pixel of difference is allowed because an odd remainder cannot be halved: a 720-wide
        // map in an 801-wide window leaves 81 pixels to share.
        EXPECT_LE(std::abs(place.center().x() - dialog.rect().center().x()), 1);
        // Both pictures are brought to one pixel format, so that the comparison below is about the
        // pixels and not about how they are stored.
        const QImage seen = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(seen, dialog.MapPicture().convertToFormat(QImage::Format_RGB32));
        dialog.ClearPins();
    }
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : QObject(widget)
    {
        // The counter is a child of the widget it watches, so it is deleted together with it and
        // the caller keeps no ownership.
        widget->installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // Returning false passes the event on; true would swallow it and the widget would never
        // paint.
        return false;
    }
};

// "Zoom In" and "Zoom Out" draw the map anew at the new level: its tiles are asked for and the view
// paints, without any other event to force it.
TEST_F(InsertMapDialogTest, ZoomInAndOutRedrawTheMapAtTheNewLevel)
{
    TdlgInsertMap dialog(request);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The map opens at zoom 4. Its tiles must have been asked for and have arrived before counting
    // starts, or their late paints would be taken for the redraw of a zoom step.
    ASSERT_TRUE(WaitFor([&] { return !server.Paths.filter(QRegularExpression("^/4/")).isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return !dialog.Map().Busy(); }));
    auto *view = dialog.findChild<QWidget *>(QStringLiteral("ievMap"));
    ASSERT_NE(view, nullptr);
    auto *painted = new PaintCounter(view);
    // Starting from 4, the clicks lead to 5, then 6, then back to 5.
    const struct
    {
        QPushButton *Button;
        int Zoom;
    } steps[] = {{dialog.btnZoomIn, 5}, {dialog.btnZoomIn, 6}, {dialog.btnZoomOut, 5}};
    for (const auto &step : steps) {
        painted->Count = 0;
        step.Button->click();
        EXPECT_EQ(dialog.Map().Zoom(), step.Zoom);
        ASSERT_TRUE(WaitFor([&] { return painted->Count > 0; })) << "no redraw at zoom " << step.Zoom;
        // The pattern is tied to the start of the path, where the zoom stands, so "/6/5/3.png"
        // does not count as zoom 5.
        const QRegularExpression level(QStringLiteral("^/%1/").arg(step.Zoom));
        EXPECT_TRUE(WaitFor([&] { return !server.Paths.filter(level).isEmpty(); }))
            << "no tile asked for at zoom " << step.Zoom;
    }
}

TEST_F(InsertMapDialogTest, TilesThatCannotBeFetchedAreSaid)
{
    // A server that is not there.
    QTcpServer closed;
    // Listening and closing again yields a port number that was free a moment ago, so connections
    // to it are refused at once. The port has to be read before close(), after which serverPort()
    // returns 0.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    request.TileAddress = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port);
    TdlgInsertMap dialog(request);
    dialog.show();
    (void)dialog.MapPicture();
    EXPECT_TRUE(
        QTest::qWaitFor([&dialog] { return dialog.lblMapMessage->isVisibleTo(&dialog); }, ConditionWaitMs));
    // The message names the host, so the user can tell which server failed.
    EXPECT_TRUE(dialog.lblMapMessage->text().startsWith("Map pictures could not be fetched from 127.0.0.1"))
        << dialog.lblMapMessage->text().toStdString();
}

// Runs without the fixture, so its loopback address and its request play no part here.
TEST(MapProviderTest, EachChoiceHasItsTileSource)
{
    const QString standard = QStringLiteral("https://tile.example.org/{z}/{x}/{y}.png");
    QSet<QString> addresses;
    for (int provider = 0; provider <= 8; ++provider) {
        const QString address = MapProviderTileAddress(provider, standard);
        EXPECT_TRUE(IsAllowedTileAddress(QUrl(address.arg(0)))) << provider;
        EXPECT_TRUE(address.contains("{z}") && address.contains("{x}") && address.contains("{y}"))
            << provider;
        addresses << address;
    }
    EXPECT_EQ(MapProviderTileAddress(0, standard), standard);
    EXPECT_EQ(MapProviderTileAddress(6, standard), standard) << "a discontinued service";
    // A number outside the known choices, as a settings file might hold, falls back to the
    // standard server.
    EXPECT_EQ(MapProviderTileAddress(99, standard), standard);
    // Nine choices give seven addresses: 6 shares the standard one with 0, and one more choice
    // repeats an address.
    EXPECT_EQ(addresses.size(), 7);

    // The dialog fetches from the provider chosen in the options.
    const TSettingsScope settings;
    AppSettings().AdvancedOptions.SlippyMapProvider = 8;
    // The request is left empty, so the tile source comes from the settings; the fixture's own
    // request names an address instead.
    TdlgInsertMap dialog(TInsertMapRequest{});
    EXPECT_EQ(dialog.Map().TileAddress(), MapProviderTileAddress(8, AppSettings().MapTileServer));
}

TEST_F(InsertMapDialogTest, CancelSavesNothing)
{
    WhenModal<TdlgInsertMap>([](TdlgInsertMap &dialog) { dialog.btnCancel->click(); });
    // An empty path is how the caller learns that the dialog was cancelled.
    EXPECT_TRUE(CreateMapImage(nullptr, request).isEmpty());
    EXPECT_TRUE(QDir(path("work")).isEmpty());
}

} // namespace

// At zoom 1 the world repeats east and west in the view: a double click left of the middle, across
// the date line, puts a pin where it was clicked, on the screen and in the saved map, with a
// longitude within -180..180.
TEST_F(InsertMapDialogTest, APinAddedAcrossTheDateLineIsDrawnAndSaved)
{
    // These carry the handler's findings out, because the dialog no longer exists when the saved
    // file is examined.
    QPoint clicked;
    QSize shown;
    QString caption;
    QStringList pins;
    WhenModal<TdlgInsertMap>([&](TdlgInsertMap &dialog) {
        // The move to the default country has to come first; arriving later, it would shift the
        // map under the click.
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Map().Latitude() != 0; }, ConditionWaitMs));
        for (int i = 0; i < 3; ++i)
            dialog.btnZoomOut->click();
        // Three clicks down from zoom 4. With 256-pixel tiles the whole world is then 512 pixels
        // wide, less than a 720-pixel view, so parts of it show twice.
        ASSERT_EQ(dialog.Map().Zoom(), 1);
        auto *view = dialog.findChild<QWidget *>(QStringLiteral("ievMap"));
        ASSERT_NE(view, nullptr);
        shown = dialog.MapSize();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == shown; }, ConditionWaitMs));
        // 20 pixels west of the date line that lies left of the middle.
        const double dateLine = dialog.Map().LongitudeToX(-180);
        ASSERT_GT(dateLine, 60);
        clicked = QPoint(int(dateLine) - 20, shown.height() / 2 + 40);
        QTest::mouseDClick(view, Qt::LeftButton, {}, clicked);
        caption = dialog.windowTitle();
        pins = dialog.Pins();
        WaitForTiles(dialog);
        const QImage seen = view->grab().toImage();
        const QRgb head = seen.pixel(clicked.x(), clicked.y() - 47);
        EXPECT_GT(qRed(head), 150);
        EXPECT_LT(qGreen(head), 100);
        dialog.btnOK->click();
    });
    const QString saved = CreateMapImage(nullptr, request);
    ASSERT_EQ(saved, path("work/Map.jpg"));
    ASSERT_EQ(pins.size(), 1);
    const TMapPlace pin = ParseMapCoordinates(pins.first());
    EXPECT_TRUE(pin.Valid);
    // Twenty pixels west of the date line is about 14 degrees, which gives a longitude near 165.
    // Without wrapping it would come out near -195, outside the valid range.
    EXPECT_GT(pin.Longitude, 100); // east Asia, shown west of the Pacific's other side
    EXPECT_LT(pin.Longitude, 180);
    EXPECT_TRUE(caption.contains(QStringLiteral("Long: %1").arg(pin.Longitude, 0, 'f', 2)))
        << caption.toStdString();
    const QImage map(saved);
    ASSERT_EQ(map.size(), shown);
    // The view and the saved map have the same size, so the clicked point needs no conversion to
    // find the pin's head in the file.
    const QRgb head = map.pixel(clicked.x(), clicked.y() - 47);
    EXPECT_GT(qRed(head), 150);
    EXPECT_LT(qGreen(head), 100);
}
