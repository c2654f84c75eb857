/*
 * Keeps the sort choice and the go-to dialog's last mode in the registry, and the search history
 * in a UTF-8 text file. The load functions fall back to defaults or an empty list when reading
 * fails, and the registry functions catch standard exceptions, so a failed read or write does not
 * stop the dialog. The program's role decides where the mode and the history belong, while the
 * sort choice has one key for both roles. FindHistoryFolder works out the folder that
 * LoadFindHistory and SaveFindHistory take as an argument.
 */
#include "editor/FrameOrderSettings.h"

#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "platform/Registry.h"
#include "platform/TextEncoding.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFile>

namespace vtl {

namespace {

const QString SortOrderValue = QStringLiteral("SortOrder");
const QString ReverseSortValue = QStringLiteral("ReverseSort");
const QString SortAllFilesValue = QStringLiteral("SortAllFiles");
const QString FindInGotoValue = QStringLiteral("FindInGoto");

// The player's own group and folder name beside the authoring program's.
const QString PlayerName = QStringLiteral("VTL Viewer");

QString FindInGotoKey()
{
    return IsPlayerRole() ? QStringLiteral("SOFTWARE\\Morvik\\") + PlayerName : VtlRegistryKey;
}

} // namespace

// Index 0, File Name, has no case of its own and is served by the default together with indexes
// outside the list.
TSortMethod SortTypeOfIndex(int index)
{
    switch (index) {
    case 1:
        return TSortMethod::PhotoDate;
    case 2:
        return TSortMethod::EditDate;
    case 3:
        return TSortMethod::Folder;
    case SortOrderRandom:
        return TSortMethod::Random;
    default:
        return TSortMethod::FileName;
    }
}

TSortSettings LoadSortSettings()
{
    TSortSettings settings;
    try {
        TRegistry reg(KEY_READ);
        if (!reg.OpenKeyReadOnly(SortingRegistryKey))
            return settings;
        bool ok = false;
        // Text that is no number gives 0. A number outside the list is kept as read, and
        // SortTypeOfIndex later treats it as file name.
        const int order = reg.ReadString(SortOrderValue).trimmed().toInt(&ok);
        settings.SortOrder = ok ? order : 0;
        settings.ReverseSort = TextToBoolDef(reg.ReadString(ReverseSortValue), false);
        settings.SortAllFiles = TextToBoolDef(reg.ReadString(SortAllFilesValue), false);
    } catch (const std::exception &) {
        // Fresh defaults, not the partly filled settings, so a failure halfway gives no mix of
        // stored and default values.
        return {};
    }
    return settings;
}

void SaveSortSettings(const TSortSettings &settings)
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(SortingRegistryKey, true))
            return;
        reg.WriteString(SortOrderValue, QString::number(settings.SortOrder));
        reg.WriteString(ReverseSortValue, BoolToTrueFalse(settings.ReverseSort));
        reg.WriteString(SortAllFilesValue, BoolToTrueFalse(settings.SortAllFiles));
    } catch (const std::exception &) {
        // The choice is a convenience for the next sort.
    }
}

QString FindHistoryFolder(const QString &dataFolder)
{
    if (!IsPlayerRole())
        return dataFolder;
    const QString own = QDir(dataFolder).filePath(PlayerName);
    // mkpath also succeeds when the folder is already there. If it cannot be made, the player
    // shares the data folder.
    return QDir().mkpath(own) ? own : dataFolder;
}

QStringList LoadFindHistory(const QString &folder)
{
    QFile file(QDir(folder).filePath(FindHistoryFileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList history;
    // Dropping "\r" lets files with CR LF line ends read the same. Empty lines, such as the piece
    // after the last line break, do not count towards the limit.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString entry = QString::fromUtf8(line).remove(u'\r');
        if (!entry.isEmpty())
            history << entry;
        if (history.size() >= FindHistoryLength)
            break;
    }
    return history;
}

// The list is written whole; the limit of FindHistoryLength is applied on loading. An empty
// history writes a lone line break, which loads as empty again.
void SaveFindHistory(const QString &folder, const QStringList &history)
{
    (void)SaveFileAtomic(QDir(folder).filePath(FindHistoryFileName), (history.join(u'\n') + u'\n').toUtf8());
}

bool LoadFindInGoto()
{
    try {
        TRegistry reg(KEY_READ);
        if (!reg.OpenKeyReadOnly(FindInGotoKey()))
            return false;
        return TextToBoolDef(reg.ReadString(FindInGotoValue), false);
    } catch (const std::exception &) {
        return false;
    }
}

void SaveFindInGoto(bool find)
{
    try {
        TRegistry reg;
        if (reg.OpenKey(FindInGotoKey(), true))
            reg.WriteString(FindInGotoValue, BoolToTrueFalse(find));
    } catch (const std::exception &) {
        // Only the next dialog's first mode depends on it.
    }
}

} // namespace vtl
