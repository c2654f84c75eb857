// The "Convert Video" dialog: shows the conversion tool's output while it converts one file, and
// stops it when "Cancel" is pressed.
#pragma once

#include "output/ConvertVideo.h"

#include <QDialog>
#include <QEvent>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vtl {

class TdlgConvertVideo : public QDialog
{
    Q_OBJECT

public:
    // The window message that starts the work once the dialog shows.
    static constexpr QEvent::Type StartEvent = static_cast<QEvent::Type>(QEvent::User + 2278);

    explicit TdlgConvertVideo(QWidget *owner = nullptr);
    ~TdlgConvertVideo() override;

    // Stores the files and the format and clears the log.
    void Prepare(const QString &source, const QString &target, const QString &formatName);
    TConvertVideoJob &Job() { return FJob; }
    // "Cancel" or Escape stopped the work.
    [[nodiscard]] bool Cancelled() const { return FCancelled; }

    QLabel *lblHeading = nullptr;
    QLabel *lblProcessing = nullptr;
    QPlainTextEdit *memProcessLog = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void customEvent(QEvent *event) override;
    void reject() override;

private:
    void btnCancelClick();

    TConvertVideoJob FJob;
    bool FCancelled = false;
    QString FSource;
    QString FTarget;
    QString FFormatName;
};

// Converts the file with the dialog shown modally over owner; true when the target was made. A failed
// or cancelled conversion leaves an existing target as it was; cancelled (when given) says whether the
// user's Cancel stopped it.
[[nodiscard]] bool ConvertVideoFile(QWidget *owner, const QString &source, const QString &target,
                                    const QString &formatName, bool *cancelled = nullptr);

} // namespace vtl
