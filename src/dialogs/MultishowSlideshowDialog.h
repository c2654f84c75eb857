// The two small dialogs of the multi-slideshow wizard: "Slideshow Settings" (a slideshow's menu title
// and what follows its end on the disc) and "DVD Menu Background Image" (the user's own menu picture
// and how it is cropped to the menu frame).
#pragma once

#include "multi/MultishowMenuFile.h"
#include "multi/ZvtFile.h"

#include <QDialog>
#include <QIcon>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vtl {

class TdlgMultishowSlideshow : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgMultishowSlideshow(QWidget *owner = nullptr);

    void SetInfo(const QString &fileName, const QString &duration, const QString &size);
    void SetTitle(const QString &title);
    QString GetTitle() const;
    // A code outside 0 to 2 selects the first item.
    void SetFinishAction(TZvtFinishAction action);
    [[nodiscard]] TZvtFinishAction GetFinishAction() const;
    // The last slideshow's "next" is the first slideshow.
    void SetIsLastSlideshow(bool last);

    QLineEdit *edtFilename = nullptr;
    QLineEdit *edtDuration = nullptr;
    QLineEdit *edtSize = nullptr;
    QLineEdit *edtTitle = nullptr;
    QComboBox *cmbFinishAction = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void FitFinishActionList();
    bool FIsLastSlideshow = false;
};

// The caption of a finish action ("???" for an unknown one).
QString FinishActionCaption(TZvtFinishAction action, bool lastSlideshow);
// The icon drawn beside a finish action (none for an unknown one).
QIcon FinishActionIcon(TZvtFinishAction action);

class TdlgMultishowDVDMenuImage : public QDialog
{
    Q_OBJECT

public:
    // select chooses a picture starting at the given one (empty: none chosen).
    explicit TdlgMultishowDVDMenuImage(QWidget *owner = nullptr,
                                       std::function<QString(const QString &)> select = {});

    void SetImageFile(const QString &file);
    QString GetImageFile() const;
    void SetCrop(TZvtCrop position);
    [[nodiscard]] TZvtCrop GetCrop() const;

    QLineEdit *edtBackgroundImage = nullptr;
    QPushButton *btnBackgroundImage = nullptr;
    QComboBox *cmbBackgroundImageCrop = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    std::function<QString(const QString &)> FSelect;
};

} // namespace vtl
