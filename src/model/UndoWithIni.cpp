/*
 * Holds a single undo step: a description, a data string and an ini store that the callbacks can
 * fill and read back. SaveUndo replaces the previous step, and Undo plays it once and discards it.
 * An empty description means there is nothing to undo.
 */
#include "model/UndoWithIni.h"

#include <QFile>
#include <QRandomGenerator>

#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

namespace vtl {

namespace {

std::function<void()> &BeepHandler()
{
    // One handler shared by all instances, created on first use.
    static std::function<void()> handler;
    return handler;
}

} // namespace

std::function<void()> TUndoWithIni::SetBeepHandler(std::function<void()> handler)
{
    std::function<void()> previous = BeepHandler();
    BeepHandler() = std::move(handler);
    return previous;
}

TUndoWithIni::TUndoWithIni(TUndoEvent onSaveUndo, TUndoEvent onPerformUndo, TUndoEvent onUndoChanged)
    : FStoreFileName(
          GetTempFilePath(QStringLiteral("_kv_undo_%1.tmp").arg(QRandomGenerator::global()->bounded(1000))))
    , FStore(std::make_unique<TMemIniFile>())
    , FOnSaveUndo(std::move(onSaveUndo))
    , FOnPerformUndo(std::move(onPerformUndo))
    , FOnUndoChanged(std::move(onUndoChanged))
{
    // Bound to its name without reading anything that may lie there.
    FStore->Rename(FStoreFileName, false);
}

TUndoWithIni::~TUndoWithIni()
{
    // The store goes first, so nothing it does on destruction can leave the file behind.
    FStore.reset();
    if (!FStoreFileName.isEmpty() && QFile::exists(FStoreFileName))
        DeleteTempItem(FStoreFileName);
}

void TUndoWithIni::SaveUndo(const QString &description, const QString &data)
{
    if (!FEnabled) {
        FUndoDescription.clear();
    } else if (!description.isEmpty()) {
        try {
            // The old step is emptied before the callback fills the store. The description is set
            // last, so an exception leaves the step unavailable.
            Clear(true);
            FUndoData = data;
            if (FOnSaveUndo)
                FOnSaveUndo(*this);
            FUndoDescription = description;
        } catch (...) {
            // A snapshot that could not be taken leaves nothing to undo.
        }
    }
    // Runs on every path, even when an empty description left the earlier step untouched.
    if (FOnUndoChanged)
        FOnUndoChanged(*this);
}

void TUndoWithIni::Undo()
{
    if (FUndoDescription.isEmpty()) {
        if (OnBeep)
            OnBeep();
        else if (BeepHandler())
            BeepHandler()();
        return;
    }
    if (FOnPerformUndo)
        FOnPerformUndo(*this);
    // Must follow the callback, which may still need the data and store. It also drops any step
    // saved during the callback.
    Clear(true);
    if (FOnUndoChanged)
        FOnUndoChanged(*this);
}

QString TUndoWithIni::GetUndoCaption() const
{
    if (FUndoDescription.isEmpty())
        return QStringLiteral("Undo");
    return QStringLiteral("Undo ") + FUndoDescription;
}

void TUndoWithIni::Clear(bool all)
{
    // Without all, undo becomes unavailable but the data and store contents stay.
    FUndoDescription.clear();
    if (all) {
        FUndoData.clear();
        FStore->Clear();
    }
}

void TUndoWithIni::SetEnabled(bool value)
{
    FEnabled = value;
    // Disabling discards the step without calling FOnUndoChanged.
    if (!value)
        Clear(true);
}

} // namespace vtl
