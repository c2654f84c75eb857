// The pages of a PDF file rendered as pictures (Poppler).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace vtl {

// The number of pages; -1 when the file is not a readable PDF.
[[nodiscard]] int PdfPageCount(const QString &fileName);
// Renders every page fitted into box (keeping its shape, enlarged when smaller) and hands each to
// take (0-based page, picture); take returns false to stop. A box side is limited to 8192 pixels.
// False with error set when the file cannot be read or a page cannot be rendered.
[[nodiscard]] bool RenderPdfPages(const QString &fileName, const QSize &box,
                                  const std::function<bool(int page, const QImage &picture)> &take,
                                  QString &error);

} // namespace vtl
