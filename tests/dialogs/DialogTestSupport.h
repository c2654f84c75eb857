// Helpers of the dialog tests: answering the next modal dialog, and wizard services that record the
// usage tips, help topics, opened results and mails instead of showing or sending them.
#pragma once

#include "output/BurnWizardPages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vtl::test {

// Runs action on the next modal dialog of type T once it is shown.
template <class T> void WhenModal(std::function<void(T &)> action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        action(*dialog);
    });
}

class TRecordingWizardServices : public TWizardServices
{
public:
    QList<int> Tips;
    QStringList Topics;
    QStringList Opened;
    QStringList Mailed;
    int DebugMails = 0;
    void ShowUsageTip(int tip, const QString &, const QString &) override { Tips << tip; }
    void ShowHelpTopic(const QString &topic) override { Topics << topic; }
    void OpenWebPage(const QString &url) override { Opened << url; }
    void OpenResult(const QString &target) override { Opened << target; }
    void EmailDebugFiles() override { ++DebugMails; }
    bool SendMailWithFile(const QString &, const QString &file) override
    {
        Mailed << file;
        return true;
    }
};

// Installs the recording services for one scope.
class TScopedWizardServices
{
public:
    explicit TScopedWizardServices(TWizardServices *services) { SetWizardServices(services); }
    ~TScopedWizardServices() { SetWizardServices(nullptr); }
    TScopedWizardServices(const TScopedWizardServices &) = delete;
    TScopedWizardServices &operator=(const TScopedWizardServices &) = delete;
};

} // namespace vtl::test
