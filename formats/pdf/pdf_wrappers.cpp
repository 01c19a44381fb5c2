/*
 * Fills a document's dictionaries through wrappers. Each setter writes PDF names, numbers, text or
 * booleans into the wrapped dictionary. The catalog keeps its viewer preferences in a direct
 * sub-dictionary that is made on first use. The name tables are indexed by enum value, so their
 * order must match the enums.
 */
#include "formats/pdf/pdf_wrappers.h"

#include "formats/pdf/pdf_destination.h"

namespace vexlo {

const char* const kPdfPageLayoutNames[4] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
const char* const kPdfPageModeNames[4] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
const char* const kPdfViewerPreferenceNames[5] = {"HideToolbar", "HideMenubar", "HideWindowUI", "FitWindow",
                                                  "CenterWindow"};
const char* const kPdfAnnotationSubtypeNames[13] = {"Text",      "Link",      "Sound",     "FreeText", "Stamp",
                                                    "Square",    "Circle",    "StrikeOut", "Highlight", "Underline",
                                                    "Ink",       "FileAttachment", "Popup"};

void TPdfDictionaryWrapper::AddNameItems(const std::vector<std::pair<std::string, std::string>>& items) {
  for (const auto& [key, name] : items) data_->AddItem(key, new TPdfName(name));
}

void TPdfDictionaryWrapper::AddNumberItems(const std::vector<std::pair<std::string, int>>& items) {
  for (const auto& [key, n] : items) data_->AddItem(key, new TPdfNumber(n));
}

void TPdfInfo::SetText(const char* key, const std::string& v) { Data()->AddItem(key, new TPdfText(v)); }

// Changing the existing name object keeps the element where it is, while AddItem would move it to
// the end.
void TPdfCatalog::SetNameInPlace(const char* key, const char* value) {
  if (TPdfName* name = Data()->PdfNameByName(key))
    name->Value = value;
  else
    Data()->AddItem(key, new TPdfName(value));
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout layout) { SetNameInPlace("PageLayout", kPdfPageLayoutNames[layout]); }

void TPdfCatalog::SetPageMode(TPdfPageMode mode) { SetNameInPlace("PageMode", kPdfPageModeNames[mode]); }

TPdfDictionary* TPdfCatalog::ViewerPreferences() {
  TPdfDictionary* prefs = Data()->PdfDictionaryByName("ViewerPreferences");
  if (!prefs) {
    // A direct dictionary that shares the catalog's object manager and is owned by the catalog
    // dictionary.
    prefs = new TPdfDictionary(Data()->ObjectMgr);
    Data()->AddItem("ViewerPreferences", prefs);
  }
  return prefs;
}

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode mode) {
  TPdfDictionary* prefs = ViewerPreferences();
  // These two modes leave no NonFullScreenPageMode entry at all.
  if (mode == pmUseNone || mode == pmFullScreen)
    prefs->RemoveItem("NonFullScreenPageMode");
  else
    prefs->AddItem("NonFullScreenPageMode", new TPdfName(kPdfPageModeNames[mode]));
}

void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences prefs_set) {
  TPdfDictionary* prefs = Data()->PdfDictionaryByName("ViewerPreferences");
  // An empty set with no dictionary yet returns without making an empty one. An empty set with a
  // dictionary removes all five keys and leaves that dictionary empty.
  if (prefs_set == 0 && !prefs) return;
  prefs = ViewerPreferences();
  // Each bit either adds its key as true or removes the key: prefs 0b01001 writes HideToolbar and
  // FitWindow and removes the other three.
  for (int flag = 0; flag < 5; ++flag) {
    if (prefs_set & (1u << flag))
      prefs->AddItem(kPdfViewerPreferenceNames[flag], new TPdfBoolean(true));
    else
      prefs->RemoveItem(kPdfViewerPreferenceNames[flag]);
  }
}

void TPdfCatalog::SetPages(TPdfDictionary* pages) {
  // A dictionary of any other Type is ignored without an error, and the catalog stays unchanged.
  if (TPdfDictionary::TypeOf(pages) == "Pages") Data()->AddItem("Pages", pages);
}

void TPdfCatalog::SaveOpenAction() {
  // AddItem replaces any earlier OpenAction entry, so this can run again without making
  // duplicates.
  if (OpenAction)
    Data()->AddItem("OpenAction", OpenAction->BuildArray());
  else
    Data()->RemoveItem("OpenAction");
}

}  // namespace vexlo
