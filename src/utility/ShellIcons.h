// The desktop's file icons for files that have no thumbnail: icons come from the icon theme by the
// file's MIME type, each kept once under an index that both image lists share. Shortcuts here are
// symbolic links and ".desktop" links.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <memory>

class QPainter;

namespace vtl {

// A view at one icon size on the shared icon table.
class TShellImageList
{
public:
    explicit TShellImageList(int size);
    int GetSize() const { return FSize; }
    int Count() const;
    QIcon GetIcon(int index) const;
    // The icon at the list's size; a null pixmap for an unknown index.
    QPixmap GetBitmap(int index) const;
    void Draw(QPainter &canvas, int x, int y, int index) const;

private:
    int FSize;
};

class TQShellIcons : public QObject
{
public:
    explicit TQShellIcons(QObject *owner = nullptr);
    ~TQShellIcons() override;

    TShellImageList *SmallImages() const { return FSmallImages.get(); }
    TShellImageList *LargeImages() const { return FLargeImages.get(); }
    // Set when the icon theme gives no icons at all.
    bool Failed() const { return FFailed; }

private:
    std::unique_ptr<TShellImageList> FSmallImages;
    std::unique_ptr<TShellImageList> FLargeImages;
    bool FFailed = false;
};

// The index of the file's icon in the shared table; -1 when the theme has none for it.
int GetSysIconIndex(const QString &fileName);
// A ".lnk" or ".desktop" file (any case), or a symbolic link.
bool IsShortcutFile(const QString &fileName);
// The target of a symbolic link or of a ".desktop" link to a file; the name itself for anything else,
// and whenever the target cannot be read.
QString ResolveShortcut(const QString &fileName);

} // namespace vtl
