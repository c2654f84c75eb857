// The screen saver's settings: the projects among which it picks one at random, adding and removing
// them, and whether their music plays. Cancel leaves the stored list as it was.
#pragma once

#include "viewer/ViewerChoice.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QUrl;

namespace vtl {

class TdlgScreenSaverSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgScreenSaverSettings(QWidget *parent = nullptr);

    // The file chooser of "Add..." (tests replace it): the chosen projects, empty when cancelled.
    std::function<QStringList(const QString &startFolder)> ChooseProjects;
    // Opens a project with the program the desktop gives its kind, and the maker's web page in the
    // browser; false when that failed (tests replace them).
    std::function<bool(const QString &project)> OpenProject;
    std::function<bool(const QUrl &address)> OpenUrl;

    QListWidget *lbxProjects = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnRemove = nullptr;
    QCheckBox *chkPlayMusic = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblMaker = nullptr;
    QLabel *LinkLabel1 = nullptr;

    void btnAddClick();
    void btnRemoveClick();
    void btnOkClick();
    void lbxProjectsDblClick();
    void LinkLabel1Click();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void AddItem(const QString &project);

    TScreenSaverSettings FSettings;
};

// The glyph before each project of the list: a slide with a picture on it, 16 pixels square.
[[nodiscard]] QImage ProjectListGlyph();

inline const QString NoProjectsText = QStringLiteral("You have not specified any projects");
inline const QString NoProjectSelectedText = QStringLiteral("No project is selected");
inline const QString MakerWebAddress = QStringLiteral("https://www.morvik.com");
inline const QString BrowserErrorText = QStringLiteral("Error encountered launching your web browser");

} // namespace vtl
