// imle.hpp: IMultiLineEdit, the window system's multi-line text editor
// (class 10).
//
// Offsets are 0-based byte positions in the text the window holds; lines
// are numbered from 0, and a line's length includes its line end. Text goes
// in and out through the window's import/export buffer, in one of three
// line-end formats (EOLFormat): the window holds what was imported, and
// export writes it with the line ends of the format in force. The operations
// that take a format set it first; any value but the three sets none.
//
// Long changes (removeAll, the edit region, importFromFile) switch the
// window's drawing off while they run and on again after, when it was on.
//
// Text files hold the text's bytes in the chosen format followed by one
// byte 0x1A; importing drops every 0x1A.
//
// At the keyboard, Left and Right without Shift, while text is selected,
// leave the cursor at the selection's start or end and take the selection
// away, so that what is typed next goes there; with Shift they move the
// cursor and the selection follows it.
#ifndef IMLE_HPP
#define IMLE_HPP

#include <icolor.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <itextctl.hpp>

#include <cstdint>

class IFont;
class IResourceId;

class IMultiLineEdit : public ITextControl {
public:
  static const Style wordWrap;          // 0x1: lines wrap at the window edge
  static const Style border;            // 0x2
  static const Style verticalScroll;    // 0x4
  static const Style horizontalScroll;  // 0x8
  static const Style readOnly;          // 0x10
  static const Style ignoreTab;         // 0x20: Tab goes to the owner
  static const Style classDefaultStyle; // visible, wordWrap, border, verticalScroll
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // As a bound of a range for selectRange: the end of the text.
  static const unsigned long endOfText;  // 0xFFFFFFFE

  // Line ends: crLf and crLfAlternate CR LF, lf LF alone.
  enum EOLFormat { crLf, lf, crLfAlternate };
  // Scoped, since the border style takes the name in the class.
  enum class ColorArea { foreground, background, border };

  IMultiLineEdit(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                 const Style& style = defaultStyle());
  IMultiLineEdit(unsigned long id, IWindow* parent);
  // Wraps the window; its format rectangle is left as it is.
  IMultiLineEdit(const IWindowHandle& handle);
  ~IMultiLineEdit() override;

  // ---- Drawing ----
  IMultiLineEdit& enableRefresh(Boolean enable = true);
  IMultiLineEdit& disableRefresh();

  // ---- Text ----
  // The text as export writes it, in the format in force: as held at first,
  // but with each LF line end written as CR LF once an operation that takes
  // a format has set crLf (their default: importFromFile, exportToFile,
  // insert and the rest). Its length then passes textLength(), which counts
  // the text as held, as every offset and line length does: an offset found
  // in text() is no offset of the window's.
  IString text() const override;
  // The bytes held (a line end as imported or typed: LF, or CR LF).
  unsigned long textLength() const override;
  // The text replaces all (null: empty), imported at the cursor in the
  // format in force.
  IMultiLineEdit& setText(const char* text) override;
  IMultiLineEdit& setText(const IResourceId& text) override;
  // Length 0: up to the text's zero byte.
  IMultiLineEdit& setText(const char* text, unsigned long length);
  IMultiLineEdit& removeAll();
  // The length export writes for the whole text.
  unsigned long formattedLength() const;

  // ---- The import/export buffer ----
  IMultiLineEdit& setImportExportBuffer(char* buffer, unsigned long size);
  // The buffer's first `length` bytes go in at *offset (-1: the cursor),
  // which moves behind them; answers the bytes imported. Raises library
  // error 57 when the text would pass the limit, and imports nothing then.
  unsigned long import(long* offset, unsigned long length);
  // Writes from *offset (advanced) into the buffer, at most *count bytes
  // (lowered by what was written); answers the bytes written.
  unsigned long exportBuffer(long* offset, unsigned long* count);

  // ---- Inserting (length 0: up to the zero byte; null: empty) ----
  // At the cursor, which ends behind the text.
  IMultiLineEdit& insert(const char* text, unsigned long length = 0, EOLFormat type = crLf);
  // At the end; the cursor stays.
  IMultiLineEdit& add(const char* text, unsigned long length = 0, EOLFormat type = crLf);
  // At the offset; a cursor behind it moves with the text it was behind.
  IMultiLineEdit& insertAt(const char* text, unsigned long offset, unsigned long length = 0,
                           EOLFormat type = crLf);
  // A line before the line, or after the last line when the window has no
  // such line, with a line end of the format (none for another value).
  IMultiLineEdit& addLine(const char* text, unsigned long line, EOLFormat type = crLf);
  IMultiLineEdit& addLineAsLast(const char* text, EOLFormat type = crLf);

  // ---- Lines ----
  // An empty last line (after a final line end) is not counted.
  unsigned long numberOfLines() const;
  // With its line end; empty past the last line.
  IString lineText(unsigned long line) const;
  // Nothing past the last line.
  IMultiLineEdit& removeLine(unsigned long line);
  unsigned long cursorLinePosition() const;
  IMultiLineEdit& setCursorLinePosition(unsigned long line);
  // The first visible line.
  unsigned long top() const;
  IMultiLineEdit& setTop(unsigned long line);
  unsigned long visibleLines() const;

  // ---- Selection ----
  Boolean hasSelectedText() const;
  // (first, last) selected; (cursor, cursor) without a selection.
  IRange selectedRange() const;
  // As export writes it.
  unsigned long selectedTextLength() const;
  // The selection as export writes it and its zero byte; without a
  // selection, one zero character.
  IString selectedText() const;
  // From the first to the second bound inclusive; a first bound above the
  // second selects backwards. endOfText: past the end of the text.
  IMultiLineEdit& selectRange(const IRange& range);
  IMultiLineEdit& setCursorPosition(unsigned long offset);

  // ---- Editing and the clipboard ----
  // At the keyboard the editor cuts with Ctrl+X or Shift+Delete, copies with
  // Ctrl+C or Ctrl+Insert and pastes with Ctrl+V or Shift+Insert; a frame's
  // accelerator for one of these keys takes it first.
  // cut, copy, clear and discard raise IInvalidRequest when nothing is
  // selected (ask hasSelectedText() first); paste when the clipboard holds
  // no text.
  virtual IMultiLineEdit& cut();
  virtual IMultiLineEdit& copy();
  virtual IMultiLineEdit& paste();
  // Blanks over the selected characters; line ends stay.
  virtual IMultiLineEdit& clear();
  // Deletes the selection; the clipboard keeps what it holds.
  virtual IMultiLineEdit& discard();
  // Undoes the last change; with nothing to undo, forgets what could be.
  IMultiLineEdit& undo();
  Boolean isUndoable() const;

  // ---- Switches ----
  Boolean isReadOnly() const;
  IMultiLineEdit& enableEditing(Boolean enable = true);
  IMultiLineEdit& disableEditing();
  Boolean isChanged() const;
  IMultiLineEdit& setChangedFlag();
  IMultiLineEdit& resetChangedFlag();
  Boolean isWordWrap() const;
  IMultiLineEdit& enableWordWrap(Boolean enable = true);
  IMultiLineEdit& disableWordWrap();
  // 0xFFFFFFFF: no limit.
  unsigned long limit() const;
  // Raises "MLM_SETTEXTLIMIT" for a limit below the text's length.
  IMultiLineEdit& setLimit(unsigned long limit);
  IMultiLineEdit& setTab(unsigned long width);

  // ---- The edit region (the format rectangle) ----
  // The window's own size.
  IMultiLineEdit& setEditRegion();
  IMultiLineEdit& setEditRegion(const ISize& size);
  IMultiLineEdit& setEditRegionWidth(long width);
  IMultiLineEdit& setEditRegionHeight(long height);
  long editRegionWidth() const;
  long editRegionHeight() const;

  // ---- Font and colours ----
  // The font's attributes go to the window; the font itself stays as it is.
  IMultiLineEdit& setFont(const IFont& font) override;
  // border is not answered: library error 39.
  IColor color(ColorArea area) const;
  virtual IMultiLineEdit& setColor(ColorArea area, const IColor& color);

  // ---- Files ----
  // File names are the system's: "C:\NOTES\A.TXT", as IFileDialog answers
  // them (a name without a drive letter is a host path).
  // Inserts the file at the cursor in chunks of up to 1024 bytes, every
  // 0x1A dropped; answers the bytes inserted. A file that cannot be opened
  // (there is none, or it cannot be read) raises IAccessError "fopen"
  // before anything goes in: the text is then as it was.
  unsigned long importFromFile(const char* fileName, EOLFormat type = crLf);
  // The text and a byte 0x1A; answers the text's bytes, 0 for an empty
  // window (the file untouched), -1 when the file cannot be opened, -2 when
  // writing or closing it fails. These failures are answered, not raised:
  // check the answer (the export operations below answer them alike).
  long exportToFile(const char* fileName, EOLFormat type = crLf);
  long exportSelectedTextToFile(const char* fileName, EOLFormat type = crLf);
  long exportFile(const char* fileName, Boolean selectionOnly);

private:
  class RefreshBracket;

  void setFormat(EOLFormat type);
  unsigned long selection(unsigned long which) const;
  IMultiLineEdit& sendFormatRect(std::int32_t width, std::int32_t height, unsigned long flags,
                                 const char* signature);

  // 1 while the window draws, 0 after drawing was switched off through
  // this object.
  std::int32_t refreshOn = 1;
};

#endif
