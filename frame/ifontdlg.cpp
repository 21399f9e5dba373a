// IFontDialog and its handler.
#include <ifontdlg.hpp>
#include <istddlg.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <ifont.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

#include <algorithm>
#include <cstring>

namespace {

// Shows the standard font dialog and writes an accepted choice back to the caller's IFont. Unlike
// the file dialog's, its Settings object fills a FONTDLG directly; initialize() makes a private
// copy with its own texts, style bits and, if needed, a screen presentation space, and passes it
// to the module. Messages return through fontDialogProcedure, and the font is updated when the
// window is destroyed. The texts in both records are heap copies, freed by freeTexts before their
// record is deleted.
const char* const source = "ifontdlg";
const char* const setFamilySignature = "IFontDialog::Settings::setFamily(const char*)";
const unsigned short familyBufferLength = 32;

IFontDialog::Style currentDefaultStyle(FNTS_RESETBUTTON);

// The old text is deleted before the new one is copied, so text must not point into field. A null
// text leaves the field null, which unsets it.
void replaceText(PSZ& field, const char* text)
{
  delete[] field;
  field = IStandardDialogs::heapText(text);
}

// Copies at most 32 bytes of a name into the family buffer, zeros after it.
void fillFamily(PSZ buffer, const char* name)
{
  // A name of 7 characters is followed by 25 zeros, but one of 32 or more fills the buffer with no
  // zero at its end, so readers must limit the length themselves.
  std::memset(buffer, 0, familyBufferLength);
  if (name)
    std::memcpy(buffer, name, strnlen(name, familyBufferLength));
}

HWND handleOf(const IWindow* window)
{
  return window ? static_cast<HWND>(window->handle().handleValue()) : 0;
}

void freeTexts(FONTDLG& record)
{
  delete[] record.pszTitle;
  delete[] record.pszPreview;
  delete[] record.pszPtSizeList;
  delete[] record.pszFamilyname;
}

}  // namespace

const IFontDialog::Style IFontDialog::helpButton(FNTS_HELPBUTTON);
const IFontDialog::Style IFontDialog::applyButton(FNTS_APPLYBUTTON);
const IFontDialog::Style IFontDialog::resetButton(FNTS_RESETBUTTON);
const IFontDialog::Style IFontDialog::modeless(FNTS_MODELESS);
const IFontDialog::Style IFontDialog::bitmapOnly(FNTS_BITMAPONLY);
const IFontDialog::Style IFontDialog::vectorOnly(FNTS_VECTORONLY);
const IFontDialog::Style IFontDialog::fixedWidthOnly(FNTS_FIXEDWIDTHONLY);
const IFontDialog::Style IFontDialog::proportionalOnly(FNTS_PROPORTIONALONLY);
const IFontDialog::Style IFontDialog::noSynthesizedFonts(FNTS_NOSYNTHESIZEDFONTS);
const IFontDialog::Style IFontDialog::noStyle(0);
const IFontDialog::Style IFontDialog::classDefaultStyle(FNTS_RESETBUTTON);

IFontDialog::Style IFontDialog::defaultStyle()
{
  return currentDefaultStyle;
}

void IFontDialog::setDefaultStyle(const Style& style)
{
  currentDefaultStyle = style;
}

// ---- Settings --------------------------------------------------------------

IFontDialog::Settings::Settings(IFont* font) : ivFont(font), ivRecord(new FONTDLG{})
{
  ivRecord->cbSize = sizeof(FONTDLG);
  ivRecord->clrFore = -27;
  ivRecord->clrBack = -47;
  ivRecord->usWeight = 5;
  ivRecord->usWidth = 5;
  ivRecord->fAttrs.usRecordLength = sizeof(FATTRS);
  if (font) {
    ivRecord->fAttrs = font->fontAttributes();
    ivRecord->fl |= FNTS_INITFROMFATTRS;
    // The point size is kept as 16.16 fixed point: 12 points become 12 * 65536 = 786432.
    ivRecord->fxPointSize = static_cast<LONG>(font->pointSize() * 65536);
    if (font->isBitmap())
      ivRecord->fl |= FNTS_BITMAPONLY;
    if (font->isVector())
      ivRecord->fl |= FNTS_VECTORONLY;
    if (font->isFixed())
      ivRecord->fl |= FNTS_FIXEDWIDTHONLY;
  }
}

IFontDialog::Settings::Settings(const Settings& other)
{
  copyFrom(other);
}

IFontDialog::Settings& IFontDialog::Settings::operator=(const Settings& other)
{
  // Self-assignment must be skipped: clear() deletes the record that copyFrom() would then read.
  if (&other != this) {
    clear();
    copyFrom(other);
  }
  return *this;
}

IFontDialog::Settings::~Settings()
{
  clear();
}

void IFontDialog::Settings::copyFrom(const Settings& other)
{
  // Only the pointer is copied. The font stays the caller's, and it must live until the dialog has
  // ended, because the choice is written to it then.
  ivFont = other.ivFont;
  // The member-wise copy shares the four text pointers with the other record; each is replaced
  // below, or both records would free the same texts.
  ivRecord = new FONTDLG(*other.ivRecord);
  ivRecord->pszTitle = IStandardDialogs::heapText(other.ivRecord->pszTitle);
  ivRecord->pszPreview = IStandardDialogs::heapText(other.ivRecord->pszPreview);
  ivRecord->pszPtSizeList = IStandardDialogs::heapText(other.ivRecord->pszPtSizeList);
  ivRecord->pszFamilyname = IStandardDialogs::heapText(other.ivRecord->pszFamilyname);
}

// Leaves no record behind, so only copyFrom() or the end of the object may follow; the setters use
// ivRecord without a check.
void IFontDialog::Settings::clear()
{
  freeTexts(*ivRecord);
  delete ivRecord;
  ivRecord = nullptr;
}

IFontDialog::Settings& IFontDialog::Settings::setTitle(const char* title)
{
  replaceText(ivRecord->pszTitle, title);
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setTitle(const IResourceId& title)
{
  IString text = title.resourceLibrary().loadString(title.id());
  if (text.length())
    replaceText(ivRecord->pszTitle, text);
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setPreviewText(const char* text)
{
  replaceText(ivRecord->pszPreview, text);
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setPointSizes(const char* sizes)
{
  replaceText(ivRecord->pszPtSizeList, sizes);
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setFamily(const char* faceName)
{
  // A family name is required here, whereas the title, preview and size texts accept null to unset
  // them.
  IASSERTPARM(faceName != 0, source, setFamilySignature);
  replaceText(ivRecord->pszFamilyname, faceName);
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setPointSize(unsigned long points)
{
  // Keeps the low 16 bits and moves them into the whole-number half of the fixed-point value: 12
  // gives 786432, and 65548 (0x1000C) gives the same.
  ivRecord->fxPointSize = static_cast<LONG>((points & 0xFFFF) << 16);
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setPosition(const IPoint& position)
{
  ivRecord->x = static_cast<SHORT>(position.x());
  ivRecord->y = static_cast<SHORT>(position.y());
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setScreenPresSpace(const IPresSpaceHandle& hps)
{
  ivRecord->hpsScreen = static_cast<HPS>(hps.handleValue());
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setPrinterPresSpace(const IPresSpaceHandle& hps)
{
  ivRecord->hpsPrinter = static_cast<HPS>(hps.handleValue());
  return *this;
}

IFontDialog::Settings& IFontDialog::Settings::setDialogTemplate(const IResourceId& id)
{
  ivRecord->usDlgId = static_cast<USHORT>(id.id());
  ivRecord->hMod = static_cast<HMODULE>(id.resourceLibrary().handle().handleValue());
  return *this;
}

// ---- The dialog ------------------------------------------------------------

IFontDialog::IFontDialog(IWindow* parent, IWindow* owner, IHandler* dialogHandler,
                         const Style& style, const Settings& settings)
    : IFrameWindow(IFrameWindow::noWindow,
                   IResourceId(1000, ICurrentApplication::current().userResourceLibrary()))
{
  initialize(parent, owner, style, dialogHandler, settings);
}

IFontDialog::IFontDialog(IWindow* parent, IWindow* owner, const Style& style,
                         const Settings& settings)
    : IFontDialog(parent, owner, nullptr, style, settings)
{
}

IFontDialog::IFontDialog(IWindow* parent, IWindow* owner, const Settings& settings,
                         const Style& style)
    : IFontDialog(parent, owner, nullptr, style, settings)
{
}

IFontDialog::IFontDialog(IWindow* parent, IWindow* owner, const Style& style)
    : IFontDialog(parent, owner, nullptr, style, Settings())
{
}

// Copies the settings record so that the dialog can write its results without touching the
// caller's Settings. The texts are copied too, since the two records are freed separately.
void IFontDialog::initialize(IWindow* parent, IWindow* owner, Style style,
                             IHandler* dialogHandler, const Settings& settings)
{
  ICurrentThread::current().initializeQW(0);
  font = settings.ivFont;
  handler = dialogHandler;
  const FONTDLG& given = *settings.ivRecord;
  record = new FONTDLG(given);
  record->pszTitle = IStandardDialogs::heapText(given.pszTitle);
  record->pszPreview = IStandardDialogs::heapText(given.pszPreview);
  record->pszPtSizeList = IStandardDialogs::heapText(given.pszPtSizeList);
  // This is a buffer of fixed size rather than a fitted copy, because familyName() later reads the
  // family from it, up to usFamilyBufLen bytes.
  record->pszFamilyname = new char[familyBufferLength];
  record->usFamilyBufLen = familyBufferLength;
  fillFamily(record->pszFamilyname, given.pszFamilyname);
  // The caller's style with the bits the settings derived from the font.
  record->fl = static_cast<ULONG>(style.asUnsignedLong()) |
               (given.fl & (FNTS_INITFROMFATTRS | FNTS_BITMAPONLY | FNTS_VECTORONLY |
                            FNTS_FIXEDWIDTHONLY));
  // With a font given, its face name replaces any family from setFamily(), so the name agrees with
  // the attributes the dialog starts from.
  if (font) {
    record->fl |= FNTS_INITFROMFATTRS;
    fillFamily(record->pszFamilyname, record->fAttrs.szFacename);
  }
  // There is no separate flag for a position here, unlike in the file dialog: (0, 0) counts as not
  // set and centres the dialog, while (0, 10) is used as given.
  if (record->x == 0 && record->y == 0)
    record->fl |= FNTS_CENTER;
  if (record->usDlgId)
    record->fl |= FNTS_CUSTOM;
  record->ulUser = reinterpret_cast<std::uintptr_t>(this);
  record->pfnDlgProc = &IFontDialog::fontDialogProcedure;
  // A screen space is obtained only when the caller supplied neither kind. ownSpace remembers it,
  // so that releaseOwnSpace() never releases a space belonging to the caller.
  if (!record->hpsScreen && !record->hpsPrinter) {
    record->hpsScreen = WinGetPS(HWND_DESKTOP);
    ownSpace = record->hpsScreen;
  }
  setDefaultProcedure(&IStandardDialogs::defaultFontDialogProcedure);
  const HWND parentHandle = parent ? handleOf(parent) : HWND_DESKTOP;
  HWND made = 0;
  try {
    made = IStandardDialogs::fontDialog(parentHandle, handleOf(owner), record);
  } catch (...) {
    // The module or an entry point is missing.
    releaseOwnSpace();
    freeTexts(*record);
    delete record;
    record = nullptr;
    throw;
  }
  // A modeless dialog keeps its space until its end.
  if (!made || !dialogWindow)
    releaseOwnSpace();
  if (!made) {
    // A constructor that fails runs no destructor.
    freeTexts(*record);
    delete record;
    record = nullptr;
    ITHROWGUIERROR("WinFontDlg", source,
                   "IFontDialog::initialize(IWindow*,IWindow*,Style,IHandler*,const Settings&)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
}

// May be called repeatedly, as the end of the window, initialize() and the destructor all do so.
// It also removes the released handle from the record, so it must run before the record is
// deleted.
void IFontDialog::releaseOwnSpace()
{
  if (!ownSpace)
    return;
  WinReleasePS(static_cast<HPS>(ownSpace));
  if (record && record->hpsScreen == ownSpace)
    record->hpsScreen = 0;
  ownSpace = 0;
}

IFontDialog::~IFontDialog()
{
  // Destroying the window runs the WM_DESTROY steps of fontDialogProcedure, which still read the
  // record and may update the font, so this comes before anything is freed.
  if (dialogWindow)
    WinDestroyWindow(static_cast<HWND>(dialogWindow));
  releaseOwnSpace();
  freeTexts(*record);
  delete record;
}

IBase::Boolean IFontDialog::pressedOK() const
{
  return record->lReturn == DID_OK;
}

long IFontDialog::returnValue() const
{
  return record->lReturn;
}

unsigned long IFontDialog::systemReturnCode() const
{
  return static_cast<unsigned long>(record->lSRC);
}

IBase::Boolean IFontDialog::isModeless() const
{
  return (record->fl & FNTS_MODELESS) != 0;
}

IString IFontDialog::familyName() const
{
  // The buffer need not hold a zero: a 32-byte name fills it.
  return IString(record->pszFamilyname, static_cast<unsigned>(
                                            strnlen(record->pszFamilyname, record->usFamilyBufLen)));
}

unsigned long IFontDialog::pointSize() const
{
  // Drops the fraction of the fixed-point value: 10.5 points are stored as 688128, and shifting by
  // 16 gives 10.
  return static_cast<unsigned long>(record->fxPointSize) >> 16;
}

long IFontDialog::nominalPointSize() const
{
  return record->sNominalPointSize;
}

unsigned long IFontDialog::weightClass() const
{
  return record->usWeight;
}

unsigned long IFontDialog::widthClass() const
{
  return record->usWidth;
}

unsigned long IFontDialog::emHeight() const
{
  return static_cast<unsigned long>(record->lEmHeight);
}

unsigned long IFontDialog::xHeight() const
{
  return static_cast<unsigned long>(record->lXHeight);
}

unsigned long IFontDialog::externalLeading() const
{
  return static_cast<unsigned long>(record->lExternalLeading);
}

MRESULT IFontDialog::fontDialogProcedure(HWND window, ULONG eventId, MPARAM parameter1,
                                         MPARAM parameter2)
{
  auto* dialogRecord = static_cast<FONTDLG*>(WinQueryWindowPtr(window, QWL_USER));
  auto* dialog = dialogRecord ? reinterpret_cast<IFontDialog*>(dialogRecord->ulUser) : nullptr;
  return IStandardDialogs::dialogProcedure(
      dialog, &IStandardDialogs::defaultFontDialogProcedure, window, eventId, parameter1,
      parameter2,
      [&] {
        dialog->attachFrameHandler();
        dialog->dialogWindow = window;
        addToWindowSet(dialog, IWindowHandle(window));
        if (dialog->handler)
          dialog->handler->handleEventsFor(dialog);
      },
      [&] {
        // Cleared so that the destructor does not destroy the window a second time.
        dialog->dialogWindow = 0;
        removeFromWindowSet(dialog);
        if (dialog->handler)
          dialog->handler->stopHandlingEventsFor(dialog);
        // The font changes only after OK. This must come before releaseOwnSpace(), because the
        // space passed on may be the one initialize() obtained. It also comes after the dispatch,
        // so modelessDialogEnded still sees the font as it was before.
        if (dialog->pressedOK() && dialog->font) {
          const FONTDLG& chosen = *dialog->record;
          const HPS space = (chosen.flType & FTYPE_SCREEN)    ? chosen.hpsScreen
                            : (chosen.flType & FTYPE_PRINTER) ? chosen.hpsPrinter
                                                              : 0;
          dialog->font->setFromDialog(*dialog, space);
        }
        dialog->releaseOwnSpace();
      });
}

// ---- The handler -----------------------------------------------------------

IFontDialogHandler::IFontDialogHandler() = default;

IFontDialogHandler::~IFontDialogHandler() = default;

// Watches only for the end of a modeless dialog. Every event gets the result 0 and the answer
// false, so it goes on to other handlers and the default procedure.
IBase::Boolean IFontDialogHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() == WM_DESTROY) {
    // The cast gives null when the event's window is not a font dialog, and a modal dialog is
    // skipped as well, since its caller learns of the end when the constructor returns.
    auto* dialog = dynamic_cast<IFontDialog*>(event.window());
    if (dialog && dialog->isModeless())
      modelessDialogEnded(dialog);
  }
  event.setResult(0);
  return false;
}

IBase::Boolean IFontDialogHandler::modelessDialogEnded(IFontDialog*)
{
  return true;
}
