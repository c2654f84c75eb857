// Page files (".kvg"): INI text with [PageInfo], [Page_Style], [Default_Font] and one [Item_n] per page
// object, its geometry both in pixels of the design size and in thousandths of the page. Read into a
// page surface at any size and written from one. Page files come from outside (shared pages,
// templates): counts, geometry and sizes are bounded when read.
#pragma once

#include "pages/PageSurface.h"
#include "platform/Dialogs.h"
#include "platform/Result.h"
#include "utility/SystemRoutine.h"

#include <QString>
#include <QStringList>

namespace vtl {

class TCustomIniFile;

// Bounds of what a page file may ask for.
constexpr int MaxPageItems = 1000;
constexpr int MaxPageExtent = 16384; // pixels of the surface, per coordinate
constexpr int MaxPageFontSize = 500; // points
// The largest page file read: a page of a thousand items with long captions is a few megabytes.
constexpr qint64 MaxPageFileBytes = qint64(8) << 20;

enum class TPageReadMode : int
{
    Page = 0,          // a page
    ApplyTemplate = 1, // a style template laid onto the page
    DesignSize = 2     // a page at its design size
};

enum class TPageLoadKind : int
{
    Interactive = 0,         // for editing
    AsStored = 1,            // rendering
    AsStoredNoBackground = 2 // rendering without loading the background picture
};

struct TPageReadOptions
{
    // "%Slideshow%" buttons take their caption and link from these "n: title" entries, one each.
    QStringList *Entries = nullptr;
    // The text of "%Heading%" items; without one such items are left out.
    QString Heading;
    bool UseAlternateGeometry = false;
    TPageReadMode ReadMode = TPageReadMode::Page;
    TPageLoadKind LoadKind = TPageLoadKind::AsStored;
    // The page is read into a designer the user works in: only then is the user asked about a menu
    // button whose slideshow was removed (a preview shows the page as it is).
    bool DesignerActive = false;
};

// "%" and the rest for a path inside the program folder; other paths unchanged.
QString MakeProgramRelativePath(const QString &path);
// A value starting with "%" and a slash or backslash gets the program folder in place of the "%";
// backslashes become "/".
QString ExpandProgramPath(const QString &value);

// Item font style as three letters ("B--"); strike-out is not kept.
QString ItemFontStyleToText(TFontStyles style);
// Bold, italic and underline by exact upper-case letters in their places; shorter texts: none.
TFontStyles TextToItemFontStyle(const QString &text);

QString ItemSectionName(int n);

// What reading a page file tells beyond the objects it puts on the surface.
struct TPageFileFacts
{
    bool HasSourcePhoto = false; // the page names a source photo
    // The user chose not to go on after an object could not be made: the objects after it were not
    // read, and the page is not whole.
    bool Stopped = false;
};

// Shows the wait cursor while it lives, and lifts it while a question is put to the user.
class THourglassQuestions : public TQuestionHost
{
public:
    explicit THourglassQuestions(TQuestionHost &Inner);
    int AskUser(const TMessageRequest &request) override;

private:
    TQuestionHost &FInner;
    IHourglass FHourglass;
};

// Reads the page into the surface, replacing its objects. Fails with a text for the user when the file
// cannot be read or the page is refused (a legacy page, an error while reading); objects read so far
// stay. Never raises: what went wrong also goes to the surface's log. What reading asks (an object
// that cannot be made, a menu button whose slideshow was removed) goes to questions; a host without a
// window takes each question's safe answer.
[[nodiscard]] TResult<TPageFileFacts> LoadPageFile(TPageSurface &surface, const QString &fileName,
                                                   const TPageReadOptions &options, TQuestionHost &questions);
// The same from an open INI; raises on a refused page. fileName is empty for an INI from elsewhere.
[[nodiscard]] TPageFileFacts ReadPage(TPageSurface &surface, const TCustomIniFile &ini,
                                      const QString &fileName, const TPageReadOptions &options,
                                      TQuestionHost &questions);

// Reads a page of the oldest form (the designer's form in text form, bounded as every designed-object
// text is) into the surface: its texts, pictures and shapes, laid out again when the form names its
// client size, and from the form's own properties the background. Raises EError or EFormDesigner when
// the file cannot be read.
void ReadLegacyPage(TPageSurface &surface, const QString &fileName, bool &hasSourcePhoto);

// Writes every section of the page into the INI. Each [Item_n] is emptied before it is written (only
// the geometry of the other layout of a template stays) and item sections above the new count go, so
// that no object keeps a key of an earlier one.
void WritePage(const TPageSurface &surface, TCustomIniFile &ini, bool writeAlternateGeometry);
// Writes the page file in one atomic step over the old one (other sections of the file stay). Raises
// EError "You have not selected an alternate layout!" for alternate geometry without a layout, and
// EError "An error was encountered saving your file: " with the reason when the file cannot be written.
void SavePageFile(const TPageSurface &surface, const QString &fileName, bool writeAlternateGeometry = false);

} // namespace vtl
