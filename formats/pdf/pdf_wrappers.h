#pragma once
// Dictionary wrappers of a document: the base wrapper, the information dictionary and the
// catalog, with the named tables they write.
#include <string>
#include <utility>
#include <vector>

#include "formats/pdf/pdf_objects.h"

namespace vexlo {

enum TPdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TPdfPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum TPdfCompressionMethod { cmNone, cmFlateDecode };
enum TPdfViewerPreference { vpHideToolbar, vpHideMenubar, vpHideWindowUI, vpFitWindow, vpCenterWindow };
// A set of TPdfViewerPreference: bit (1 << flag).
using TPdfViewerPreferences = unsigned;

extern const char* const kPdfPageLayoutNames[4];
extern const char* const kPdfPageModeNames[4];
extern const char* const kPdfViewerPreferenceNames[5];
extern const char* const kPdfAnnotationSubtypeNames[13];

// Anything a document keeps in its object list and frees with itself.
class TPdfPersistent {
 public:
  virtual ~TPdfPersistent() = default;
};

class TPdfDictionaryWrapper : public TPdfPersistent {
 public:
  TPdfDictionary* Data() const { return data_; }
  virtual void SetData(TPdfDictionary* dict) { data_ = dict; }
  void AddNameItems(const std::vector<std::pair<std::string, std::string>>& items);
  void AddNumberItems(const std::vector<std::pair<std::string, int>>& items);

 private:
  TPdfDictionary* data_ = nullptr;
};

class TPdfInfo : public TPdfDictionaryWrapper {
 public:
  void SetAuthor(const std::string& v) { SetText("Author", v); }
  void SetCreator(const std::string& v) { SetText("Creator", v); }
  void SetTitle(const std::string& v) { SetText("Title", v); }
  void SetSubject(const std::string& v) { SetText("Subject", v); }
  void SetKeyWords(const std::string& v) { SetText("Keywords", v); }
  void SetCreationDate(const PdfDateTime& t) { SetText("CreationDate", FormatPdfDate(t)); }
  void SetModDate(const PdfDateTime& t) { SetText("ModDate", FormatPdfDate(t)); }

 private:
  void SetText(const char* key, const std::string& v);
};

class TPdfDestination;

class TPdfCatalog : public TPdfDictionaryWrapper {
 public:
  TPdfDestination* OpenAction = nullptr;
  void SetPageLayout(TPdfPageLayout layout);
  void SetPageMode(TPdfPageMode mode);
  void SetNonFullScreenPageMode(TPdfPageMode mode);
  void SetViewerPreference(TPdfViewerPreferences prefs);
  // Adds Pages only for a dictionary whose Type is "Pages".
  void SetPages(TPdfDictionary* pages);
  // Writes OpenAction from the open-action destination, or removes it when there is none.
  void SaveOpenAction();

 private:
  void SetNameInPlace(const char* key, const char* value);
  TPdfDictionary* ViewerPreferences();
};

}  // namespace vexlo
