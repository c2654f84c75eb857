// The update check's windows: the reply page of an available update with the check frequency, and the
// check itself, which runs without blocking the window (a manual check shows its progress with Cancel).
#pragma once

#include "editor/UpdateCheck.h"

#include <QDialog>
#include <QTextBrowser>
#include <functional>
#include <memory>

class QComboBox;
class QProgressDialog;
class QPushButton;

namespace vtl {

// A page viewer that loads nothing from outside and opens links only through the caller.
class TUpdatePageBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TUpdatePageBrowser(QWidget *parent = nullptr);
    // The resources the page asked for (none is loaded).
    QList<QUrl> Refused;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

class TdlgQCheckForUpdates : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgQCheckForUpdates(QWidget *owner = nullptr);

    void SetCheckFrequency(int days);
    [[nodiscard]] int GetCheckFrequency() const;
    // The page's design size (at most 4096 each way); 0 keeps the window's size in that direction.
    void SetContentSize(int width, int height);
    void SetPage(const QString &html);
    // Opens an http or https link (default: the desktop's browser); other links are ignored.
    std::function<void(const QUrl &)> OpenLink;

    TUpdatePageBrowser *webCheckForUpdates = nullptr;
    QComboBox *cmbCheckFrequency = nullptr;
    QPushButton *btnlater = nullptr;
};

// Shows the reply of an available update; returns the frequency the user chose.
int ShowUpdateDialog(QWidget *owner, const QString &reply, int frequencyDays);

struct TUpdateCheckHooks
{
    std::function<QDate()> Today;
    // False when the machine is offline (automatic checks then do not run).
    std::function<bool()> IsOnline;
    // Shows the update page and answers the chosen frequency (default: ShowUpdateDialog).
    std::function<int(const QString &reply, int frequency)> ShowUpdate;
    TUpdateIdentity Identity;
};

// One check: CheckForUpdates starts it and returns at once; Done comes when it is over.
class TUpdateChecker : public QObject
{
    Q_OBJECT

public:
    TUpdateChecker(QWidget *owner, TUpdateCheckHooks hooks = {});
    ~TUpdateChecker() override;

    // Returns false when an automatic check is not due (nothing is asked).
    bool CheckForUpdates(const QString &edition, const QString &settingsKey, bool manual,
                         bool doubleInterval = false);
    // The user asks while an automatic check runs: that check goes on with its progress shown and
    // ends as a manual one does, with its answer (no update, the update page, or the error).
    void AnswerAsManual();
    void Cancel();
    [[nodiscard]] bool Running() const;
    [[nodiscard]] bool Manual() const { return FManual; }
    QProgressDialog *Progress() const { return FProgress.get(); }

signals:
    void Done(vtl::TUpdateOutcome outcome);

private:
    void Finished(const TUpdateReply &reply);
    void ShowProgress();

    QWidget *FOwner;
    TUpdateCheckHooks FHooks;
    TUpdateRequest *FRequest = nullptr;
    std::unique_ptr<QProgressDialog> FProgress;
    QString FKey;
    bool FManual = false;
    bool FDoubleInterval = false;
    int FFrequency = 7;
};

} // namespace vtl
