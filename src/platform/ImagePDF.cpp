// A PDF file of pictures, one picture a page, written page by page: each page holds one image in the
// compression asked for (none, LZW, JPEG or Flate), fitted to the paper and centred; the document
// information names the title and the author.
#include "platform/ImageCodecs.h"
#include "platform/ImageProc.h"

#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <vector>
#include <zlib.h>

namespace vtl::codec {

namespace {

// A PDF text string: plain ASCII as a literal, anything else as UTF-16 with its byte order mark.
QByteArray PdfText(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii) {
        QByteArray out("(");
        for (const QChar c : text) {
            const char ch = static_cast<char>(c.unicode());
            if (ch == '(' || ch == ')' || ch == '\\')
                out += '\\';
            out += ch;
        }
        return out + ')';
    }
    QByteArray out("<FEFF");
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray Num(double v)
{
    QByteArray s = QByteArray::number(v, 'f', 2);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

// The picture's samples as packed 8-bit RGB rows.
QByteArray RgbSamples(const QImage &image)
{
    const int w = image.width(), h = image.height();
    QByteArray out(qsizetype(w) * h * 3, Qt::Uninitialized);
    auto *dst = reinterpret_cast<uchar *>(out.data());
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            *dst++ = static_cast<uchar>(qRed(row[x]));
            *dst++ = static_cast<uchar>(qGreen(row[x]));
            *dst++ = static_cast<uchar>(qBlue(row[x]));
        }
    }
    return out;
}

// LZW as PDF's LZWDecode reads it by default: codes of 9 to 12 bits, most significant bit first, a clear
// code first, the code length growing one code early (EarlyChange 1), the table cleared before it is full.
class LzwEncoder
{
public:
    QByteArray Encode(const QByteArray &data)
    {
        Reset();
        Put(ClearCode);
        int prefix = -1;
        for (const char ch : data) {
            const auto byte = static_cast<uchar>(ch);
            if (prefix < 0) {
                prefix = byte;
                continue;
            }
            const int found = Find(prefix, byte);
            if (found >= 0) {
                prefix = found;
                continue;
            }
            Put(prefix);
            Add(prefix, byte);
            prefix = byte;
        }
        if (prefix >= 0) {
            Put(prefix);
            // The reader adds an entry for this code too before it reads the end code.
            ++FNext;
            UpdateWidth();
        }
        Put(EndCode);
        if (FBitCount > 0)
            FOut += static_cast<char>((FBits << (8 - FBitCount)) & 0xFF);
        return FOut;
    }

private:
    static constexpr int ClearCode = 256;
    static constexpr int EndCode = 257;
    static constexpr int FirstFree = 258;
    static constexpr int LastCode = 4093; // cleared here, before a 13-bit code would be needed
    static constexpr size_t Slots = 8192;

    void Reset()
    {
        FKeys.fill(-1);
        FNext = FirstFree;
        FWidth = 9;
    }
    static size_t Slot(int key) { return (size_t(key) * 2654435761u >> 7) & (Slots - 1); }
    int Find(int prefix, uchar byte) const
    {
        const int key = (prefix << 8) | byte;
        for (size_t s = Slot(key);; s = (s + 1) & (Slots - 1)) {
            if (FKeys[s] == key)
                return FCodes[s];
            if (FKeys[s] < 0)
                return -1;
        }
    }
    void Add(int prefix, uchar byte)
    {
        const int key = (prefix << 8) | byte;
        size_t s = Slot(key);
        while (FKeys[s] >= 0)
            s = (s + 1) & (Slots - 1);
        FKeys[s] = key;
        FCodes[s] = static_cast<uint16_t>(FNext++);
        if (FNext >= LastCode) {
            Put(ClearCode);
            Reset();
        } else {
            UpdateWidth();
        }
    }
    void UpdateWidth() { FWidth = FNext >= 2048 ? 12 : FNext >= 1024 ? 11 : FNext >= 512 ? 10 : 9; }
    void Put(int code)
    {
        FBits = (FBits << FWidth) | uint32_t(code);
        FBitCount += FWidth;
        while (FBitCount >= 8) {
            FBitCount -= 8;
            FOut += static_cast<char>((FBits >> FBitCount) & 0xFF);
        }
        FBits &= (1u << FBitCount) - 1;
    }

    std::array<int, Slots> FKeys{};
    std::array<uint16_t, Slots> FCodes{};
    int FNext = FirstFree;
    int FWidth = 9;
    uint32_t FBits = 0;
    int FBitCount = 0;
    QByteArray FOut;
};

bool Deflate(const QByteArray &data, QByteArray &out)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    out.resize(static_cast<qsizetype>(size));
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(data.constData()), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out.resize(static_cast<qsizetype>(size));
    return true;
}

QString SystemReason(int code)
{
    return QString::fromLocal8Bit(std::generic_category().message(code));
}

// Writes out what the file buffers; false with the system's reason when it cannot (Qt names none for
// a write the disk cut short).
bool WriteOut(QSaveFile &file, QString &reason)
{
    errno = 0;
    if (file.flush())
        return true;
    const int code = errno;
    reason = code != 0 ? SystemReason(code) : file.errorString();
    return false;
}

} // namespace

struct PdfWriter::State
{
    QSaveFile file;
    qint64 offset = 0;
    std::vector<qint64> objects; // file offset of object n at n - 1; 0 while not written
    std::vector<int> pages;
    bool failed = false;
    QString reason; // the system's reason for the first write that failed
};

PdfWriter::PdfWriter() = default;
PdfWriter::~PdfWriter() = default;

bool PdfWriter::Open(const QString &fileName, QString &error)
{
    S = std::make_unique<State>();
    S->file.setFileName(fileName);
    if (!S->file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot create %1: %2").arg(fileName, S->file.errorString());
        S.reset();
        return false;
    }
    // Objects 1 and 2, the catalogue and the page tree, are written at the end.
    S->objects = {0, 0};
    Write(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    return !S->failed;
}

void PdfWriter::Write(const QByteArray &bytes)
{
    if (S->failed)
        return;
    errno = 0;
    if (S->file.write(bytes) != bytes.size()) {
        const int code = errno;
        S->failed = true;
        // A buffered write that failed names no reason ("Unknown error"); writing out what is buffered
        // gives the system's ("No space left on device").
        if (WriteOut(S->file, S->reason))
            S->reason = code != 0 ? SystemReason(code) : S->file.errorString();
    }
    S->offset += bytes.size();
}

int PdfWriter::NewObject()
{
    S->objects.push_back(0);
    return static_cast<int>(S->objects.size());
}

void PdfWriter::WriteObject(int number, const QByteArray &dictionary, const QByteArray *stream)
{
    S->objects[size_t(number) - 1] = S->offset;
    QByteArray head = QByteArray::number(number) + " 0 obj\n" + dictionary;
    if (stream) {
        Write(head + "\nstream\n");
        Write(*stream);
        Write("\nendstream\nendobj\n");
    } else {
        Write(head + "\nendobj\n");
    }
}

bool PdfWriter::AddPage(const QImage &picture, const TIOParams &p, QString &error)
{
    if (!S) {
        error = QStringLiteral("no PDF file open");
        return false;
    }
    const QImage image = picture.isNull() ? QImage() : ConvertTo24Bit(picture);
    // The paper, or with no paper size the picture's own size at its resolution.
    double pageW = p.PDF_PaperWidth, pageH = p.PDF_PaperHeight;
    if (pageW <= 0 || pageH <= 0) {
        pageW = image.isNull() ? 595.28 : image.width() * 72.0 / std::max(1, p.DpiX);
        pageH = image.isNull() ? 841.89 : image.height() * 72.0 / std::max(1, p.DpiY);
    }
    QByteArray content, resources;
    if (!image.isNull()) {
        QByteArray data, filter;
        switch (p.PDF_Compression) {
        case TIOPDFCompression::ioPDF_Uncompressed:
            data = RgbSamples(image);
            break;
        case TIOPDFCompression::ioPDF_LZW:
            data = LzwEncoder().Encode(RgbSamples(image));
            filter = "/LZWDecode";
            break;
        case TIOPDFCompression::ioPDF_JPEG: {
            TIOParams jpeg;
            jpeg.JPEG_Quality = p.JPEG_Quality;
            jpeg.DpiX = p.DpiX;
            jpeg.DpiY = p.DpiY;
            TResult<QByteArray> written = WriteJPEG(image, jpeg);
            if (!written) {
                error = written.Error();
                return false;
            }
            data = std::move(written).Value();
            filter = "/DCTDecode";
            break;
        }
        default:
            if (!Deflate(RgbSamples(image), data)) {
                error = QStringLiteral("PDF: cannot compress the picture");
                return false;
            }
            filter = "/FlateDecode";
            break;
        }
        const int imageObject = NewObject();
        QByteArray dict = "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) +
                          " /Height " + QByteArray::number(image.height()) +
                          " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        if (!filter.isEmpty())
            dict += " /Filter " + filter;
        dict += " /Length " + QByteArray::number(data.size()) + " >>";
        WriteObject(imageObject, dict, &data);
        // Fitted to the page and centred.
        const double scale = std::min(pageW / image.width(), pageH / image.height());
        const double w = image.width() * scale, h = image.height() * scale;
        content = "q " + Num(w) + " 0 0 " + Num(h) + ' ' + Num((pageW - w) / 2) + ' ' + Num((pageH - h) / 2) +
                  " cm /Im0 Do Q\n";
        resources = "/Resources << /XObject << /Im0 " + QByteArray::number(imageObject) +
                    " 0 R >> /ProcSet [/PDF /ImageC] >> ";
    }
    const int contentObject = NewObject();
    WriteObject(contentObject, "<< /Length " + QByteArray::number(content.size()) + " >>", &content);
    const int pageObject = NewObject();
    WriteObject(pageObject, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(pageW) + ' ' + Num(pageH) +
                                "] " + resources + "/Contents " + QByteArray::number(contentObject) +
                                " 0 R >>");
    S->pages.push_back(pageObject);
    if (S->failed) {
        error = QStringLiteral("cannot write %1: %2").arg(S->file.fileName(), S->reason);
        return false;
    }
    return true;
}

bool PdfWriter::Close(const TIOParams &p, QString &error)
{
    if (!S) {
        error = QStringLiteral("no PDF file open");
        return false;
    }
    // A document without pages still gets one empty page.
    if (S->pages.empty() && !AddPage(QImage(), p, error))
        return false;
    QByteArray kids;
    for (const int page : S->pages)
        kids += QByteArray::number(page) + " 0 R ";
    WriteObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    WriteObject(2, "<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(S->pages.size()) +
                       " >>");
    const int info = NewObject();
    QByteArray infoDict = "<< /Producer " + PdfText(QStringLiteral("Vantelo"));
    if (!p.PDF_Title.isEmpty())
        infoDict += " /Title " + PdfText(p.PDF_Title);
    if (!p.PDF_Author.isEmpty())
        infoDict += " /Author " + PdfText(p.PDF_Author);
    WriteObject(info, infoDict + " >>");
    const qint64 xref = S->offset;
    QByteArray table = "xref\n0 " + QByteArray::number(S->objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 at : S->objects)
        table += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(S->objects.size() + 1) + " /Root 1 0 R /Info " +
             QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    Write(table);
    const QString name = S->file.fileName();
    // The last buffered bytes are written out first: a failure there would pass commit() unseen and
    // put a document short of its end in the old one's place.
    if (!S->failed && !WriteOut(S->file, S->reason))
        S->failed = true;
    const bool ok = !S->failed && S->file.commit();
    const QString reason = S->failed ? S->reason : S->file.errorString();
    S.reset();
    if (!ok)
        error = QStringLiteral("cannot write %1: %2").arg(name, reason);
    return ok;
}

} // namespace vtl::codec
