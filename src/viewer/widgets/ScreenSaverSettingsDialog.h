// The screen saver's settings: the projects among which it picks one at random, adding and removing
// them, and whether their music plays. Cancel leaves the stored list as it was.
#pragma once

#include "viewer/ViewerChoice.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace vtl {

class TdlgScreenSaverSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgScreenSaverSettings(QWidget *parent = nullptr);

    // The file chooser of "Add..." (tests replace it): the chosen projects, empty when cancelled.
    std::function<QStringList(const QString &startFolder)> ChooseProjects;

    QListWidget *lbxProjects = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnRemove = nullptr;
    QCheckBox *chkPlayMusic = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnAddClick();
    void btnRemoveClick();
    void btnOkClick();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    TScreenSaverSettings FSettings;
};

inline const QString NoProjectsText = QStringLiteral("You have not specified any projects");
inline const QString NoProjectSelectedText = QStringLiteral("No project is selected");

} // namespace vtl
