// Small presentations made by the tests: a zip archive of stored entries and a three-slide .pptx.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>
#include <zlib.h>

namespace vtl::test {

// A zip archive of stored entries.
inline QByteArray MakeZip(const QList<std::pair<QString, QByteArray>> &entries)
{
    QByteArray zip, directory;
    const auto u16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&u16](QByteArray &b, quint32 v) {
        u16(b, quint16(v & 0xFFFF)), u16(b, quint16(v >> 16));
    };
    for (const auto &[name, data] : entries) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
        const quint32 offset = quint32(zip.size());
        u32(zip, 0x04034b50), u16(zip, 20), u16(zip, 0), u16(zip, 0), u16(zip, 0), u16(zip, 0);
        u32(zip, crc), u32(zip, quint32(data.size())), u32(zip, quint32(data.size()));
        u16(zip, quint16(n.size())), u16(zip, 0);
        zip.append(n).append(data);
        u32(directory, 0x02014b50), u16(directory, 20), u16(directory, 20), u16(directory, 0),
            u16(directory, 0);
        u16(directory, 0), u16(directory, 0), u32(directory, crc), u32(directory, quint32(data.size()));
        u32(directory, quint32(data.size())), u16(directory, quint16(n.size())), u16(directory, 0);
        u16(directory, 0), u16(directory, 0), u16(directory, 0), u32(directory, 0), u32(directory, offset);
        directory.append(n);
    }
    const quint32 directoryOffset = quint32(zip.size());
    zip.append(directory);
    u32(zip, 0x06054b50), u16(zip, 0), u16(zip, 0), u16(zip, quint16(entries.size()));
    u16(zip, quint16(entries.size())), u32(zip, quint32(directory.size())), u32(zip, directoryOffset),
        u16(zip, 0);
    return zip;
}

inline const char *const Namespaces =
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

inline QByteArray Slide(const QString &text, const QString &transition)
{
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld %1><p:cSld><p:spTree>)"
               R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)"
               R"(<p:sp><p:nvSpPr><p:cNvPr id="2" name="T"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr><p:spPr>)"
               R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="5000000" cy="1000000"/></a:xfrm>)"
               R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/><a:p><a:r>)"
               R"(<a:t>%2</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld>%3</p:sld>)")
        .arg(QString::fromLatin1(Namespaces), text, transition)
        .toUtf8();
}

// Three slides: the second advances after 7 s with a slow smooth fade and a sound; the third is
// reached through a wipe from the right.
inline QByteArray ThreeSlidePresentation(
    const QString &secondTransition = QStringLiteral(R"(<p:transition spd="slow" advTm="7000"><p:fade/>)"))
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    return MakeZip({
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="wav" ContentType="audio/wav"/>)"
         R"(<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>)"
         R"(<Override PartName="/ppt/slides/slide1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>)"
         R"(<Override PartName="/ppt/slides/slide2.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>)"
         R"(<Override PartName="/ppt/slides/slide3.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" +
             rel + R"(officeDocument" Target="ppt/presentation.xml"/></Relationships>)"},
        {"ppt/presentation.xml",
         QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><p:presentation )") + Namespaces +
             R"(><p:sldIdLst><p:sldId id="256" r:id="rId2"/><p:sldId id="257" r:id="rId3"/><p:sldId id="258" r:id="rId4"/>)"
             R"(</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>)"},
        {"ppt/_rels/presentation.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId2" Type=")" +
             rel +
             R"(slide" Target="slides/slide1.xml"/>)"
             R"(<Relationship Id="rId3" Type=")" +
             rel +
             R"(slide" Target="slides/slide2.xml"/>)"
             R"(<Relationship Id="rId4" Type=")" +
             rel + R"(slide" Target="/ppt/slides/slide3.xml"/></Relationships>)"},
        {"ppt/presProps.xml", QByteArray(R"(<?xml version="1.0"?><p:presentationPr )") + Namespaces +
                                  R"(><p:showPr loop="1"/></p:presentationPr>)"},
        {"ppt/slides/slide1.xml", Slide("One", "")},
        {"ppt/slides/slide2.xml",
         Slide("Two", secondTransition +
                          R"(<p:sndAc><p:stSnd>)"
                          R"(<p:snd r:embed="rId9" name="chime.wav"/></p:stSnd></p:sndAc></p:transition>)")},
        {"ppt/slides/_rels/slide2.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId9" Type=")" +
             rel +
             R"(audio" Target="../media/chime.wav"/>)"
             R"(<Relationship Id="rId8" Type=")" +
             rel + R"(audio" Target="../../../etc/passwd"/></Relationships>)"},
        {"ppt/media/chime.wav", QByteArray("RIFF$\0\0\0WAVEfmt ", 16) + QByteArray(28, '\0')},
        {"ppt/slides/slide3.xml", Slide("Three", R"(<p:transition><p:wipe dir="r"/></p:transition>)")},
    });
}

} // namespace vtl::test
