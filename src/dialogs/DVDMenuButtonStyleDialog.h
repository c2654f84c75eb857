// The menu button style dialog: the marker shape a menu's buttons show and its two colours, with a
// preview of the shape.
#pragma once

#include "render/VtlLabel.h"

#include <QDialog>

class QComboBox;
class QLabel;

namespace vtl {

class TColorComboBox;

class TdlgDVDMenuButtonStyle : public QDialog
{
public:
    explicit TdlgDVDMenuButtonStyle(const TDVDMenuButtonStyle &style, QWidget *parent = nullptr);
    QComboBox *cmbDvdButtonStyle = nullptr;
    TColorComboBox *cmbHighlight = nullptr;
    TColorComboBox *cmbSelect = nullptr;
    [[nodiscard]] TDVDMenuButtonStyle Style() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *FPreview = nullptr;
};

} // namespace vtl
