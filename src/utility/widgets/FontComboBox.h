// The installed font families, each name drawn in its own typeface with a "TT" mark before scalable
// (TrueType-like) fonts; fonts of another script are greyed in the control's own font.
#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QString>

namespace vtl {

// Flags word of an item.
constexpr int kFontTrueType = 0x4;
constexpr int kFontSymbol = 0x100;
constexpr int kFontOtherCharset = 0x200;
// The item data role that holds an item's flags word.
constexpr int kFontFlagsRole = Qt::UserRole + 1;
// Rows the drop-down list shows.
constexpr int kFontDropDownCount = 16;

// The flags of an installed family; false when the family is not listed (not TrueType with ttOnly,
// "Default", names beginning with "@" or "WST_").
bool FontFamilyFlags(const QString &family, bool ttOnly, int &flags);
// Whether a family of these flags and this name is listed.
bool FontFamilyListed(const QString &family, int flags, bool ttOnly);

// The 12 x 12 "TT" mark on a background colour.
QPixmap MakeTrueTypeMark(const QColor &background);

class TExFontComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TExFontComboBox(QWidget *parent = nullptr);

    bool TTonly() const { return FTTonly; }
    void SetTTonly(bool v);
    bool UseItemFont() const { return FUseItemFont; }
    void SetUseItemFont(bool v);
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int v);

    // The selected family; empty when none is selected.
    QString FontName() const;
    void SetFontName(const QString &name);
    // Selects name, listing it first when it is not installed under that name: a text keeps showing
    // its own font (such as "Arial", served here by a metric-compatible family).
    void ShowFontName(const QString &name);

    // Fills the list again, selecting FontName.
    void Reset();
    int ItemFlags(int index) const;
    // The mark bitmap (rebuilt when the background colour changes).
    const QPixmap &TrueTypeMark() const;

protected:
    void showPopup() override;
    void changeEvent(QEvent *event) override;

private:
    bool FTTonly = false;
    bool FUseItemFont = true;
    int FDropDownWidth = 0;
    QString FFontName;
    mutable QPixmap FMark;
    mutable QColor FMarkColor;
};

} // namespace vtl
