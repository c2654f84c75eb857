// One-step undo for a document window: before a change the window writes its whole state into an
// in-memory INI store in its own file format; undo has it read that state back. No redo.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace vtl {

class TMemIniFile;

class TUndoWithIni
{
public:
    using TUndoEvent = std::function<void(TUndoWithIni &)>;

    // Any event may be empty. The store is named "_kv_undo_%d.tmp" in the private temporary folder but
    // is never written there: it lives in memory only.
    TUndoWithIni(TUndoEvent onSaveUndo, TUndoEvent onPerformUndo, TUndoEvent onUndoChanged);
    ~TUndoWithIni();
    TUndoWithIni(const TUndoWithIni &) = delete;
    TUndoWithIni &operator=(const TUndoWithIni &) = delete;

    // Takes a snapshot through OnSaveUndo, replacing the one held. An empty description records nothing
    // (the old snapshot stays); while disabled nothing can be undone afterwards. A snapshot that fails
    // leaves nothing to undo. OnUndoChanged is called in every case.
    void SaveUndo(const QString &description, const QString &data = QString());
    // Restores the snapshot through OnPerformUndo and empties it; with nothing held only beeps. An
    // exception of OnPerformUndo reaches the caller and the snapshot stays.
    void Undo();
    bool CanUndo() const { return !FUndoDescription.isEmpty(); }
    // "Undo " and the description, or "Undo" when nothing is held.
    QString GetUndoCaption() const;
    // Empties the description; with all also the data and the store.
    void Clear(bool all);
    // Disabling also clears everything.
    void SetEnabled(bool value);
    bool Enabled() const { return FEnabled; }

    TMemIniFile &Store() { return *FStore; }
    const QString &StoreFileName() const { return FStoreFileName; }
    const QString &UndoDescription() const { return FUndoDescription; }
    const QString &UndoData() const { return FUndoData; }

    // The sound of an undo with nothing to undo; the windows install the system's beep.
    static std::function<void()> SetBeepHandler(std::function<void()> handler);
    // This store's own sound of an empty undo (the window that owns it); unset, the handler above.
    std::function<void()> OnBeep;

private:
    QString FStoreFileName;
    std::unique_ptr<TMemIniFile> FStore;
    bool FEnabled = true;
    TUndoEvent FOnSaveUndo;
    TUndoEvent FOnPerformUndo;
    TUndoEvent FOnUndoChanged;
    QString FUndoDescription;
    QString FUndoData;
};

} // namespace vtl
