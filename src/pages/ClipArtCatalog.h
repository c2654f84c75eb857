// The program's clip-art collection: a folder whose sub-folders are the categories, each holding
// pictures (PNG, JPEG, BMP, GIF: the picture types the program can draw).
#pragma once

#include <QString>
#include <QStringList>

namespace vtl {

inline const QString AllClipArtCategory = QStringLiteral("All Clip Art");

// "All Clip Art" first, then the sub-folder names; empty when the folder cannot be read.
QStringList ClipArtCategories(const QString &clipArtFolder);
// The pictures of a category (full paths). "All Clip Art" lists every sub-folder at any depth (those
// starting with "." skipped), sorted; files lying directly in the clip-art folder are not clip art.
QStringList ClipArtFiles(const QString &clipArtFolder, const QString &category);
bool IsClipArtPicture(const QString &file);

} // namespace vtl
