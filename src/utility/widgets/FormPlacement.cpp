/*
 * Ties the stored placement to the form's own events: a show that the program starts runs
 * RestoreFormPlacement, while an accepted close, or the hiding of a dialog, runs
 * SaveFormPlacement. Both open a storage and lend its pointer to FStorage, so that the nested
 * ReadString and WriteString calls share that storage instead of opening their own. FRestored
 * holds back saving until a restore has run, and FSaved keeps the hide that follows a close from
 * saving again. Size limits are separate: ApplyLimits builds them from the form's own limits,
 * captured once, and runs after each setter that affects them and at the end of a restore.
 */
#include "utility/widgets/FormPlacement.h"

#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace vtl {

namespace {

// The ShowCmd values a save writes. RestoreState compares with the same numbers as literals, so
// the two places must change together.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// Rounded to a whole number because RestorePosition compares it for equality with the stored
// integer. Without a screen it is 96.
int CurrentPixelsPerInch(const QWidget *form)
{
    const QScreen *screen = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(Round(screen->logicalDotsPerInch())) : 96;
}

// Takes the full geometry, not the available area, so that the value names built from it stay the
// same when a task bar moves or changes size.
QSize CurrentScreenSize(const QWidget *form)
{
    const QScreen *screen = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// The return after the switch serves a value outside the enumeration and falls back to the current
// user's root.
HKEY RootKeyOf(TPlacementRegRoot root)
{
    switch (root) {
    case TPlacementRegRoot::prCurrentUser:
        return HKEY_CURRENT_USER;
    case TPlacementRegRoot::prLocalMachine:
        return HKEY_LOCAL_MACHINE;
    case TPlacementRegRoot::prCurrentConfig:
        return HKEY_CURRENT_CONFIG;
    case TPlacementRegRoot::prClassesRoot:
        return HKEY_CLASSES_ROOT;
    case TPlacementRegRoot::prUsers:
        return HKEY_USERS;
    case TPlacementRegRoot::prDynData:
        return HKEY_DYN_DATA;
    }
    return HKEY_CURRENT_USER;
}

} // namespace

// The open storage of one save, restore or single read or write.
class TPlacementStorage
{
public:
    // Virtual because OpenStorage hands the stores out as pointers to this base, and they are
    // deleted through it.
    virtual ~TPlacementStorage() = default;
    virtual QString Read(const QString &section, const QString &ident, const QString &def) = 0;
    virtual void Write(const QString &section, const QString &ident, const QString &value) = 0;
    // Makes the writes lasting.
    virtual void Commit() {}
};

namespace {

// The registry store: a key below the root, one subkey per section; the writes of one save are one batch.
class TRegistryStorage : public TPlacementStorage
{
public:
    TRegistryStorage(const QString &key, TPlacementRegRoot root, bool readOnly)
        : FIni(root == TPlacementRegRoot::prCurrentUser ? key : QString(),
               readOnly ? KEY_READ : KEY_ALL_ACCESS)
    {
        // A reading store has no batch, which is why Commit tests for null.
        if (!readOnly)
            FBatch = std::make_unique<TRegistryBatch>();
        // FIni was given the path at construction only for the current user's root. For another
        // root the root must be switched first and the key opened below it afterwards; the key may
        // be created only when writing.
        if (root != TPlacementRegRoot::prCurrentUser) {
            FIni.SetRootKey(RootKeyOf(root));
            (void)FIni.OpenKey(QStringLiteral("\\") + key, !readOnly);
        }
    }

    QString Read(const QString &section, const QString &ident, const QString &def) override
    {
        return FIni.ReadString(section, ident, def);
    }

    void Write(const QString &section, const QString &ident, const QString &value) override
    {
        FIni.WriteString(section, ident, value);
    }

    void Commit() override
    {
        if (FBatch)
            FBatch->Commit();
    }

private:
    // Declared before FIni, so it is destroyed after it: FIni is gone before the batch ends.
    std::unique_ptr<TRegistryBatch> FBatch;
    TRegIniFile FIni;
};

// Keeps the empty Commit of the base, since each write is passed to the INI file object as it
// comes.
class TIniStorage : public TPlacementStorage
{
public:
    explicit TIniStorage(const QString &fileName)
        : FIni(fileName)
    {}

    QString Read(const QString &section, const QString &ident, const QString &def) override
    {
        return FIni.ReadString(section, ident, def);
    }

    void Write(const QString &section, const QString &ident, const QString &value) override
    {
        FIni.WriteString(section, ident, QuoteIniValue(value));
    }

private:
    TIniFile FIni;
};

} // namespace

// True while all eight fields are 0, which ApplyLimits takes as nothing to set.
bool TWinMinMaxInfo::DefaultMinMaxInfo() const
{
    return MaxPosLeft == 0 && MaxPosTop == 0 && MaxSizeHeight == 0 && MaxSizeWidth == 0 &&
           MaxTrackHeight == 0 && MaxTrackWidth == 0 && MinTrackHeight == 0 && MinTrackWidth == 0;
}

QRect ClampPlacementRect(const QRect &rect, const QList<QRect> &screens)
{
    if (screens.isEmpty() || rect.isEmpty())
        return rect;
    QRect area = screens.first();
    qint64 best = 0;
    // Looks for the largest shared area. The strict comparison lets the earlier screen win a tie,
    // and with no overlap at all the first screen stays chosen.
    for (const QRect &screen : screens) {
        const QRect common = screen.intersected(rect);
        // Widened to 64 bits before multiplying, so a large area cannot overflow an int.
        const qint64 size = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (size > best) {
            best = size;
            area = screen;
        }
    }
    // Shrinking comes first: once the size fits the area, pulling one edge in can no longer push
    // the opposite edge out.
    QRect result(rect.topLeft(),
                 QSize(std::min(rect.width(), area.width()), std::min(rect.height(), area.height())));
    // QRect's right and bottom are inclusive. On a 1920x1080 screen at 0,0, a 400 wide rectangle
    // at x 1800 has its right at 2199, beyond 1919, and so moves to x 1520.
    if (result.right() > area.right())
        result.moveRight(area.right());
    if (result.bottom() > area.bottom())
        result.moveBottom(area.bottom());
    if (result.left() < area.left())
        result.moveLeft(area.left());
    if (result.top() < area.top())
        result.moveTop(area.top());
    return result;
}

QList<QRect> CurrentScreenAreas()
{
    QList<QRect> areas;
    // The primary screen must lead the list, because ClampPlacementRect falls back to the first
    // entry.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas += primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas += screen->availableGeometry();
    return areas;
}

QString ScreenValueName(const QString &name, const QSize &screen)
{
    return QStringLiteral("%1(%2x%3)").arg(name).arg(screen.width()).arg(screen.height());
}

QString PlacementNumbersText(int a, int b, int c, int d)
{
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// The defaults fix how many numbers come back. Parts beyond them are ignored, and a part that is
// no integer keeps its default: "10,x,300" with defaults 0,0,800,600 gives 10,0,300,600.
QList<int> ParsePlacementNumbers(const QString &text, const QList<int> &defaults)
{
    QList<int> result = defaults;
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < result.size() && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        if (ok)
            result[i] = v;
    }
    return result;
}

QString QuoteIniValue(const QString &value)
{
    // At least two characters are needed, or a lone quote would count as both the opening and the
    // closing one.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return AddQuotes(value);
    }
    return value;
}

TQFormPlacement::TQFormPlacement(QWidget *form)
    : QObject(form)
    , FForm(form)
{
    // Without a form there is no event filter and no option is set, so nothing is saved or
    // restored automatically.
    if (form) {
        FOptions = TPlacementOptions(fpState) | fpPosition;
        // Remembered so that SetPreventResize(false) gives the maximize button back only to a form
        // that had one.
        FHadMaximize = form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
        form->installEventFilter(this);
    }
}

TQFormPlacement::~TQFormPlacement()
{
    // The form is being destroyed (the placement is its child): save unless a save ran since the restore.
    if (FForm && FActive && !FSaved) {
        FDestroying = true;
        // Guarded because an exception leaving a destructor would end the program.
        Guarded([this] { SaveFormPlacement(); });
        FDestroying = false;
    }
}

QString TQFormPlacement::IniFileName() const
{
    if (!FIniFileName.isEmpty())
        return FIniFileName;
    // This title names only the registry key. The INI path further down takes the program's base
    // name, whatever the display name is.
    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QFileInfo(GetAppExeName()).completeBaseName();
    if (FUseRegistry)
        return QStringLiteral("Software\\") + title;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vantelo");
    return folder + QLatin1Char('/') + QFileInfo(GetAppExeName()).completeBaseName() + QStringLiteral(".INI");
}

QString TQFormPlacement::IniSection() const
{
    if (!FIniSection.isEmpty() || !FForm)
        return FIniSection;
    // The namespace is cut off: "vtl::TMainForm" becomes "TMainForm". Two forms of one class
    // therefore share a section unless SetIniSection tells them apart.
    QString name = QString::fromLatin1(FForm->metaObject()->className());
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? name.mid(colon + 1) : name;
}

void TQFormPlacement::SetMinMaxInfo(const TWinMinMaxInfo &v)
{
    FMinMaxInfo = v;
    ApplyLimits();
}

void TQFormPlacement::SetPreventResize(bool v)
{
    FPreventResize = v;
    if (!FForm)
        return;
    // Changing a window flag makes Qt hide a visible window. With FActive off, eventFilter does
    // not take that hide for the end of a dialog and saves nothing.
    const bool active = FActive;
    FActive = false;
    if (v) {
        FForm->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    } else if (FHadMaximize) {
        FForm->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    }
    FActive = active;
    ApplyLimits();
}

void TQFormPlacement::ApplyLimits()
{
    if (!FForm)
        return;
    if (!FOwnLimits) {
        // Nothing set yet and nothing to set: the form keeps its own limits untouched.
        if (!FPreventResize && FMinMaxInfo.DefaultMinMaxInfo())
            return;
        // Captured once, before the first change. Later calls start from these values again, so
        // setting a limit back to 0 returns the form's own one.
        FOwnLimits = TOwnLimits{FForm->minimumSize(), FForm->maximumSize()};
    }
    if (FPreventResize) {
        // Sets the minimum and the maximum to the present size, so the size must be final by the
        // time this runs.
        FForm->setFixedSize(FForm->size());
        return;
    }
    // Only the non-zero limits replace the form's own.
    QSize minimum = FOwnLimits->Minimum;
    QSize maximum = FOwnLimits->Maximum;
    // Width and height are replaced independently: an own minimum of 200x100 with MinTrackWidth
    // 400 and MinTrackHeight 0 becomes 400x100.
    if (FMinMaxInfo.MinTrackWidth > 0)
        minimum.setWidth(FMinMaxInfo.MinTrackWidth);
    if (FMinMaxInfo.MinTrackHeight > 0)
        minimum.setHeight(FMinMaxInfo.MinTrackHeight);
    if (FMinMaxInfo.MaxTrackWidth > 0)
        maximum.setWidth(FMinMaxInfo.MaxTrackWidth);
    if (FMinMaxInfo.MaxTrackHeight > 0)
        maximum.setHeight(FMinMaxInfo.MaxTrackHeight);
    FForm->setMinimumSize(minimum);
    FForm->setMaximumSize(maximum);
}

// The caller owns the result and must keep it alive as long as FStorage points to it.
std::unique_ptr<TPlacementStorage> TQFormPlacement::OpenStorage(bool readOnly) const
{
    if (FUseRegistry)
        return std::make_unique<TRegistryStorage>(IniFileName(), FRegistryRoot, readOnly);
    const QString file = IniFileName();
    // The folder is created only for writing, so a mere read leaves the disk as it was.
    if (!readOnly)
        QDir().mkpath(QFileInfo(file).absolutePath());
    return std::make_unique<TIniStorage>(file);
}

QString TQFormPlacement::DoReadString(const QString &section, const QString &ident,
                                      const QString &defaultValue)
{
    return FStorage ? FStorage->Read(section, ident, defaultValue) : defaultValue;
}

void TQFormPlacement::DoWriteString(const QString &section, const QString &ident, const QString &value)
{
    if (FStorage)
        FStorage->Write(section, ident, value);
}

QString TQFormPlacement::ReadString(const QString &ident, const QString &defaultValue)
{
    // During a restore the open storage is used; otherwise one is opened just for this read.
    if (FStorage)
        return DoReadString(IniSection(), ident, defaultValue);
    auto storage = OpenStorage(true);
    FStorage = storage.get();
    const QString result = DoReadString(IniSection(), ident, defaultValue);
    FStorage = nullptr;
    return result;
}

void TQFormPlacement::WriteString(const QString &ident, const QString &value)
{
    // Inside a save the value joins the writes under way and is committed with them, not here.
    if (FStorage) {
        DoWriteString(IniSection(), ident, value);
        return;
    }
    auto storage = OpenStorage(false);
    FStorage = storage.get();
    try {
        DoWriteString(IniSection(), ident, value);
        storage->Commit();
    } catch (...) {
        // The storage is destroyed when this block is left, so the pointer must be cleared before
        // the exception goes on.
        FStorage = nullptr;
        throw;
    }
    FStorage = nullptr;
}

int TQFormPlacement::ReadInteger(const QString &ident, int defaultValue)
{
    bool ok = false;
    // An absent value reads as empty text and fails the conversion just as non-numeric text does,
    // so both give defaultValue.
    const int v = ReadString(ident, QString()).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

void TQFormPlacement::WriteInteger(const QString &ident, int value)
{
    WriteString(ident, QString::number(value));
}

// The template is defined here and not in the header, so it can be used only from this source
// file.
template <typename Action> void TQFormPlacement::Guarded(Action action)
{
    // Failures of the automatic save and restore never stop the form's own events.
    try {
        action();
    } catch (const std::exception &e) {
        qWarning("Form placement: %s", e.what());
    }
}

void TQFormPlacement::SaveFormPlacement()
{
    // While active, a form that was never restored has no placement worth keeping, and saving it
    // would overwrite the stored one. With Active off, an explicit call saves regardless.
    if (FActive && !FRestored)
        return;
    auto storage = OpenStorage(false);
    FStorage = storage.get();
    // Clears FStorage on every way out, exceptions included. It is declared after the storage, so
    // it runs before the storage is destroyed.
    struct TReset
    {
        TPlacementStorage *&Ref;
        ~TReset() { Ref = nullptr; }
    } reset{FStorage};
    WriteInteger(QStringLiteral("FormVersion"), FVersion);
    SavePlacement();
    storage->Commit();
    Q_EMIT OnSavePlacement();
    // Reached only when nothing threw, so after a failed save a later occasion tries again.
    FSaved = true;
}

void TQFormPlacement::SavePlacement()
{
    if (!FForm)
        return;
    // Either option writes both position and state; RestorePlacement looks at the two options
    // separately.
    if (FOptions & (fpState | fpPosition)) {
        const Qt::WindowStates state = FForm->windowState();
        // Minimized is tested first, so a window that is both minimized and maximized is stored as
        // minimized.
        int showCmd = kShowNormal;
        if (state & Qt::WindowMinimized)
            showCmd = kShowMinimized;
        else if (state & Qt::WindowMaximized)
            showCmd = kShowMaximized;
        // The normal geometry is the rectangle the window returns to from maximized. Where Qt has
        // none, the present geometry is stored.
        const QRect normal = FForm->normalGeometry().isValid() ? FForm->normalGeometry() : FForm->geometry();
        const QSize screen = CurrentScreenSize(FForm);
        // A fixed text; RestorePosition only asks whether it is present.
        const QString minMax = PlacementNumbersText(-1, -1, -1, -1);
        // Right and bottom are stored as left plus width and top plus height, one beyond QRect's
        // inclusive edges. An 800x600 form at 100,50 gives "100,50,900,650", and the restore gets
        // the size back by subtraction.
        const QString norm = PlacementNumbersText(normal.left(), normal.top(), normal.left() + normal.width(),
                                                  normal.top() + normal.height());
        WriteInteger(QStringLiteral("Flags"), showCmd == kShowMaximized ? 2 : 0);
        WriteInteger(QStringLiteral("ShowCmd"), showCmd);
        WriteInteger(QStringLiteral("PixelsPerInch"), CurrentPixelsPerInch(FForm));
        // Stored twice, under the name for this screen size and under the plain name. The restore
        // prefers the first, so each screen size keeps its own position, and a size not seen
        // before uses the latest one.
        WriteString(ScreenValueName(QStringLiteral("MinMaxPos"), screen), minMax);
        WriteString(QStringLiteral("MinMaxPos"), minMax);
        WriteString(ScreenValueName(QStringLiteral("NormPos"), screen), norm);
        WriteString(QStringLiteral("NormPos"), norm);
        WriteString(QStringLiteral("Visible"), FDestroying ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (FOptions & fpActiveControl) {
        // The restore finds the control by its object name, so a control without one cannot be
        // remembered.
        if (QWidget *focused = FForm->focusWidget(); focused && !focused->objectName().isEmpty())
            WriteString(QStringLiteral("ActiveControl"), focused->objectName());
    }
}

void TQFormPlacement::RestoreFormPlacement()
{
    // A new show starts a new round, so the next close has to save again.
    FSaved = false;
    auto storage = OpenStorage(true);
    FStorage = storage.get();
    struct TReset
    {
        TPlacementStorage *&Ref;
        bool &Restored;
        ~TReset()
        {
            Ref = nullptr;
            // Set even when the version was too old or the reading failed, since otherwise
            // SaveFormPlacement would refuse to save while active.
            Restored = true;
        }
    } reset{FStorage, FRestored};
    // Raising the version makes older placements void: a stored 1 against FVersion 2 is skipped.
    // With FVersion 0 an empty storage passes too, and the reads below find nothing.
    if (ReadInteger(QStringLiteral("FormVersion"), 0) >= FVersion) {
        RestorePlacement();
        // Emitted while the storage is still open, so a directly connected slot that calls
        // ReadString reads from the same storage.
        Q_EMIT OnRestorePlacement();
        if ((FOptions & fpActiveControl) && FForm) {
            const QString name = ReadString(QStringLiteral("ActiveControl"), QString());
            QWidget *control = name.isEmpty() ? nullptr : FForm->findChild<QWidget *>(name);
            // The control may have been disabled since the save, or may not take focus at all.
            if (control && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
                control->setFocus(Qt::OtherFocusReason);
        }
    }
    // Runs even when the stored version was too old. It must follow RestorePlacement, because
    // PreventResize freezes the size the form has at this point.
    ApplyLimits();
}

void TQFormPlacement::RestorePlacement()
{
    if (!FForm)
        return;
    // The position comes before the state, so that a window restored as maximized has the stored
    // rectangle to return to.
    if (FOptions & fpPosition)
        RestorePosition();
    if (FOptions & fpState)
        RestoreState();
}

void TQFormPlacement::RestorePosition()
{
    const QSize screen = CurrentScreenSize(FForm);
    // Prefers the value for the present screen size and falls back to the plain name.
    auto readScreenValue = [&](const QString &name) {
        const QString specific = ReadString(ScreenValueName(name, screen), QString());
        return specific.isEmpty() ? ReadString(name, QString()) : specific;
    };
    const QString minMax = readScreenValue(QStringLiteral("MinMaxPos"));
    const QString norm = readScreenValue(QStringLiteral("NormPos"));
    if (minMax.isEmpty() && norm.isEmpty())
        return;
    // Coordinates saved at another pixel density are on another scale, so the form stays where it
    // is. An absent entry reads as 0 and also fails to match.
    if (ReadInteger(QStringLiteral("PixelsPerInch"), 0) != CurrentPixelsPerInch(FForm))
        return;
    // The present edges serve as defaults, so a number that is absent or unreadable leaves that
    // edge unchanged.
    const QRect current = FForm->geometry();
    QList<int> n =
        ParsePlacementNumbers(norm, {current.left(), current.top(), current.left() + current.width(),
                                     current.top() + current.height()});
    // A form of fixed size keeps its size.
    if (FPreventResize || FForm->minimumSize() == FForm->maximumSize()) {
        // Only the position is taken over: for a 400x300 form, "100,50,900,650" turns into
        // 100,50,500,350.
        n[2] = n[0] + current.width();
        n[3] = n[1] + current.height();
    }
    // An empty or reversed rectangle is ignored as a whole.
    if (n[0] >= n[2] || n[1] >= n[3])
        return;
    const QRect stored(QPoint(n[0], n[1]), QSize(n[2] - n[0], n[3] - n[1]));
    FForm->setGeometry(ClampPlacementRect(stored, CurrentScreenAreas()));
}

void TQFormPlacement::RestoreState()
{
    const int showCmd = ReadInteger(QStringLiteral("ShowCmd"), 0);
    // Clears just these two bits, so other states such as full screen survive.
    Qt::WindowStates state = FForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (showCmd) {
    // SavePlacement itself writes 1 to 3. Here 6 and 7 also count as minimized, and any other
    // number leaves the window neither minimized nor maximized.
    case 2:
    case 6:
    case 7:
        state |= Qt::WindowMinimized;
        break;
    case 3:
        state |= Qt::WindowMaximized;
        break;
    default:
        break;
    }
    FForm->setWindowState(state);
}

void TQFormPlacement::SaveOnClose()
{
    if (!FActive)
        return;
    // A handler stops the save by setting this to false; without a handler it goes ahead.
    bool allow = true;
    if (OnBeforeSavePlacement)
        OnBeforeSavePlacement(this, allow);
    if (allow)
        Guarded([this] { SaveFormPlacement(); });
}

bool TQFormPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FForm || !FForm)
        return QObject::eventFilter(watched, event);
    // Runs before the form sees its own show event. Shows caused by the window system are
    // spontaneous and skipped, but each further show by the program restores again.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (FActive) {
            bool allow = true;
            if (OnBeforeRestorePlacement)
                OnBeforeRestorePlacement(this, allow);
            if (allow)
                Guarded([this] { RestoreFormPlacement(); });
        }
    } else if (event->type() == QEvent::Close) {
        // The form's own close handling runs first; the placement is saved only when the form closes.
        QPointer<QWidget> form = FForm;
        // Delivers the event to the form directly, so that its answer is known here. The close
        // handling may delete the form, hence the QPointer that is tested afterwards.
        static_cast<QObject *>(form.data())->event(event);
        if (form && event->isAccepted())
            SaveOnClose();
        // The form has already handled the event; passing it on would run its close handling
        // twice.
        return true;
    } else if (event->type() == QEvent::Hide && !event->spontaneous() && !FSaved &&
               qobject_cast<QDialog *>(FForm)) {
        // A dialog ended by its buttons is hidden without a close event.
        SaveOnClose();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vtl
