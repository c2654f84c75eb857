// The burn wizard job's files: its private temporary folder, the work folders and files it makes, the
// video it made, the extra files that go onto the disc beside the slideshow, and their clean-up.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace vtl {

class TBurnJobLog;
class TBurnRequest;
class TBurnWizardHost;
class TTempFolder;

class TBurnWorkFolders
{
public:
    // Makes the job's private temporary folder. Host, request and log are not owned.
    TBurnWorkFolders(TBurnWizardHost &host, const TBurnRequest &request, TBurnJobLog &log);
    // The private folder goes with everything made in it.
    ~TBurnWorkFolders();
    TBurnWorkFolders(const TBurnWorkFolders &) = delete;
    TBurnWorkFolders &operator=(const TBurnWorkFolders &) = delete;

    // This job's private temporary folder (made on first use), with "/"; "" when it cannot be made.
    QString GetTempFolder();
    // The current work folder with "/"; a new one after 1000 names. Raises EError when neither a work
    // folder nor the temporary folder can be made.
    QString GetWorkFolder();
    // A new empty file made for the name, made exclusively so that no other writer gets it.
    QString GenerateKVTTempFile(const QString &name, bool prefix = false, bool inWorkFolder = false);
    QString GenerateKVTTempMPEGFile();
    // A new empty preview folder ("~kvtpreview", "~kvtpreview_2" ...), deleted with the work folders.
    QString CreatePreviewFolder();
    void AddTempFile(const QString &file);
    // Deletes the listed files that are this job's, last first; each one deleted leaves the list.
    void DeleteListedFiles(QStringList &list);
    bool DeleteAllTemporaryFiles(bool ask, bool force);
    // While the wizard shows, a change of the output also deletes the preview folders.
    void SetWizardShown(bool shown) { FWizardShown = shown; }
    void SetOutputChanged(bool changed);
    bool GetOutputChanged() const { return FOutputChanged; }
    bool HasValidVideoFile() const;
    const QString &GetVideoFile() const { return FVideoFile; }
    void SetVideoFile(const QString &file) { FVideoFile = file; }
    void DeleteWorkFolders();
    // A new DVD files folder for the burn actions, else the output path.
    QString GetDVDFilesFolder();
    // True for a file or folder inside this job's private temporary folder.
    bool IsJobWorkFile(const QString &path);
    QStringList &TempFiles() { return FTempFiles; }
    QStringList &GeneratedFiles() { return FGeneratedFiles; }
    QStringList &ExtraFiles() { return FExtraFiles; }
    const QStringList &WorkFolders() const { return FWorkFolders; }
    void AddExtraFolder(const QString &folderName);
    void AddExtraFile(const QString &file, const QString &folderName);
    void AddGeneratedFilesToExtraFiles();
    // True for an extra file, or a folder that holds one.
    [[nodiscard]] bool HoldsExtraFile(const QString &path) const;
    bool IsDiscRootFile(const QString &file) const;
    // A video handed to the mail program: the mail program reads it later, so it is deleted only
    // when the wizard closes.
    void KeepMailedFile(const QString &file);
    const QStringList &MailedFiles() const { return FMailedFiles; }
    void DeleteMailedFiles();

    QString DVDAuthorXMLFile;
    QString DVDFilesFolder;
    std::int64_t ExtraFilesSize = 0;

private:
    void DeletePreviewFolders();

    TBurnWizardHost &FHost;
    const TBurnRequest &FRequest;
    TBurnJobLog &FLog;
    bool FWizardShown = false;
    bool FOutputChanged = false;
    QString FVideoFile;
    QStringList FGeneratedFiles;
    QStringList FTempFiles;
    QStringList FWorkFolders;
    QStringList FPreviewFolders;
    QStringList FMailedFiles;
    QStringList FExtraFiles;
    QString FWorkFolder;
    int FWorkFolderUses = 0;
    std::unique_ptr<TTempFolder> FTemp;
};

} // namespace vtl
