// The "Insert Map" dialog: a street map the user drags, zooms and centres on a country, with
// push-pins; OK saves the map as shown with its pins as a JPEG picture at the design format's frame
// size.
#pragma once

#include "editor/SlippyMap.h"
#include "utility/StoredCodes.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace vtl {

class TMapView;
class TQStaticText;

struct TInsertMapRequest
{
    QStringList Pins;      // "latitude/longitude" texts; none: the dialog opens on "DefaultMapCountry"
    QString CountriesFile; // empty: "Countries.qdl" in the program folder
    QString TileAddress;   // empty: the setting "MapTileServer"
    QString CacheFolder;   // empty: the user's cache folder
    // The free name for "Map.jpg" in the work folder.
    std::function<QString(const QString &name)> UniqueWorkName;
};

class TdlgInsertMap : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgInsertMap(const TInsertMapRequest &request, QWidget *owner = nullptr);
    ~TdlgInsertMap() override;

    TSlippyMap &Map() { return *FMap; }
    [[nodiscard]] QStringList Pins() const { return FPins; }
    // The frame size of "OptimizeOutputForFormat".
    [[nodiscard]] QSize DesignSize() const;
    // The size the map shows at and is saved at: the design size, or half of it when the window would
    // not fit the screen with it.
    [[nodiscard]] QSize MapSize() const { return FMapSize; }
    void AddPin(double latitude, double longitude);
    void UndoPin();
    void ClearPins();
    void CenterMap(double latitude, double longitude);
    // Centres on a "latitude/longitude" text; false (map unchanged) when it does not read.
    bool GoToCoordinates(const QString &text);
    // The map as shown, with its pins, at the design size.
    [[nodiscard]] QImage MapPicture();
    // Saves the picture; false (and a message) when it could not be written.
    [[nodiscard]] bool SaveMapImage(const QString &fileName);
    void UpdateToolbarItems();
    // Sets the zoom level (limited by the map) and redraws ("Zoom In" and "Zoom Out").
    void ZoomMap(int zoom);
    // Moves the centre by the picture pixels given (64 for each scroll button).
    void ScrollMap(int dx, int dy);
    // The design size and "Design for:" of an output format (-1 none, 0 to 4).
    void SetDesignFormat(TOutputFormat format);

    QComboBox *cmbGoto = nullptr;
    TMapView *ievMap = nullptr;
    QPushButton *btnZoomIn = nullptr;
    QPushButton *btnZoomOut = nullptr;
    QPushButton *btnAddPin = nullptr;
    QPushButton *btnUndoPin = nullptr;
    QPushButton *btnClearAll = nullptr;
    QPushButton *btnScrollUp = nullptr;
    QPushButton *btnScrollLeft = nullptr;
    QPushButton *btnScrollRight = nullptr;
    QPushButton *btnScrollDown = nullptr;
    // "Design for: " and the format's name; its menu chooses "OptimizeOutputForFormat".
    TQStaticText *lnkAspectRatio = nullptr;
    QMenu *popAspectRatio = nullptr;
    // Says when map tiles could not be fetched.
    QLabel *lblMapMessage = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer tmrSetCountry;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tmrSetCountryTimer();
    [[nodiscard]] QList<TMapPlace> PinPlaces() const;

    TSlippyMap *FMap = nullptr;
    QStringList FPins;
    QList<TMapCountry> FCountries;
    QSize FMapSize;
};

// Shows the dialog; on OK the saved file's name ("" when cancelled or when saving failed).
[[nodiscard]] QString CreateMapImage(QWidget *owner, const TInsertMapRequest &request);

} // namespace vtl
