/*
 * Tests the text forms of the PDF object model: scalars, names, references, arrays, dictionaries,
 * streams and the cross-reference table. WriteValueToStream gives the form an object takes inside
 * another object, which for an indirect object is a reference. WriteToStream writes the numbered
 * obj ... endobj definition and needs the object to be registered with a TPdfXref first.
 * Containers built with an xref store indirect items as references and resolve them again on
 * lookup.
 */
#include "formats/pdf/pdf_objects.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>

#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pdf_xref.h"

namespace vexlo {
namespace {

// Gives the form an object takes when it appears inside another object.
std::string ValueForm(TPdfObject& obj) {
  PdfBytes out;
  obj.WriteValueToStream(out);
  return out;
}

TEST(PdfObjects, ScalarForms) {
  TPdfNull null_obj;
  TPdfBoolean t(true), f(false);
  TPdfNumber minus(-1), big(2147483647);
  TPdfReal one(1.0), half(0.5);
  TPdfText text("a(b)");
  TPdfName name("Pdf Name"), empty_name("");
  TPdfVirtualObject ref(7);
  const struct {
    TPdfObject* obj;
    const char* text;
  } cases[] = {
      {&null_obj, "null"}, {&t, "true"},        {&f, "false"},        {&minus, "-1"},
      {&big, "2147483647"}, {&one, "1"},        {&half, "0.5"},       {&text, "(a\\(b\\))"},
      {&name, "/Pdf#20Name"}, {&empty_name, "/"}, {&ref, "7 0 R"},
  };
  // Parentheses in text are escaped with backslashes, a blank in a name becomes #20, and a real
  // with no fraction is written like an integer.
  for (const auto& c : cases) EXPECT_EQ(ValueForm(*c.obj), c.text);
  EXPECT_EQ(ref.ObjectType(), PdfObjectType::Reference);
}

TEST(PdfObjects, ArraysWriteABlankAfterEveryItem) {
  TPdfArray empty;
  EXPECT_EQ(ValueForm(empty), "[]");
  TPdfArray box(nullptr, {0, 0, 720, 576});
  EXPECT_EQ(ValueForm(box), "[0 0 720 576 ]");
  auto* n = new TPdfNumber(3);
  box.AddItem(n);
  box.AddItem(n);  // the same direct instance only once
  // The four numbers plus the one added instance give five items.
  EXPECT_EQ(box.ItemCount(), 5);
  box.AddItem(new TPdfName("X"));
  EXPECT_NE(box.FindName("X"), nullptr);
  EXPECT_EQ(box.FindName("Y"), nullptr);
  // An index past the end gives null rather than throwing.
  EXPECT_EQ(box.Items(99), nullptr);
}

TEST(PdfObjects, IndirectItemsAreStoredAsReferencesAndResolved) {
  TPdfXref xref;
  auto* target = new TPdfNumber(42);
  xref.AddObject(target);
  // Entry 0 of the xref is the free entry, so the first object added gets number 1.
  EXPECT_EQ(target->ObjectNumber(), 1);
  EXPECT_TRUE(target->IsIndirect());
  TPdfArray with_mgr(&xref), without_mgr;
  with_mgr.AddItem(target);
  without_mgr.AddItem(target);
  EXPECT_EQ(ValueForm(with_mgr), "[1 0 R ]");
  EXPECT_EQ(with_mgr.Items(0), target);
  // The array with no xref cannot resolve the reference it stored, so its lookup yields null.
  EXPECT_EQ(without_mgr.Items(0), nullptr);
  TPdfDictionary dict(&xref);
  dict.AddItem("Ref", target);
  EXPECT_EQ(dict.ValueByName("Ref"), target);
  EXPECT_EQ(dict.PdfNumberByName("Ref")->Value, 42);
  EXPECT_EQ(dict.PdfNameByName("Ref"), nullptr);  // wrong type gives none
  // Registering the same object a second time is refused.
  EXPECT_THROW(xref.AddObject(target), EPdfInvalidOperation);
}

TEST(PdfObjects, DictionaryLayoutAndKeyOrder) {
  TPdfDictionary dict;
  dict.AddItem("Type", new TPdfName("Page"));
  dict.AddItem("Count", new TPdfNumber(1));
  dict.AddItem("Type", new TPdfName("Pages"));  // moves to the end
  // An internal item can be looked up and counts in ItemCount, but it is left out of the written
  // form.
  dict.AddInternalItem("Hidden", new TPdfNumber(5));
  auto* inner = new TPdfDictionary;
  inner->AddItem("A", new TPdfBoolean(true));
  dict.AddItem("Inner", inner);
  EXPECT_EQ(ValueForm(dict), "<<\r\n/Count 1\r\n/Type /Pages\r\n/Inner <<\r\n/A true\r\n>>\r\n>>");
  EXPECT_EQ(dict.ItemCount(), 4);
  EXPECT_EQ(dict.PdfNumberByName("Hidden")->Value, 5);
  // TypeOf reads the /Type name and gives an empty string when the dictionary has none.
  EXPECT_EQ(TPdfDictionary::TypeOf(&dict), "Pages");
  EXPECT_EQ(TPdfDictionary::TypeOf(inner), "");
  dict.RemoveItem("Count");
  // Removing a key that is not there does nothing.
  dict.RemoveItem("Missing");
  EXPECT_EQ(dict.ValueByName("Count"), nullptr);
  EXPECT_EQ(dict.ItemCount(), 3);
}

TEST(PdfObjects, OnlyInternalElementsWriteAnEmptyDictionary) {
  TPdfDictionary dict;
  dict.AddInternalItem("Widths", new TPdfArray);
  EXPECT_EQ(ValueForm(dict), "<<\r\n>>");
}

TEST(PdfObjects, SettingAKeyToItsOwnValueKeepsIt) {
  TPdfDictionary dict;
  auto* n = new TPdfNumber(9);
  dict.AddItem("N", n);
  // Adding the instance already stored under the key must leave it usable as the value.
  dict.AddItem("N", n);
  EXPECT_EQ(dict.PdfNumberByName("N")->Value, 9);
}

TEST(PdfObjects, MissingValuesAreRefused) {
  TPdfDictionary dict;
  EXPECT_THROW(dict.AddItem("K", nullptr), EPdfInvalidValue);
  // The element constructor checks for a null value itself, so the refusal does not depend on
  // AddItem.
  EXPECT_THROW(TPdfDictionaryElement("K", nullptr), EPdfInvalidValue);
  try {
    TPdfDictionaryElement("K", nullptr);
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "internal error. wrong object.");
  }
}

TEST(PdfObjects, IndirectDefinitionAndMisuse) {
  TPdfXref xref;
  auto* n = new TPdfNumber(5);
  TPdfNumber direct(1);
  PdfBytes out;
  // A direct object has no number, so writing its definition throws.
  EXPECT_THROW(direct.WriteToStream(out), EPdfInvalidOperation);
  xref.AddObject(n);
  n->WriteToStream(out);
  EXPECT_EQ(out, "1 0 obj\r\n5\r\nendobj\r\n");
  EXPECT_EQ(ValueForm(*n), "1 0 R");
}

TEST(PdfObjects, StreamsWriteLengthAndFilterFirst) {
  TPdfStream stream;
  stream.Stream() = "abc\n";
  stream.Attributes().AddItem("Type", new TPdfName("XObject"));
  // Length counts the 4 data bytes. The writer adds its own line break before endstream, so the
  // trailing newline of the data is followed by a second one.
  EXPECT_EQ(ValueForm(stream), "<<\r\n/Length 4\r\n/Filter []\r\n/Type /XObject\r\n>>\r\nstream\r\nabc\n\nendstream");
}

// 2000 copies of a 19-byte line give 38000 bytes of repetitive data that must compress smaller.
// Length must then be the compressed size, which places "\nendstream" exactly after it.
TEST(PdfObjects, FlateStreamsHoldDeflatedDataThatInflatesBack) {
  TPdfStream stream;
  std::string data;
  for (int i = 0; i < 2000; ++i) data += "q 1 0 0 1 0 0 cm Q\n";
  stream.Stream() = data;
  stream.Attributes().PdfArrayByName("Filter")->AddItem(new TPdfName("FlateDecode"));
  std::string out = ValueForm(stream);
  int length = stream.Attributes().PdfNumberByName("Length")->Value;
  ASSERT_LT(length, static_cast<int>(data.size()));
  size_t begin = out.find("stream\r\n") + 8;
  ASSERT_EQ(out.substr(begin + static_cast<size_t>(length)), "\nendstream");
  std::string inflated(data.size(), '\0');
  uLongf size = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                       reinterpret_cast<const Bytef*>(out.data() + begin), static_cast<uLong>(length)),
            Z_OK);
  EXPECT_EQ(inflated, data);
  EXPECT_NE(out.find("/Filter [/FlateDecode ]"), std::string::npos);
}

// A binary object writes its bytes as they are, with no brackets or escaping added.
TEST(PdfObjects, BinaryWritesItsBytes) {
  TPdfBinary bin;
  bin.Stream() = std::string("<00 FF >", 8);
  EXPECT_EQ(ValueForm(bin), "<00 FF >");
}

TEST(PdfXref, FreeEntryAndLines) {
  TPdfXref xref;
  EXPECT_EQ(xref.ItemCount(), 1);
  // Entry 0 is the head of the free list and has generation 65535.
  EXPECT_EQ(xref.Items(0).AsLine(), "0000000000 65535 f\r\n");
  xref.AddObject(new TPdfNull);
  xref.Items(1).ByteOffset = 124527;
  EXPECT_EQ(xref.Items(1).AsLine(), "0000124527 00000 n\r\n");
  xref.Items(1).ByteOffset = 12345678901LL;  // wider than 10 digits: written in full
  EXPECT_EQ(xref.Items(1).AsLine(), "12345678901 00000 n\r\n");
  // A number not in use, and the free entry 0, both have no object.
  EXPECT_EQ(xref.GetObject(5), nullptr);
  EXPECT_EQ(xref.GetObject(0), nullptr);
}

TEST(PdfXref, HeaderHasABlankBeforeTheLineBreak) {
  TPdfHeader header;
  PdfBytes out;
  header.WriteToStream(out);
  // The header is written with a blank before the CR LF line break.
  EXPECT_EQ(out, "%PDF-1.2 \r\n");
}

}  // namespace
}  // namespace vexlo
