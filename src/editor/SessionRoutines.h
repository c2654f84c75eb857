// Small routines the session's parts share: path comparison, the hourglass cursor for a piece of work,
// and the paragraph break of the messages.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "editor/MainSession.h"

namespace vtl {

inline const QString LineBreak2 = QStringLiteral("\r\n\r\n");

// Paths compare exactly, after making them absolute and clean.
inline QString CleanPath(const QString &file)
{
    if (file.isEmpty())
        return file;
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

// The hourglass cursor while the object lives.
class TBusyCursor
{
public:
    explicit TBusyCursor(TMainSessionHost &view)
        : FView(view)
    {
        FView.SetBusy(true);
    }
    ~TBusyCursor() { FView.SetBusy(false); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    TMainSessionHost &FView;
};

} // namespace vtl
