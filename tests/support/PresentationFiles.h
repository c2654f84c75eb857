// Small presentations made by the tests: a zip archive of stored entries and three-slide .pptx packages.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <tuple>
#include <utility>
#include <zlib.h>

namespace vtl::test {

// A zip archive of stored entries.
inline QByteArray MakeZip(const QList<std::pair<QString, QByteArray>> &entries)
{
    // The entries and the directory grow side by side in one pass, because the directory has to
    // follow the last entry but needs each entry's offset and checksum. An empty list gives only
    // the end record.
    QByteArray zip, directory;
    // Zip numbers are little-endian, so the low byte goes first, whatever the byte order of the
    // machine.
    const auto u16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    // Low half first, then high: 0x04034b50 comes out as the bytes 50 4B 03 04, the "PK" mark that
    // begins an entry.
    const auto u32 = [&u16](QByteArray &b, quint32 v) {
        u16(b, quint16(v & 0xFFFF)), u16(b, quint16(v >> 16));
    };
    for (const auto &[name, data] : entries) {
        // Converted before measuring, since the headers state the name's length in bytes, which
        // differs from the QString's length for non-ASCII names.
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
        // Taken before the header is appended, as the directory must point at the header's first
        // byte. With a first entry named "a" of 3 bytes, the second starts at 30 + 1 + 3 = 34.
        const quint32 offset = quint32(zip.size());
        // The local header: version 20, then flags, method, time and date, all 0. Method 0 means
        // stored, which is why the compressed and the plain size written next are the same number.
        u32(zip, 0x04034b50), u16(zip, 20), u16(zip, 0), u16(zip, 0), u16(zip, 0), u16(zip, 0);
        u32(zip, crc), u32(zip, quint32(data.size())), u32(zip, quint32(data.size()));
        u16(zip, quint16(n.size())), u16(zip, 0);
        zip.append(n).append(data);
        // The directory record repeats the checksum, sizes and name of the local header. The two
        // must agree, so a change to one belongs in the other too.
        u32(directory, 0x02014b50), u16(directory, 20), u16(directory, 20), u16(directory, 0),
            u16(directory, 0);
        u16(directory, 0), u16(directory, 0), u32(directory, crc), u32(directory, quint32(data.size()));
        u32(directory, quint32(data.size())), u16(directory, quint16(n.size())), u16(directory, 0);
        // The last field is the entry's offset; the zeros before it are the comment length, disk
        // number and attributes.
        u16(directory, 0), u16(directory, 0), u16(directory, 0), u32(directory, 0), u32(directory, offset);
        directory.append(n);
    }
    // Must be read before the directory is appended; afterwards the size would be the directory's
    // end instead of its start.
    const quint32 directoryOffset = quint32(zip.size());
    zip.append(directory);
    // The end record, by which readers find the directory. The entry count is written twice, for
    // this disk and for the whole archive, in 16 bits each.
    u32(zip, 0x06054b50), u16(zip, 0), u16(zip, 0), u16(zip, quint16(entries.size()));
    u16(zip, quint16(entries.size())), u32(zip, quint32(directory.size())), u32(zip, directoryOffset),
        u16(zip, 0);
    return zip;
}

// Declares the prefixes a, r and p that the slide and presentation XML use. The space ending each
// of the first two pieces keeps the attributes apart once the literals are joined.
inline const char *const Namespaces =
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

// Both arguments go in as raw XML: text with & or < must come already escaped, and an empty
// transition leaves the slide without one.
inline QByteArray Slide(const QString &text, const QString &transition)
{
    // One arg() call with three strings fills all places in a single pass, so a "%1" inside the
    // text or transition is not taken for a placeholder.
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

// The relationships part of a package part: (id, type, target) each; a type without a scheme is one of
// the package's own ("slide", "audio").
inline QByteArray Relationships(const QList<std::tuple<QString, QString, QString>> &relationships)
{
    QByteArray xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (const auto &[id, type, target] : relationships) {
        const QString fullType =
            type.contains(u':')
                ? type
                : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type;
        xml += QStringLiteral(R"(<Relationship Id="%1" Type="%2" Target="%3"/>)")
                   .arg(id, fullType, target)
                   .toUtf8();
    }
    return xml + "</Relationships>";
}

// A sound file of a package: a WAV header without samples.
inline QByteArray PackageSound()
{
    // The length 16 is given because the literal holds zero bytes that would otherwise end it. "$"
    // is 36, the RIFF size: 16 + 28 = 44 bytes in all, less the first 8.
    return QByteArray("RIFF$\0\0\0WAVEfmt ", 16) + QByteArray(28, '\0');
}

// A looping package of three slides (the third named by an absolute target); each slide is its XML and
// the relationships of its part (none when empty), media are files under ppt/media/.
inline QByteArray ThreeSlidePackage(const std::array<std::pair<QByteArray, QByteArray>, 3> &slides,
                                    const QStringList &media)
{
    // Slide order comes from the rId2, rId3, rId4 list in presentation.xml, resolved through its
    // relationships. The content types name exactly three slides and cover media only by the wav
    // extension.
    QList<std::pair<QString, QByteArray>> entries{
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="wav" ContentType="audio/wav"/>)"
         R"(<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>)"
         R"(<Override PartName="/ppt/slides/slide1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>)"
         R"(<Override PartName="/ppt/slides/slide2.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>)"
         R"(<Override PartName="/ppt/slides/slide3.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/></Types>)"},
        {"_rels/.rels", Relationships({{"rId1", "officeDocument", "ppt/presentation.xml"}})},
        {"ppt/presentation.xml",
         QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><p:presentation )") + Namespaces +
             R"(><p:sldIdLst><p:sldId id="256" r:id="rId2"/><p:sldId id="257" r:id="rId3"/><p:sldId id="258" r:id="rId4"/>)"
             R"(</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>)"},
        {"ppt/_rels/presentation.xml.rels", Relationships({{"rId2", "slide", "slides/slide1.xml"},
                                                           {"rId3", "slide", "slides/slide2.xml"},
                                                           {"rId4", "slide", "/ppt/slides/slide3.xml"}})},
        {"ppt/presProps.xml", QByteArray(R"(<?xml version="1.0"?><p:presentationPr )") + Namespaces +
                                  R"(><p:showPr loop="1"/></p:presentationPr>)"},
    };
    for (int i = 0; i < 3; ++i) {
        const QString part = QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1);
        entries.append({part, slides[i].first});
        // The test is for empty bytes: Relationships({}) still returns a root element and would
        // add a part.
        if (!slides[i].second.isEmpty())
            entries.append(
                {QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1), slides[i].second});
    }
    // Media are bare file names; slides reach them as "../media/name", relative to ppt/slides/.
    for (const QString &name : media)
        entries.append({"ppt/media/" + name, PackageSound()});
    return MakeZip(entries);
}

// Three slides: the second advances after 7 s with a slow smooth fade and a sound; the third is
// reached through a wipe from the right.
inline QByteArray ThreeSlidePresentation(
    const QString &secondTransition = QStringLiteral(R"(<p:transition spd="slow" advTm="7000"><p:fade/>)"))
{
    // secondTransition must leave its p:transition element open, since the sound and the closing
    // tag are appended here. The rId8 target climbs one level above the package root from
    // ppt/slides/; no element of the slide uses it.
    return ThreeSlidePackage(
        {{{Slide("One", ""), {}},
          {Slide("Two", secondTransition +
                            R"(<p:sndAc><p:stSnd>)"
                            R"(<p:snd r:embed="rId9" name="chime.wav"/></p:stSnd></p:sndAc></p:transition>)"),
           Relationships(
               {{"rId9", "audio", "../media/chime.wav"}, {"rId8", "audio", "../../../etc/passwd"}})},
          {Slide("Three", R"(<p:transition><p:wipe dir="r"/></p:transition>)"), {}}}},
        {"chime.wav"});
}

// The same slides with the second hidden and a recorded narration placed on the third (an audio shape
// naming narration.wav twice, as the presentation program writes it).
inline QByteArray NarratedPresentation()
{
    // The link rId7 and the embed rId6 must match the ids given to the third slide's relationships
    // below; both lead to the same file.
    const QString narration = QStringLiteral(
        R"(<p:pic><p:nvPicPr><p:cNvPr id="3" name="Recorded Sound"/><p:cNvPicPr/><p:nvPr>)"
        R"(<a:audioFile r:link="rId7"/><p:extLst><p:ext uri="{DAA4B4D4-6D71-4841-9C94-3DE3D2A8E6F4}">)"
        R"(<p14:media xmlns:p14="http://schemas.microsoft.com/office/powerpoint/2010/main" r:embed="rId6"/>)"
        R"(</p:ext></p:extLst></p:nvPr></p:nvPicPr><p:blipFill><a:blip/></p:blipFill><p:spPr><a:xfrm>)"
        R"(<a:off x="0" y="0"/><a:ext cx="304800" cy="304800"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>)"
        R"(</a:prstGeom></p:spPr></p:pic>)");
    QByteArray second =
        Slide("Two", R"(<p:transition spd="slow" advTm="7000"><p:fade/><p:sndAc><p:stSnd>)"
                     R"(<p:snd r:embed="rId9" name="chime.wav"/></p:stSnd></p:sndAc></p:transition>)");
    // Relies on Slide() opening its root with exactly "<p:sld "; if that text changed, nothing
    // would be replaced and the slide would stay visible.
    second.replace("<p:sld ", "<p:sld show=\"0\" ");
    QByteArray third = Slide("Three", R"(<p:transition><p:wipe dir="r"/></p:transition>)");
    // Puts the sound's picture last in the shape tree, after the text box.
    third.replace("</p:spTree>", narration.toUtf8() + "</p:spTree>");
    return ThreeSlidePackage(
        {{{Slide("One", ""), {}},
          {second, Relationships({{"rId9", "audio", "../media/chime.wav"}})},
          {third, Relationships({{"rId6", "http://schemas.microsoft.com/office/2007/relationships/media",
                                  "../media/narration.wav"},
                                 {"rId7", "audio", "../media/narration.wav"}})}}},
        {"chime.wav", "narration.wav"});
}

} // namespace vtl::test
