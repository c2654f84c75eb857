// "Welcome to DVD Vantelo": create a new slideshow project, open a recent one (or browse for one), or
// open the help. The window only chooses; the main window opens what was chosen.
#pragma once

#include "editor/ProjectDialogs.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QMenu;
class QToolButton;

namespace vtl {

class TMainSession;

class TdlgStartUp : public QDialog
{
    Q_OBJECT
public:
    TdlgStartUp(QWidget *owner, TMainSession &session);

    // Empty when a new project was asked for.
    const QString &ProjectFile() const { return FProjectFile; }
    // Fills the open menu from the recent projects (done when the window is shown).
    void BuildOpenMenu();
    void MRUClick(const QString &project);
    void TBItem1Click();
    void btnNewClick();

    QToolButton *btnNew = nullptr;
    QToolButton *btnOpen = nullptr;
    QToolButton *btnHelp = nullptr;
    QCheckBox *chkDisplayStartUpDialog = nullptr;
    QMenu *popOpen = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    TMainSession &FSession;
    QString FProjectFile;
};

// The main window's start-up dialog for one use.
class TStartUpWindow : public TStartUpDialog
{
public:
    TStartUpWindow(QWidget *owner, TMainSession &session);
    ~TStartUpWindow() override;
    int ShowModal() override;
    QString ChosenProject() const override;

private:
    std::unique_ptr<TdlgStartUp> FDialog;
};

} // namespace vtl
