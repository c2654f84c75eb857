/*
 * Opens a PDF through Poppler, counts its pages or renders them in order, and passes each picture
 * to a callback. Each call loads the document anew and keeps nothing afterwards. Pages delivered
 * before a later one fails stay delivered, so a false result can follow some successful callbacks.
 */
#include "platform/PdfPages.h"

#include <poppler-qt6.h>

#include <algorithm>
#include <memory>

namespace vtl {

namespace {

constexpr int MaxBoxSide = 8192;

std::unique_ptr<Poppler::Document> LoadPdf(const QString &fileName)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    // A document still locked by a password counts as unreadable, just like one that fails to
    // load.
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return document;
}

} // namespace

int PdfPageCount(const QString &fileName)
{
    const std::unique_ptr<Poppler::Document> document = LoadPdf(fileName);
    return document ? document->numPages() : -1;
}

bool RenderPdfPages(const QString &fileName, const QSize &box,
                    const std::function<bool(int page, const QImage &picture)> &take, QString &error)
{
    const std::unique_ptr<Poppler::Document> document = LoadPdf(fileName);
    if (!document) {
        error = QStringLiteral("The PDF file cannot be read: ") + fileName;
        return false;
    }
    // Zero or negative sides become 1, which keeps the scale below positive.
    const QSize limit(std::clamp(box.width(), 1, MaxBoxSide), std::clamp(box.height(), 1, MaxBoxSide));
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page) {
            error = QStringLiteral("The PDF page cannot be read");
            return false;
        }
        const QSizeF points = page->pageSizeF();
        if (points.width() <= 0 || points.height() <= 0) {
            error = QStringLiteral("The PDF page has no size");
            return false;
        }
        // Points are 1/72 inch: the resolution that fits the page into the box.
        const double scale = std::min(limit.width() / points.width(), limit.height() / points.height());
        // A page of 720 x 540 points in a 1440 x 1440 box has ratios 2 and 2.67; the smaller gives
        // 144 dpi and 1440 x 1080 pixels.
        const double dpi = 72.0 * scale;
        QImage picture = page->renderToImage(dpi, dpi);
        if (picture.isNull()) {
            error = QStringLiteral("The PDF page cannot be rendered");
            return false;
        }
        // Stopping early is the caller's choice, so it still ends in success.
        if (!take(i, picture.convertToFormat(QImage::Format_RGB32)))
            break;
    }
    return true;
}

} // namespace vtl
