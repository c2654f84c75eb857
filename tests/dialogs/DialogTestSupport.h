// Helpers of the dialog tests: answering the next modal dialog, and wizard services that record the
// usage tips, help topics, web pages and mails instead of showing or sending them.
#pragma once

#include "ModalSupport.h"
#include "TestSupport.h"
#include "output/BurnWizardPages.h"
#include "utility/widgets/SpinEdit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vtl::test {

// Runs action on the next modal dialog of type T once it is shown. Another window that is open instead
// is a failure and is closed, and so is the dialog when a failed ASSERT stops action.
template <class T> void WhenModal(std::function<void(T &)> action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = ActiveModal<T>();
        if (!dialog)
            return;
        const TModalCloser closer(dialog, TModalClose::AfterFatalFailure);
        action(*dialog);
    });
}

// The text a poppler tool prints for a PDF.
inline QString PopplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages of a PDF; -1 when it cannot be read.
inline int PdfPages(const QString &pdf)
{
    const auto match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(PopplerOutput("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Saves a grab of the window when VTL_GRAB_DIR names a folder (for looking at the window).
inline void GrabTo(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VTL_GRAB_DIR");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + name);
}

class TRecordingWizardServices : public TWizardServicesHost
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
    void EmailDebugFiles() override { ++DebugMails; }
    std::function<void(const QString &)> OnMail; // sees the file while the mail program has it
    bool SendMailWithFile(const QString &, const QString &file, QString &) override
    {
        Mailed << file;
        if (OnMail)
            OnMail(file);
        return true;
    }
};

// Makes file a program that writes its arguments, one a line, to file + ".args".
inline QString WriteArgsStub(const QString &file)
{
    writeAll(file, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                   "mv \"$0.args.tmp\" \"$0.args\"\n");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
}

// The arguments of the stub's last run (waiting for it), and the record cleared for the next run.
inline QStringList TakeStubArgs(const QString &stub, int timeoutMs = ConditionWaitMs)
{
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(stub + ".args"); }, timeoutMs))
        << stub.toStdString() << " did not run";
    QStringList lines = QString::fromUtf8(readAll(stub + ".args")).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QFile::remove(stub + ".args");
    return lines;
}

// Installs the recording services for one scope.
class TScopedWizardServices
{
public:
    explicit TScopedWizardServices(TWizardServicesHost *services) { SetWizardServices(services); }
    ~TScopedWizardServices() { SetWizardServices(nullptr); }
    TScopedWizardServices(const TScopedWizardServices &) = delete;
    TScopedWizardServices &operator=(const TScopedWizardServices &) = delete;
};

// Shrinks the shown window to the smallest size it takes and lets its layout settle there.
inline void ShrinkToSmallest(QWidget &window)
{
    window.resize(1, 1);
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return window.size() == window.minimumSize();
    })) << window.width()
        << 'x' << window.height();
}

// Expects every visible label, button caption and spin edit value in the window to read whole in the
// room it has there.
inline void ExpectTextsWhole(QWidget &window)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed =
            label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text());
        EXPECT_LE(needed.width(), room.width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), room.height()) << label->text().toStdString();
    }
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(&window) && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
    for (TQSpinEdit *spin : window.findChildren<TQSpinEdit *>()) {
        // The room of the text: the frame's inside without the text margins and the edit's own margin
        // of 2 pixels a side.
        QStyleOptionFrame option;
        option.initFrom(spin);
        option.lineWidth = spin->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, spin);
        const QRect inside = spin->style()
                                 ->subElementRect(QStyle::SE_LineEditContents, &option, spin)
                                 .marginsRemoved(spin->textMargins());
        EXPECT_LE(spin->fontMetrics().horizontalAdvance(spin->text()), inside.width() - 2 * 2)
            << spin->objectName().toStdString() << " shows " << spin->text().toStdString();
    }
}

} // namespace vtl::test
