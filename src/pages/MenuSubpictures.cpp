/*
 * Writes the XML that describes a menu's subpictures and runs spumux to merge them into the menu's
 * MPEG. The XML must be on disk before the run, which reads the menu through standard input and
 * writes the result through standard output. Both steps report failure by returning false, and log
 * lines go to the burn log or to the caller's function.
 */
#include "pages/MenuSubpictures.h"

#include "model/ProjectTypes.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobLog.h"
#include "output/DVDAuthor.h"
#include "platform/TextEncoding.h"
#include "utility/FileRoutine.h"

#include <QFile>
#include <QFileInfo>

namespace vtl {

QString SpumuxProgram;

QString GetSpumuxPath()
{
    return SpumuxProgram.isEmpty() ? QStringLiteral("spumux") : SpumuxProgram;
}

bool SaveDVDMenuXMLFile(const QString &xmlFile, const QString &buttons, const QString &highlightFile,
                        const QString &selectFile, const QString &startTime, const QString &endTime)
{
    const QString zero = QStringLiteral("00:00:00.0");
    try {
        QString text;
        // The text is built inside the callback because it has to name the encoding it is given.
        // The copy kept in the outer variable is what the log shows afterwards.
        const QByteArray bytes = EncodeToolXML([&](const QString &encoding) {
            // One arg call fills in the values together, so a "%1" inside a file name is not taken
            // for a place mark. The buttons go in unescaped because they are XML elements already.
            text = QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"%1\"?><subpictures>  <stream>    <spu start=\"%2\" "
                       "end=\"%3\"         highlight=\"%4\"         select=\"%5\"         transparent=\"%6\" "
                       "force=\"yes\"         autoorder=\"rows\">    %7    </spu>  </stream></subpictures>")
                       .arg(EscapeXMLValue(encoding), EscapeXMLValue(startTime.isEmpty() ? zero : startTime),
                            EscapeXMLValue(endTime.isEmpty() ? zero : endTime), EscapeXMLValue(highlightFile),
                            EscapeXMLValue(selectFile), QStringLiteral("010101"), buttons);
            return text;
        });
        const bool saved = SaveFileAtomic(xmlFile, bytes, nullptr);
        // A running burn wizard keeps the menu's XML in its log.
        if (BurnWizard)
            BurnWizard->Log().AddToLog(QStringLiteral("SaveDVDMenuXMLFile"), text);
        return saved;
    } catch (const std::exception &) {
        return false;
    }
}

bool MultiplexDVDMenu(const QString &menuFile, const QString &xmlFile, const QString &outputFile,
                      TTVFormat tvFormat, const std::function<void(const QString &)> &log,
                      const std::function<bool()> &cancel)
{
    // Calling an empty std::function throws, so the optional log is tested here once for the whole
    // routine.
    const auto Log = [&](const QString &text) {
        if (log)
            log(text);
    };
    QFile::remove(outputFile);
    const QString program = GetSpumuxPath();
    Log(QStringLiteral("Spumux: %1 %2 <%3 >%4").arg(program, xmlFile, menuFile, outputFile));
    TProcessOptions options;
    options.StandardInputFile = menuFile;
    options.StandardOutputFile = outputFile;
    options.Environment << (IsPALFormat(tvFormat) ? QStringLiteral("VIDEO_FORMAT=PAL")
                                                  : QStringLiteral("VIDEO_FORMAT=NTSC"));
    options.CaptureOutput = true;
    options.Cancel = cancel;
    const TProcessResult run =
        RunProcess(program, {QStringLiteral("-v"), QStringLiteral("2"), xmlFile}, options);
    const QString messages = QString::fromLocal8Bit(run.StdErr).trimmed();
    if (!messages.isEmpty())
        Log(messages);
    const QFileInfo info(outputFile);
    // The exit code alone is not enough: an output of zero bytes also counts as a failure.
    const bool made = run.Started && run.ExitCode == 0 && info.exists() && info.size() > 0;
    Log(QStringLiteral("Convert Output (%1): %2")
            .arg(outputFile, made ? QStringLiteral("True") : QStringLiteral("False")));
    // A failed run tells whether the tool was there at all.
    if (!made)
        Log(run.Started ? QStringLiteral("Spumux Exists? True")
                        : QStringLiteral("Spumux Exists? False: ") + run.Error);
    // What a failed or cancelled run has written so far is removed, so that a later step cannot
    // pick it up.
    if (!made)
        QFile::remove(outputFile);
    return made;
}

} // namespace vtl
