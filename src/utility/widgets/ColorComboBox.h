// A drop-down list of 16 named colours and one custom entry that opens the colour dialog. The chosen
// colour is both a TColor and an HTML colour text ("#RRGGBB", upper-case hex).
#pragma once

#include "platform/Graphics.h"

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

namespace vtl {

// The colour table: value and display name of each of the 17 entries (the last is the custom one).
struct TColorEntry
{
    TColor Value;
    QString Name;
};
const QList<TColorEntry> &ColorComboEntries();
constexpr int kCustomColorIndex = 16;

// "#RRGGBB" of a colour (system colours resolved).
QString ColorToHTML(TColor color);
// The colour of "#RRGGBB" (any case); an empty text gives black, a text that does not convert white.
TColor HTMLToColor(const QString &text);

// The colour dialog's custom colours in their text form, "ColorA=RRGGBB" lines.
QStringList DefaultCustomColorLines();
// Reads and writes those lines; errors are ignored.
QStringList LoadCustomColorLines(const QString &fileName);
void SaveCustomColorLines(const QString &fileName, const QStringList &lines);

// Runs the colour dialog: starts at color and with the custom colour lines; true when confirmed (color
// then holds the choice). The lines come back as the dialog left them. Replaceable for tests.
using TColorDialogRunner = std::function<bool(QWidget *owner, QColor &color, QStringList &customLines)>;
TColorDialogRunner SetColorDialogRunner(TColorDialogRunner runner);

class TColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TColorComboBox(QWidget *parent = nullptr);

    TColor ColorValue() const { return FColorValue; }
    void SetColorValue(TColor value);
    const QString &HTMLcolor() const { return FHTMLcolor; }
    void SetHTMLcolor(const QString &text);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool v);
    const QString &ColorFile() const { return FColorFile; }
    void SetColorFile(const QString &v) { FColorFile = v; }

    // Adds the entry "None" (clNone, no colour) after the custom one; the box then shows clNone by it.
    void AddNoneItem();

    // The colour of an item (from its text).
    TColor ItemColor(int index) const;

    // Paints one item into rect (used by the list and by the closed box).
    void DrawItem(QPainter &painter, int index, const QRect &rect, bool selected) const;

    // At least the width the box is made with, so that layouts leave each colour its swatch.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void OnChange();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Change(int index);
    void PickCustomColor();

    TColor FColorValue = 0;
    QString FHTMLcolor = QStringLiteral("#000000");
    bool FShowText = true;
    QString FColorFile;
    int FNoneIndex = -1;
};

} // namespace vtl
