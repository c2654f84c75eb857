// Remembers a form's position, size, state and focused control between runs, in an INI file or in the
// registry store, and optionally keeps the form from being resized. It watches the form's show, close
// and destruction itself, so the form needs no code. A stored position is clamped into the screens
// that exist now.
#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vtl {

enum TPlacementOption
{
    fpState = 0x1,
    fpPosition = 0x2,
    fpActiveControl = 0x4
};
Q_DECLARE_FLAGS(TPlacementOptions, TPlacementOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPlacementOptions)

enum class TPlacementRegRoot
{
    prCurrentUser,
    prLocalMachine,
    prCurrentConfig,
    prClassesRoot,
    prUsers,
    prDynData
};

// Limits of the window's size and maximized position; 0 is no limit.
struct TWinMinMaxInfo
{
    int MaxPosLeft = 0;
    int MaxPosTop = 0;
    int MaxSizeHeight = 0;
    int MaxSizeWidth = 0;
    int MaxTrackHeight = 0;
    int MaxTrackWidth = 0;
    int MinTrackHeight = 0;
    int MinTrackWidth = 0;
    bool DefaultMinMaxInfo() const;
};

// The window rectangle moved (and shrunk when needed) so that it lies whole on the screen it overlaps
// most, or on the first screen when it overlaps none. Nothing changes without screens.
QRect ClampPlacementRect(const QRect &rect, const QList<QRect> &screens);
// The available areas of the screens that exist now, the primary one first.
QList<QRect> CurrentScreenAreas();
// A value name for one screen size: "NormPos(1920x1080)".
QString ScreenValueName(const QString &name, const QSize &screen);
// "%d,%d,%d,%d" and back; missing numbers take the defaults' numbers.
QString PlacementNumbersText(int a, int b, int c, int d);
QList<int> ParsePlacementNumbers(const QString &text, const QList<int> &defaults);
// An INI value that begins and ends with the same quote character gets an extra pair of double quotes,
// so that reading it back gives it whole.
QString QuoteIniValue(const QString &value);

class TPlacementStorage;

using TNotifyBeforeFormAction = std::function<void(QObject *Sender, bool &Allow)>;

class TQFormPlacement : public QObject
{
    Q_OBJECT

public:
    // The form is the owner; the placement hooks it at once.
    explicit TQFormPlacement(QWidget *form);
    ~TQFormPlacement() override;

    bool Active() const { return FActive; }
    void SetActive(bool v) { FActive = v; }
    // An INI file name, or the registry key path with UseRegistry. Empty: "Software\" + the application
    // name with the registry, else the program's name with ".INI" in the settings folder.
    QString IniFileName() const;
    void SetIniFileName(const QString &v) { FIniFileName = v; }
    // Empty: the form's class name.
    QString IniSection() const;
    void SetIniSection(const QString &v) { FIniSection = v; }
    const TWinMinMaxInfo &MinMaxInfo() const { return FMinMaxInfo; }
    void SetMinMaxInfo(const TWinMinMaxInfo &v);
    TPlacementOptions Options() const { return FOptions; }
    void SetOptions(TPlacementOptions v) { FOptions = v; }
    bool PreventResize() const { return FPreventResize; }
    void SetPreventResize(bool v);
    TPlacementRegRoot RegistryRoot() const { return FRegistryRoot; }
    void SetRegistryRoot(TPlacementRegRoot v) { FRegistryRoot = v; }
    bool UseRegistry() const { return FUseRegistry; }
    void SetUseRegistry(bool v) { FUseRegistry = v; }
    int Version() const { return FVersion; }
    void SetVersion(int v) { FVersion = v; }

    TNotifyBeforeFormAction OnBeforeSavePlacement;
    TNotifyBeforeFormAction OnBeforeRestorePlacement;

    // Does nothing while Active is set and no restore has run yet.
    void SaveFormPlacement();
    void RestoreFormPlacement();

    // Values in IniSection; the storage is opened for the one call.
    QString ReadString(const QString &ident, const QString &defaultValue);
    void WriteString(const QString &ident, const QString &value);
    int ReadInteger(const QString &ident, int defaultValue);
    void WriteInteger(const QString &ident, int value);

    bool Restored() const { return FRestored; }
    bool Saved() const { return FSaved; }

Q_SIGNALS:
    void OnSavePlacement();
    void OnRestorePlacement();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SaveOnClose();
    void SavePlacement();
    void RestorePlacement();
    void RestorePosition();
    void RestoreState();
    void ApplyLimits();
    std::unique_ptr<TPlacementStorage> OpenStorage(bool readOnly) const;
    QString DoReadString(const QString &section, const QString &ident, const QString &defaultValue);
    void DoWriteString(const QString &section, const QString &ident, const QString &value);
    template <typename Action> void Guarded(Action action);

    QPointer<QWidget> FForm;
    bool FActive = true;
    QString FIniFileName;
    QString FIniSection;
    TWinMinMaxInfo FMinMaxInfo;
    TPlacementOptions FOptions;
    bool FPreventResize = false;
    TPlacementRegRoot FRegistryRoot = TPlacementRegRoot::prCurrentUser;
    bool FUseRegistry = false;
    int FVersion = 0;
    bool FRestored = false;
    bool FSaved = false;
    bool FDestroying = false;
    bool FHadMaximize = false;
    TPlacementStorage *FStorage = nullptr;
    // The form's own size limits from before the placement first set any: a limit of 0 leaves them.
    struct TOwnLimits
    {
        QSize Minimum;
        QSize Maximum;
    };
    std::optional<TOwnLimits> FOwnLimits;
};

} // namespace vtl
