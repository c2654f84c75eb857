// The fixture menu page of the page tests: a photo background, a title text, a shape and three
// buttons, with colours the pixel probes look for.
#pragma once

#include "TestSupport.h"
#include "pages/PageSurface.h"

namespace vtl::test {

constexpr TColor FixtureTextColor = 0x00FFFF;      // yellow
constexpr TColor FixtureShapeColor = 0x0000FF;     // red
constexpr TColor FixtureButtonColor = 0xFFFFFF;    // white
constexpr TColor FixtureHighlightColor = 0x00DD00; // green
constexpr TColor FixtureSelectColor = 0xDD0000;    // blue
const QRect FixtureShapeRect(40, 400, 120, 100);
const QRect FixtureTitleRect(60, 40, 600, 80);

inline void FillMenuPage(TPageSurface &page, const QString &photo, int buttonCount = 3)
{
    page.Style.ShowTexture = !photo.isEmpty();
    page.Style.BackgroundFile = photo;
    page.Style.DrawMethod = TTextureDrawMethod::Stretch;
    page.Style.BackgroundColor1 = 0x404040;
    page.Style.BackgroundColor2 = 0x404040;
    page.Style.ButtonStyle = TDVDMenuButtonStyle{27, FixtureSelectColor, FixtureHighlightColor};

    TQShape shape;
    shape.SetShape(jstRectangle);
    shape.SetPen(TQShapePen{FixtureShapeColor, 1, Qt::SolidLine});
    shape.SetBrush(TQShapeBrush{FixtureShapeColor, Qt::SolidPattern});
    shape.SetBounds(FixtureShapeRect);
    page.Add(std::move(shape));

    TVtlLabel title;
    title.Caption = QStringLiteral("Holiday");
    title.Font = QFont(QStringLiteral("DejaVu Sans"));
    title.Font.setPointSize(40);
    title.Font.setBold(true);
    title.FontColor = FixtureTextColor;
    title.Alignment = taCenter;
    title.RevealEffectMode = 2;
    page.Add(std::move(title)).SetBounds(FixtureTitleRect);

    const char *captions[] = {"Play", "Scenes", "Extras", "More", "Other", "Last"};
    for (int i = 0; i < buttonCount; ++i) {
        TVtlLabel button;
        button.Caption = QString::fromLatin1(captions[i % 6]);
        button.Font = QFont(QStringLiteral("DejaVu Sans"));
        button.Font.setPointSize(20);
        button.FontColor = FixtureButtonColor;
        button.Alignment = taCenter;
        button.SetLabelType(pltDVDButton);
        button.SetDVDButtonStyle(page.Style.ButtonStyle);
        button.SetDVDButtonEnabled(true);
        button.DVDButtonLinkIndex = i + 1;
        const int column = i / 4;
        const int row = i % 4;
        page.Add(std::move(button)).SetBounds(QRect(300 + column * 200, 200 + row * 80, 180, 50));
    }
}

} // namespace vtl::test
