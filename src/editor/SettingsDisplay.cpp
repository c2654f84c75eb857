#include "editor/SettingsDisplay.h"

#include <QPainter>

#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "render/VtlLabel.h"
#include "utility/CanvasUtils.h"
#include "utility/Routine.h"

namespace vtl {

QString GetEffectsSummary(const QString &mask, bool motion)
{
    if (mask.isEmpty())
        return QStringLiteral("Disabled");
    const int limit = motion ? MotionEffectIdCount : TransitionIdCount;
    int count = 0;
    int first = -1;
    for (int j = 1; j <= mask.size(); ++j) {
        if (mask.at(j - 1) != QLatin1Char('1'))
            continue;
        if (j > limit)
            break;
        if (count == 0)
            first = j - 1;
        ++count;
    }
    if (count == 1)
        return motion ? GetMotionEffectName(NamedMotionEffect(first)) : GetTransitionName(first);
    return QStringLiteral("%1 enabled").arg(count);
}

QString GetCaptionTypeText(const TFrameCaptions &captions)
{
    switch (captions.GetCaptionType()) {
    case TCaptionType::FileName:
        return QStringLiteral("Filename");
    case TCaptionType::FileDate:
        return QStringLiteral("File Date");
    case TCaptionType::Template:
        return captions.CaptionCustomText;
    case TCaptionType::Own:
        return QStringLiteral("Text for Each Image");
    case TCaptionType::None:
        break;
    }
    return QStringLiteral("None");
}

int GetDefaultDisplayTime(const TVtlProject &project)
{
    return project.DefaultDelay > 0 ? project.DefaultDelay : 1;
}

void NormalizeProjectTransitions(TVtlProject &project)
{
    if (project.Transitions.toUpper() == QLatin1String("TRUE"))
        project.Transitions = GetAllowedTransitions(QString());
}

int CheckTimeValue(int value, int fallback,
                   const std::function<void(const QString &routine, const QString &line)> &log)
{
    int result = value > 0 ? value : fallback;
    if (result == 0) {
        if (log)
            log(QStringLiteral("CheckTimeValue"),
                QStringLiteral("Error: Null Display Time  (%1/%2)").arg(value).arg(fallback));
        result = 5;
    }
    return result;
}

int GetCaptionTextTop(const QRect &area, int textHeight, bool centreVertically, int position)
{
    if (centreVertically) {
        int top = area.top() + (area.height() - textHeight) / 2;
        if (area.height() > textHeight + 5)
            top += IsBottomPosition(position) ? 6 : -6;
        return top;
    }
    return IsBottomPosition(position) ? area.top() + area.height() - textHeight : area.top();
}

QRect GetPreviewCaptionArea(const QRect &rect, const QSize &viewSize, int marginPercent)
{
    const int h = PercentOf(viewSize.width(), marginPercent);
    const int v = PercentOf(viewSize.height(), marginPercent);
    return QRect(QPoint(rect.left() + h, rect.top() + v), QPoint(rect.right() - h, rect.bottom()));
}

QRect DrawCaption(QPainter &canvas, const QRect &area, bool centreVertically, double scale,
                  const TFrameCaptions &settings, const QString &text)
{
    TCanvasTextOptions options;
    switch (PositionColumn(settings.CaptionPosition)) {
    case 0:
        options.Alignment = TTextAlignment::Left;
        break;
    case 2:
        options.Alignment = TTextAlignment::Right;
        break;
    default:
        options.Alignment = TTextAlignment::Centre;
        break;
    }
    options.BackColour = settings.CaptionBackgroundColor;
    options.ShadowColour = settings.CaptionShadowColor;
    options.ShadowStyle = static_cast<TTextShadowStyle>(std::min<int>(settings.CaptionShadowStyle, 2));
    options.Bold = settings.CaptionIsBold();
    options.Italic = settings.CaptionIsItalic();
    options.Underline = settings.CaptionIsUnderline();
    options.FontSize = std::max(1, CeilToInt(settings.CaptionFontSize * scale));
    options.FontColour = settings.CaptionFontColor;
    if (!settings.CaptionFontName.isEmpty())
        options.FontName = settings.CaptionFontName;
    const QString lines = CaptionRawToText(text);

    TCanvasTextOptions measure = options;
    measure.MeasureOnly = true;
    const int h = DrawCanvasText(canvas, area, measure, lines);
    const int top = GetCaptionTextTop(area, h, centreVertically, settings.CaptionPosition);
    const QRect target(area.left(), top, area.width(), centreVertically ? h : area.bottom() + 1 - top);
    DrawCanvasText(canvas, target, options, lines);
    return QRect(area.left(), top, area.width(), h);
}

} // namespace vtl
