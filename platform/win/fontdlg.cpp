// The standard font dialog (nexa/win.h WinFontDlg).
//
// It offers the catalogue's faces that its FNTS_ filters let through and a
// list of sizes, with the emphasis as check boxes and a sample drawn in the
// font chosen; OK fills the record from the face and size its fields hold,
// Apply does as well and leaves the dialog up, Reset puts back what the
// fields held as it opened.
#include "win/stddlg.hpp"

#include "gpi/fontcat.hpp"
#include "win/winstate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace nexa::stddlg {

namespace {

using nexa::sim::FontDialogCall;
using nexa::sim::FontDialogSession;

PFONTDLG recordOf(HWND dialog)
{
  return static_cast<PFONTDLG>(WinQueryWindowPtr(dialog, QWL_USER));
}

// The catalogue font the dialog offers for a choice, or none.
std::optional<size_t> offeredFont(const FONTDLG& record, const FontDialogSession& choice)
{
  const auto& fonts = nexa::gpi::catalogue();
  const LONG points = static_cast<LONG>(choice.points);
  std::optional<size_t> bitmap, outline, anyBitmap;
  for (size_t i = 0; i < fonts.size(); ++i) {
    const auto& font = fonts[i];
    if (!nexa::gpi::sameFace(font.face, choice.face))
      continue;
    if (((record.fl & FNTS_BITMAPONLY) && font.outline) ||
        ((record.fl & FNTS_VECTORONLY) && !font.outline) ||
        ((record.fl & FNTS_FIXEDWIDTHONLY) && !font.fixedPitch) ||
        ((record.fl & FNTS_PROPORTIONALONLY) && font.fixedPitch))
      continue;
    if (font.outline) {
      outline = i;
    } else if (font.xRes == nexa::gpi::displayXRes() && font.yRes == nexa::gpi::displayYRes()) {
      if (font.points == points)
        bitmap = i;
      else if (!anyBitmap)
        anyBitmap = i;
    }
  }
  return bitmap ? bitmap : outline ? outline : anyBitmap;
}

// The faces the dialog offers, in the catalogue's order.
std::vector<std::string> offeredFaces(const FONTDLG& record)
{
  std::vector<std::string> faces;
  for (const auto& font : nexa::gpi::catalogue())
    if (std::find(faces.begin(), faces.end(), font.face) == faces.end() &&
        offeredFont(record, FontDialogSession{font.face, 10, 0, true}))
      faces.emplace_back(font.face);
  return faces;
}

// The sizes the dialog offers: the record's list (numbers apart), else a
// few common ones.
std::vector<std::string> offeredSizes(const FONTDLG& record)
{
  std::istringstream given(record.pszPtSizeList ? record.pszPtSizeList : "");
  std::vector<std::string> sizes;
  for (std::string size; given >> size;)
    sizes.push_back(size);
  if (sizes.empty())
    sizes = {"8", "10", "12", "14", "18", "24"};
  return sizes;
}

// A size in points as the dialog shows it: whole points, else with one
// decimal.
std::string sizeText(double points)
{
  std::ostringstream out;
  out << std::round(points * 10) / 10;
  return out.str();
}

// The points a size field holds, or none for a text that is no size.
std::optional<double> pointsOf(const std::string& size)
{
  char* end = nullptr;
  const double points = std::strtod(size.c_str(), &end);
  while (end && *end == ' ')
    ++end;
  if (size.empty() || !end || *end || !(points > 0 && points < 1000))
    return std::nullopt;
  return points;
}

struct EmphasisBox {
  USHORT id;
  USHORT bit;
  PCSZ label;
  PCSZ fontSuffix;  // of the sample's font presentation parameter
};
constexpr EmphasisBox emphasisBoxes[] = {
    {FNID_BOLD, FATTR_SEL_BOLD, "~Bold", ".Bold"},
    {FNID_ITALIC, FATTR_SEL_ITALIC, "~Italic", ".Italic"},
    {FNID_UNDERSCORE, FATTR_SEL_UNDERSCORE, "~Underline", ".Underscore"},
    {FNID_STRIKEOUT, FATTR_SEL_STRIKEOUT, "Stri~keout", ".Strikeout"},
};

// What the person has chosen in the dialog's items.
FontDialogSession personsChoice(HWND dialog)
{
  FontDialogSession choice;
  choice.face = windowText(itemOf(dialog, FNID_NAME));
  choice.points = pointsOf(windowText(itemOf(dialog, FNID_SIZE))).value_or(0);
  for (const EmphasisBox& box : emphasisBoxes)
    if (HWND check = itemOf(dialog, box.id); check && WinSendMsg(check, BM_QUERYCHECK, 0, 0))
      choice.emphasis |= box.bit;
  return choice;
}

// The sample shows the chosen face, size and emphasis, when the dialog
// offers them.
void showSample(HWND dialog)
{
  const HWND sample = itemOf(dialog, FNID_SAMPLE);
  const PFONTDLG record = recordOf(dialog);
  const FontDialogSession choice = personsChoice(dialog);
  const auto font = record ? offeredFont(*record, choice) : std::nullopt;
  if (!sample || !font || choice.points <= 0)
    return;
  std::string param = std::to_string(std::max(1L, std::lround(choice.points))) + "." +
                      nexa::gpi::catalogue()[*font].face;
  for (const EmphasisBox& box : emphasisBoxes)
    if (choice.emphasis & box.bit)
      param += box.fontSuffix;
  WinSetPresParam(sample, PP_FONTNAMESIZE, static_cast<ULONG>(param.size() + 1), param.data());
  WinInvalidateRect(sample, nullptr, FALSE);
}

// The record takes the font chosen (the catalogue's font `font`), as OK and
// Apply leave it.
void takeChoice(FONTDLG& record, const FontDialogSession& choice, size_t font)
{
  const auto& chosen = nexa::gpi::catalogue()[font];
  nexa::gpi::DrawSize size;
  if (chosen.outline) {
    const FIXED step = static_cast<FIXED>(std::lround(choice.points * 65536.0 / 72.0));
    const SIZEF box{step * nexa::gpi::displayXRes(), step * nexa::gpi::displayYRes()};
    size = nexa::gpi::outlineSize(box, nexa::gpi::displayXRes(), nexa::gpi::displayYRes());
  } else {
    size = nexa::gpi::bitmapSize(chosen);
  }
  const FONTMETRICS metrics = nexa::gpi::metricsOf(font, size, choice.emphasis);
  if (record.pszFamilyname)
    copyCut(record.pszFamilyname, record.usFamilyBufLen, chosen.face);
  record.fxPointSize = static_cast<LONG>(std::lround(choice.points * 65536.0));
  FATTRS& attrs = record.fAttrs;
  attrs = FATTRS{};
  attrs.usRecordLength = sizeof(FATTRS);
  attrs.fsSelection = choice.emphasis;
  attrs.lMatch = metrics.lMatch;
  copyCut(attrs.szFacename, sizeof attrs.szFacename, chosen.face);
  attrs.idRegistry = metrics.idRegistry;
  attrs.usCodePage = metrics.usCodePage;
  if (!chosen.outline) {
    attrs.lMaxBaselineExt = metrics.lMaxBaselineExt;
    attrs.lAveCharWidth = metrics.lAveCharWidth;
  }
  attrs.fsFontUse = chosen.outline ? FATTR_FONTUSE_OUTLINE : 0;
  record.flType = record.hpsScreen ? FTYPE_SCREEN : record.hpsPrinter ? FTYPE_PRINTER : 0;
  record.lEmHeight = metrics.lEmHeight;
  record.lXHeight = metrics.lXHeight;
  record.lExternalLeading = metrics.lExternalLeading;
  record.sNominalPointSize = metrics.sNominalPointSize;
  record.usWeight = metrics.usWeightClass;
  record.usWidth = metrics.usWidthClass;
}

void endFontDialog(HWND dialog, LONG button, const FontDialogSession* choice = nullptr,
                   std::optional<size_t> font = std::nullopt)
{
  auto* record = recordOf(dialog);
  if (!takeDialog(dialog) || !record)
    return;
  record->lReturn = button;
  record->lSRC = 0;
  if (button == DID_OK && choice && font)
    takeChoice(*record, *choice, *font);
  WinDestroyWindow(dialog);
}

// OK, or Apply: on the session's choice while the scripted user presses it,
// else on the person's; a face the dialog does not offer, or no size,
// leaves it up. OK ends the dialog; Apply fills the record and the
// procedure hears FNTM_APPLY, the dialog staying up.
void press(HWND dialog, bool apply)
{
  const PFONTDLG record = recordOf(dialog);
  const std::optional<Dialog> up = dialogOf(dialog);
  if (!record || !up)
    return;
  const FontDialogSession choice = up->fontChoice ? *up->fontChoice : personsChoice(dialog);
  const bool sized = up->fontChoice || choice.points > 0;
  const std::optional<size_t> font = sized ? offeredFont(*record, choice) : std::nullopt;
  if (font && apply) {
    takeChoice(*record, choice, *font);
    WinSendMsg(dialog, FNTM_APPLY, 0, 0);
  } else if (font) {
    endFontDialog(dialog, DID_OK, &choice, font);
  } else if (!up->fontChoice) {  // back to the field the dialog cannot take
    focusField(itemOf(dialog, offeredFont(*record, {choice.face, 10, 0, true}) ? FNID_SIZE : FNID_NAME));
  }
}

void fontOK(HWND dialog)
{
  press(dialog, false);
}

void fontCancel(HWND dialog)
{
  endFontDialog(dialog, DID_CANCEL);
}

// Reset: the face, the size and the emphasis go back to what the dialog
// opened with.
void reset(HWND dialog)
{
  const std::optional<Dialog> up = dialogOf(dialog);
  if (!up)
    return;
  setFieldText(itemOf(dialog, FNID_NAME), up->openedFace);
  setFieldText(itemOf(dialog, FNID_SIZE), up->openedSize);
  for (const EmphasisBox& box : emphasisBoxes)
    if (HWND check = itemOf(dialog, box.id))
      WinSendMsg(check, BM_SETCHECK, (up->openedEmphasis & box.bit) ? 1 : 0, 0);
  if (WinIsWindow(0, dialog))
    showSample(dialog);
}

void fontCommand(HWND dialog, USHORT id)
{
  if (id == FNID_APPLY)
    press(dialog, true);
  else if (id == FNID_RESET)
    reset(dialog);
}

// While a list follows what its field holds, its selection does not go
// back into the field being typed in.
thread_local bool listFollowsField = false;

// The list selects the item its field holds (whatever the case), or none.
void follow(HWND list, const std::string& text)
{
  if (!list)
    return;
  const auto found = static_cast<LONG>(WinSendMsg(list, LM_SEARCHSTRING, static_cast<MPARAM>(0xFFFFu) << 16,
                                                  reinterpret_cast<MPARAM>(text.c_str())));
  listFollowsField = true;
  if (found >= 0)
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(found), TRUE);
  else
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(LIT_NONE), FALSE);
  listFollowsField = false;
}

// The items' notices: an item selected in a list goes into its field, a
// list follows what is typed in its field, Enter in a list presses OK, and
// the sample follows every change.
void fontControl(HWND dialog, USHORT id, USHORT code)
{
  const HWND item = itemOf(dialog, id);
  if ((id == FNID_NAMES || id == FNID_SIZES) && code == LN_SELECT && !listFollowsField) {
    const auto index = static_cast<LONG>(WinSendMsg(item, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
    if (index >= 0)
      setFieldText(itemOf(dialog, id == FNID_NAMES ? FNID_NAME : FNID_SIZE), itemText(item, index));
  } else if ((id == FNID_NAME || id == FNID_SIZE) && code == EN_CHANGE) {
    follow(itemOf(dialog, id == FNID_NAME ? FNID_NAMES : FNID_SIZES), windowText(item));
  } else if ((id == FNID_NAMES || id == FNID_SIZES) && code == LN_ENTER) {
    WinSendMsg(dialog, WM_COMMAND, DID_OK, CMDSRC_OTHER);
    return;
  }
  if (WinIsWindow(0, dialog))
    showSample(dialog);
}

const Kind fontKind{fontOK, fontCancel, fontControl, fontCommand};

// Fills a list and selects the item that is `wanted` (whatever the case).
void fill(HWND list, const std::vector<std::string>& texts, const std::string& wanted)
{
  for (const std::string& entry : texts)
    WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(LIT_END), reinterpret_cast<MPARAM>(entry.c_str()));
  follow(list, wanted);
}

// The standard dialog's items: the face field and list, the size field and
// list, the emphasis, the sample, OK and Cancel, and the Apply, Reset and
// Help buttons its style asks for.
void addFontItems(Items& items, const FONTDLG& record)
{
  constexpr LONG m = Items::margin;
  const LONG sizeWidth = 90;
  const LONG faceWidth = items.width() - 3 * m - sizeWidth;
  const LONG sizeLeft = 2 * m + faceWidth;
  const LONG listHeight = 110;
  LONG top = m;
  items.label("~Name:", m, top, faceWidth);
  HWND face = items.add(WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP, m,
                        top + Items::lineHeight, faceWidth, Items::fieldHeight, FNID_NAME);
  WinSendMsg(face, EM_SETTEXTLIMIT, sizeof(FATTRS::szFacename) - 1, 0);
  items.add(WC_LISTBOX, "", WS_TABSTOP, m, top + Items::lineHeight + Items::fieldHeight + 2, faceWidth,
            listHeight, FNID_NAMES);
  items.label("~Size:", sizeLeft, top, sizeWidth);
  HWND size = items.add(WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP, sizeLeft,
                        top + Items::lineHeight, sizeWidth, Items::fieldHeight, FNID_SIZE);
  WinSendMsg(size, EM_SETTEXTLIMIT, 8, 0);
  items.add(WC_LISTBOX, "", WS_TABSTOP, sizeLeft, top + Items::lineHeight + Items::fieldHeight + 2,
            sizeWidth, listHeight, FNID_SIZES);
  top += Items::lineHeight + Items::fieldHeight + listHeight + 2 + m;

  const LONG boxHeight = 2 * Items::lineHeight + 30;
  const LONG width = items.width() - 2 * m;
  items.add(WC_STATIC, "Style", SS_GROUPBOX, m, top, width, boxHeight);
  const LONG column = (width - 2 * m) / 2;
  for (size_t i = 0; i < std::size(emphasisBoxes); ++i) {
    const EmphasisBox& box = emphasisBoxes[i];
    HWND check = items.add(WC_BUTTON, box.label, BS_AUTOCHECKBOX | WS_TABSTOP,
                           2 * m + static_cast<LONG>(i % 2) * column,
                           top + Items::lineHeight + static_cast<LONG>(i / 2) * (Items::lineHeight + 4),
                           column - m, Items::lineHeight, box.id, i > 0);
    if ((record.fl & FNTS_INITFROMFATTRS) && (record.fAttrs.fsSelection & box.bit))
      WinSendMsg(check, BM_SETCHECK, 1, 0);
  }
  top += boxHeight + 4;
  const LONG sampleHeight = items.height() - top - 2 * m - Items::buttonHeight;
  items.add(WC_STATIC, "Sample", SS_GROUPBOX, m, top, width, sampleHeight);
  items.add(WC_STATIC, record.pszPreview ? record.pszPreview : "abcdABCD", SS_TEXT | DT_CENTER | DT_VCENTER,
            2 * m, top + Items::lineHeight, width - 2 * m, sampleHeight - Items::lineHeight - 6, FNID_SAMPLE);
  std::vector<Items::Button> more;
  if (record.fl & FNTS_APPLYBUTTON)
    more.push_back({FNID_APPLY, "~Apply"});
  if (record.fl & FNTS_RESETBUTTON)
    more.push_back({FNID_RESET, "~Reset"});
  if (record.fl & FNTS_HELPBUTTON)
    more.push_back(Items::helpButton(FNID_HELP));
  items.buttons(nullptr, more);
}

// The record's choice shown in the items: the family and size, each also
// selected in its list when it is there.
void showRecord(HWND dialog, const FONTDLG& record)
{
  const std::string family = record.pszFamilyname
                                 ? std::string(record.pszFamilyname, strnlen(record.pszFamilyname, record.usFamilyBufLen))
                                 : std::string();
  const double points = record.fxPointSize > 0 ? record.fxPointSize / 65536.0 : 10;
  setFieldText(itemOf(dialog, FNID_NAME), family);
  setFieldText(itemOf(dialog, FNID_SIZE), sizeText(points));
  fill(itemOf(dialog, FNID_NAMES), offeredFaces(record), family);
  fill(itemOf(dialog, FNID_SIZES), offeredSizes(record), sizeText(points));
  showSample(dialog);
}

}  // namespace

HWND fontDialog(HWND parent, HWND owner, PFONTDLG record)
{
  if (!takesRecord("WinFontDlg", record && record->cbSize == sizeof(FONTDLG)))
    return 0;
  FontDialogCall made{*record, {}, text(record->pszTitle), text(record->pszPreview)};
  if (record->pszFamilyname)
    made.family.assign(record->pszFamilyname, record->usFamilyBufLen);
  const size_t call = recordCall(std::move(made));
  const FrameSpec spec = frameFor(parent, owner, *record, FNID_DIALOG, FNTS_CUSTOM, FNTS_CENTER, "Font", 420,
                                  400, defaultFontDialogProc);
  HWND dialog = makeDialog(spec, [record](Items& items) {
    addFontItems(items, *record);
    showRecord(items.dialogWindow(), *record);
  });
  if (!dialog)
    return 0;
  Dialog up;
  up.font = true;
  up.call = call;
  up.openedFace = windowText(itemOf(dialog, FNID_NAME));
  up.openedSize = windowText(itemOf(dialog, FNID_SIZE));
  up.openedEmphasis = personsChoice(dialog).emphasis;
  enterDialog(dialog, std::move(up));
  WinSendMsg(dialog, WM_INITDLG, 0, reinterpret_cast<MPARAM>(record));
  if (WinIsWindow(0, dialog))
    runDialog(dialog, !(record->fl & FNTS_MODELESS));
  return dialog;
}

MRESULT defaultFontDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return defaultProc(hwnd, msg, mp1, mp2, fontKind);
}

}  // namespace nexa::stddlg
