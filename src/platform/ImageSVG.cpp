// SVG pictures. Qt's SVG reader opens every file a document names (an <image> with a path), itself and
// on the calling thread, past our checks of outside files: a FIFO named there blocks the program for
// good. So the reader is handed a copy of the document that names nothing outside itself, and the
// picture is drawn straight at the size it is wanted at.
#include "platform/ImageCodecs.h"
#include "platform/ImageProc.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <zlib.h>

namespace vtl::codec {

namespace {

// The largest document taken after decompression: a compressed file may not swell past it.
constexpr qsizetype MaxSvgDocumentBytes = qsizetype(64) << 20;

bool IsGzip(const QByteArray &data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1F && uchar(data[1]) == 0x8B;
}

bool Gunzip(const QByteArray &data, QByteArray &out, QString &error)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        error = QStringLiteral("svg: cannot start decompression");
        return false;
    }
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    out.clear();
    char chunk[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        if (out.size() > MaxSvgDocumentBytes) {
            inflateEnd(&z);
            error = QStringLiteral("svg: compressed document too large");
            return false;
        }
        if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            result = Z_BUF_ERROR;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) {
        error = QStringLiteral("svg: compressed document is damaged");
        return false;
    }
    return true;
}

// A picture carried inside the document ("data:...;base64,..."), read by our own readers and handed on
// as a PNG of ours; empty when it is not a picture we read. Qt's reader would take any format it
// guesses, an SVG that names outside files among them.
QString CheckedInlinePicture(const QString &href)
{
    const qsizetype at = href.lastIndexOf(QLatin1String("base64,"));
    if (at < 0)
        return {};
    const QByteArray bytes = QByteArray::fromBase64(QStringView(href).mid(at + 7).toLatin1());
    const TIOFileType type = TImageIO::FindBufferFormat(bytes);
    if (type == TIOFileType::ioSVG || type == TIOFileType::ioUnknown)
        return {};
    TImageIO picture;
    QByteArray png;
    if (!picture.LoadFromBuffer(bytes, type) || !picture.SaveToBuffer(png, TIOFileType::ioPNG))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The value an href attribute may keep: a place inside the document, or a picture it carries.
// Anything else names something outside it and is dropped (empty).
QString KeptReference(const QString &href)
{
    const QString value = href.trimmed();
    if (value.startsWith(u'#'))
        return value;
    if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return CheckedInlinePicture(value);
    return {};
}

} // namespace

TResult<QByteArray> SvgWithoutOutsideReferences(const QByteArray &data)
{
    QByteArray document;
    if (IsGzip(data)) {
        QString error;
        if (!Gunzip(data, document, error))
            return TFailure{error};
    } else {
        document = data;
    }
    QXmlStreamReader reader(document);
    QByteArray written;
    QXmlStreamWriter writer(&written);
    writer.writeStartDocument();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QXmlStreamAttributes kept;
            bool dropped = false;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                QString value = attribute.value().toString();
                if (attribute.name().compare(QLatin1String("href"), Qt::CaseInsensitive) == 0) {
                    value = KeptReference(value);
                    dropped = dropped || value.isEmpty();
                    if (value.isEmpty())
                        continue;
                }
                kept.append(attribute.qualifiedName().toString(), value);
            }
            // A picture whose file is dropped is left out whole.
            if (dropped && reader.name() == QLatin1String("image")) {
                reader.skipCurrentElement();
                break;
            }
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
                writer.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
            writer.writeAttributes(kept);
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        // The document type (entities, outside declarations) and processing instructions (style sheets
        // named by address) are left out; the entities the document uses are already expanded.
        default:
            break;
        }
    }
    if (reader.hasError())
        return TFailure{QStringLiteral("svg: ") + reader.errorString()};
    writer.writeEndDocument();
    return written;
}

TResult<QImage> ReadSVG(const QByteArray &data, TIOParams &p, TReadPart part)
{
    TResult<QByteArray> document = SvgWithoutOutsideReferences(data);
    if (!document)
        return TFailure{document.Error()};
    QBuffer buffer(&document.Value());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Our limit, in megabytes of 32-bit pixels, as for Qt's other readers.
    QImageReader::setAllocationLimit(static_cast<int>(IOMaxPixels * 4 / (1024 * 1024)));
    const QSize own = reader.size();
    if (!own.isValid() || !IOSizeAllowed(own.width(), own.height()))
        return TFailure{own.isValid() ? QStringLiteral("svg: picture too large")
                                      : QStringLiteral("svg: no picture")};
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 4;
    p.ImageCount = 1;
    // Drawn straight at the whole reduction that still covers the size wanted.
    const int reduction = WantedReduction(p, own.width(), own.height());
    const QSize size((own.width() + reduction - 1) / reduction, (own.height() + reduction - 1) / reduction);
    p.JPEG_ScaleUsed = reduction;
    p.Width = size.width();
    p.Height = size.height();
    if (part == TReadPart::Facts)
        return QImage();
    if (size != own)
        reader.setScaledSize(size);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return TFailure{QStringLiteral("svg: ") + reader.errorString()};
    // In place: the premultiplied picture is not copied.
    image.convertTo(QImage::Format_ARGB32);
    return image;
}

} // namespace vtl::codec
