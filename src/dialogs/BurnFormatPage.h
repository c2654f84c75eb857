// The format page: the list of output formats, the information on the selected one and the
// slideshow's estimated length and size.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vtl {

// One page of the burn wizard: its controls, laid out; the wizard connects them and fills them.
class TBurnFormatPage : public QWidget
{
public:
    // The roles of a format list item that hold its format (None for headings and separators) and
    // its kind (FormatListItems).
    static constexpr int FormatRole = Qt::UserRole + 1;
    static constexpr int ItemKindRole = Qt::UserRole + 2;

    explicit TBurnFormatPage(QWidget *parent);

    QListWidget *cmbOutputFormat_ = nullptr;
    QGroupBox *grpFormat = nullptr;
    QLabel *lblFormat = nullptr;
    QLabel *lblNotes = nullptr;
    QLabel *lblquality = nullptr;
    QLabel *lblplayercompatibility = nullptr;
    QLabel *lblPCcompatiblity = nullptr;
    QLabel *lblusabledisks = nullptr;
    QLabel *lblDisplayTime = nullptr;
    QLabel *lblDisplaySize = nullptr;
    QPushButton *btnPrevious1 = nullptr;
    QPushButton *btnNext1 = nullptr;
    QPushButton *btnCancel1 = nullptr;
    QPushButton *btnPreview1 = nullptr;
    QPushButton *btnHelp1 = nullptr;
};

} // namespace vtl
