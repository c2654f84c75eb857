// What the sort and go-to-frame dialogs remember: the sort choice under the "Sorting" key, and the
// go-to dialog's search history ("FindHistory.kdt", the newest first) with its last mode ("FindInGoto").
#pragma once

#include <QString>
#include <QStringList>

#include "utility/StoredCodes.h"

namespace vtl {

inline const QString SortingRegistryKey = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo\\Sorting");
inline const QString FindHistoryFileName = QStringLiteral("FindHistory.kdt");
constexpr int FindHistoryLength = 8;

// The sort dialog's items by index: "File Name", "Photo Date", "Edit Date", "Folder", "Random".
inline const QStringList SortOrderItems = {QStringLiteral("File Name"), QStringLiteral("Photo Date"),
                                           QStringLiteral("Edit Date"), QStringLiteral("Folder"),
                                           QStringLiteral("Random")};
constexpr int SortOrderRandom = 4;

// The sort method of an item index; any other index sorts by file name.
[[nodiscard]] TSortMethod SortTypeOfIndex(int index);

struct TSortSettings
{
    int SortOrder = 0; // item index; outside the list: none chosen
    bool ReverseSort = false;
    bool SortAllFiles = false;
};
// The stored choice; what cannot be read keeps its default.
[[nodiscard]] TSortSettings LoadSortSettings();
// Failures are ignored.
void SaveSortSettings(const TSortSettings &settings);

// The search history as stored (one entry a line; missing or unreadable: empty).
[[nodiscard]] QStringList LoadFindHistory(const QString &folder);
// The history's folder below the data folder: the player keeps its own ("VTL Viewer"), created when
// missing.
[[nodiscard]] QString FindHistoryFolder(const QString &dataFolder);
// Failures are ignored.
void SaveFindHistory(const QString &folder, const QStringList &history);
// The last mode is kept under the program's own key: the player's group in the player.
[[nodiscard]] bool LoadFindInGoto();
void SaveFindInGoto(bool find);

} // namespace vtl
