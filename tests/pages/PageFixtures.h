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
    title.RevealEffectMode = TRevealMode::EndOnly;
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

// A page of the oldest form (the designer's form as text), designed on 480 x 360: a main text, a
// shape and a picture turned by 90 degrees, over a navy page with a tiled texture.
inline QByteArray LegacyPageText(const QString &picture, const QString &texture)
{
    return QStringLiteral(R"(object frmEdit: TfrmTitlePageEditor_EditFrame
  Left = 0
  Top = 0
  ClientWidth = 480
  ClientHeight = 360
  Caption = '%2'
  Color = clNavy
  Tag = 1
  Hint = ''
  object VtlLabel1: TVtlLabel
    Left = 40
    Top = 20
    Width = 400
    Height = 40
    Caption = 'Old title'
    Font.Height = -27
    Font.Name = 'DejaVu Sans'
    Font.Color = clYellow
    Alignment = taCenter
    Tag = 727272
  end
  object QShape1: TQShape
    Left = 20
    Top = 200
    Width = 100
    Height = 60
    Shape = 2
    Brush.Color = clRed
    Pen.Color = clRed
  end
  object VtlImage1: TVtlImage
    Left = 300
    Top = 150
    Width = 40
    Height = 80
    Filename = '%1'
    Rotation = 90
  end
end
)")
        .arg(picture, texture)
        .toUtf8();
}

// A picture twice as wide as high: its left half red, its right half blue.
inline QImage HalfRedHalfBlue(int w = 80, int h = 40)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

} // namespace vtl::test
