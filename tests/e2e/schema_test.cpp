// The XML schemas of the billing report and the declarant image listing:
// hand-made documents show that each schema accepts every form the program
// can write and rejects wrong documents (elements out of order or missing,
// texts that are not numbers), so the validation in the other end-to-end
// tests is known to bite; and a report over extreme sizes, made by the
// program, is valid too.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

// A complete billing report with image detail: one declarant, one company,
// one image.
const std::string kReport = crlf({
    kXmlDeclaration,
    "<xml>",
    "<desde>20050101</desde>",
    "<hasta>20050131</hasta>",
    "<Imagenes>",
    "<Declarante>",
    "<IdDeclarante>1</IdDeclarante>",
    "<NombreDeclarante>Juan Perez</NombreDeclarante>",
    "<TotalTamano>    2500.3</TotalTamano>",
    "<Importe>     10.80</Importe>",
    "<Tamano>         3</Tamano>",
    "<Empresas>",
    "<Empresa>",
    "<id>10</id>",
    "<Nombre>Perez &amp; Hijos</Nombre>",
    "<Documento>30-10</Documento>",
    "<Tamano>    2500.0</Tamano>",
    "<Importe>     10.80</Importe>",
    "<Imagenes>",
    "<Imagen>",
    "<Id>         1</Id>",
    "<Usuario>Cliente &lt;Uno&gt;</Usuario>",
    "<Fecha>20050103093000</Fecha>",
    "<Tamano>    1000.0</Tamano>",
    "<Tipo>FAC</Tipo>",
    "<Numero>A&amp;1</Numero>",
    "</Imagen>",
    "</Imagenes>",
    "</Empresa>",
    "</Empresas>",
    "</Declarante>",
    "</Imagenes>",
    "</xml>",
});

// A complete listing with one image of each kind (with and without sender)
// and their totals.
const std::string kListing = crlf({
    kXmlDeclaration,
    "<xml>",
    "<Imagenes>",
    "<Imagen>",
    "<tipo>FAC</tipo>",
    "<tamano>2500</tamano>",
    "<numero>A-1</numero>",
    "<fechaIn>03/01/2005</fechaIn>",
    "<enviadaPor>Cliente Uno</enviadaPor>",
    "</Imagen>",
    "<Imagen>",
    "<tipo>R&amp;D</tipo>",
    "<tamano></tamano>",
    "<numero></numero>",
    "<fechaIn></fechaIn>",
    "</Imagen>",
    "</Imagenes>",
    "<Totales>",
    "<total>",
    "<tipo>FAC</tipo>",
    "<cantidad>1</cantidad>",
    "</total>",
    "<total>",
    "<tipo>R&amp;D</tipo>",
    "<cantidad>1</cantidad>",
    "</total>",
    "<totalDeArchivos>2</totalDeArchivos>",
    "</Totales>",
    "</xml>",
});

// `document` with the first occurrence of `from` replaced by `to`.
std::string changed(std::string document, const std::string& from, const std::string& to) {
  std::size_t at = document.find(from);
  // Throwing instead of returning the document unchanged keeps a `from` that no longer matches
  // from passing as an accepted change. The exception ends the whole test, not just one case.
  if (at == std::string::npos) throw std::invalid_argument("not in the document: " + from);
  // `document` is taken by value, so the replacement edits a copy that is then returned; the
  // caller's constant stays as it is.
  return document.replace(at, from.size(), to);
}

// One change to a valid document and whether the schema must still accept it.
struct Change {
  // Label streamed with a failed expectation, so the failing case can be named among dozens in one
  // loop.
  std::string what;
  std::string from;
  // An empty `to` deletes `from`, which is how the missing-element and missing-block cases are
  // written.
  std::string to;
  // True expects an empty problem text from the schema check; false expects any non-empty one.
  bool valid;
};

// Beyond the two full documents, this covers three minimal forms. One is a report with empty
// bounds and no declarants. The others are a listing that is only the error element, and a listing
// with no images and a zero file count.
TEST(SchemaTest, ValidDocumentsAsTheProgramWritesThem) {
  // An empty result from xmlSchemaProblems means the document is valid; any other text lists the
  // problems.
  EXPECT_EQ(xmlSchemaProblems(kReport, kBillingReportSchema), "");
  EXPECT_EQ(xmlSchemaProblems(kListing, kDeclarantListingSchema), "");
  // Empty `desde`/`hasta` and an empty outer Imagenes must pass, since the bounds are echoed as
  // given and a selection may find nothing.
  EXPECT_EQ(xmlSchemaProblems(crlf({kXmlDeclaration, "<xml>", "<desde></desde>", "<hasta></hasta>", "<Imagenes>",
                                    "</Imagenes>", "</xml>"}),
                              kBillingReportSchema),
            "");
  EXPECT_EQ(xmlSchemaProblems(crlf({kXmlDeclaration, "<xml>", "<error>No se encontro el declarante</error>", "</xml>"}),
                              kDeclarantListingSchema),
            "");
  // A totalDeArchivos of 0 is accepted here, while a cantidad of 0 is rejected in the listing
  // test, so the two counts have different lower bounds.
  EXPECT_EQ(xmlSchemaProblems(crlf({kXmlDeclaration, "<xml>", "<Imagenes>", "</Imagenes>", "<Totales>",
                                    "<totalDeArchivos>0</totalDeArchivos>", "</Totales>", "</xml>"}),
                              kDeclarantListingSchema),
            "");
}

// Each case makes one edit to kReport and checks the result against the billing schema. The
// accepted cases cover every number text the formatting can give. The rejected cases pin down
// element order, cardinality, id ranges and the exact layout of number texts.
TEST(SchemaTest, BillingReportSchema) {
  // Same text as the only Imagen in kReport, so `changed` can find, double or remove it.
  const std::string image = crlf({"<Imagen>", "<Id>         1</Id>", "<Usuario>Cliente &lt;Uno&gt;</Usuario>",
                                  "<Fecha>20050103093000</Fecha>", "<Tamano>    1000.0</Tamano>", "<Tipo>FAC</Tipo>",
                                  "<Numero>A&amp;1</Numero>", "</Imagen>"});
  // find("<Empresa>") cannot stop at "<Empresas>", whose next character after "Empresa" is "s".
  // The block therefore runs from the single company's start tag up to, not including,
  // "</Empresas>".
  const std::string company = kReport.substr(kReport.find("<Empresa>"),
                                             kReport.find("</Empresas>") - kReport.find("<Empresa>"));
  // The inner image list also closes with "</Imagenes>", so the end of the declarant block is
  // found by the outer close followed by "\r\n</xml>".
  const std::string declarant = kReport.substr(kReport.find("<Declarante>"),
                                               kReport.find("</Imagenes>\r\n</xml>") - kReport.find("<Declarante>"));
  // Blanks are part of the number texts. Sizes take one decimal and amounts two, and counts and
  // image ids are integers, all right-aligned to ten columns. Wider values such as 123456789.5
  // (eleven characters) stand unpadded, but 2500.3 without padding is rejected. "summary without
  // images" removes the whole inner Imagenes and is accepted, whereas "image detail without
  // images" leaves an empty one and is rejected. A second company or declarant is accepted only
  // with a different id.
  const Change changes[] = {
      // Every number text the formatting can give.
      {"size of a negative value", "<Tamano>    1000.0</Tamano>", "<Tamano>      -1.5</Tamano>", true},
      {"size wider than ten", "<TotalTamano>    2500.3</TotalTamano>", "<TotalTamano>123456789.5</TotalTamano>", true},
      {"amount wider than ten", "<Importe>     10.80</Importe>", "<Importe>12345678.90</Importe>", true},
      {"negative zero amount", "<Importe>     10.80</Importe>", "<Importe>     -0.00</Importe>", true},
      {"exponent form", "<TotalTamano>    2500.3</TotalTamano>", "<TotalTamano> 1.3E+0036</TotalTamano>", true},
      {"negative exponent form", "<Importe>     10.80</Importe>", "<Importe>-4.3E+0037</Importe>", true},
      {"not a number", "<Tamano>    1000.0</Tamano>", "<Tamano>       Nan</Tamano>", true},
      {"infinities", "<TotalTamano>    2500.3</TotalTamano>", "<TotalTamano>      +Inf</TotalTamano>", true},
      {"minus infinity", "<Importe>     10.80</Importe>", "<Importe>      -Inf</Importe>", true},
      {"smallest image id", "<Id>         1</Id>", "<Id>-2147483648</Id>", true},
      {"negative ids", "<IdDeclarante>1</IdDeclarante>", "<IdDeclarante>-5</IdDeclarante>", true},
      {"company 0", "<id>10</id>", "<id>0</id>", true},
      {"empty texts", "<Documento>30-10</Documento>", "<Documento></Documento>", true},
      {"Latin-1 letters in a name", "<Nombre>Perez &amp; Hijos</Nombre>", "<Nombre>Mu\xF1oz y C\xED" "a</Nombre>", true},
      {"image number with blanks and signs", "<Numero>A&amp;1</Numero>", "<Numero>N 1 / A-2 &amp; #3</Numero>", true},
      {"empty bounds", "<desde>20050101</desde>", "<desde></desde>", true},
      {"escaped bound", "<hasta>20050131</hasta>", "<hasta>&lt;2005&amp;&quot;</hasta>", true},
      {"summary without images", crlf({"<Imagenes>"}) + image + crlf({"</Imagenes>"}), "", true},
      {"two images", image, image + image, true},
      {"two companies", company, company + changed(company, "<id>10</id>", "<id>20</id>"), true},
      {"two declarants", declarant,
       declarant + changed(declarant, "<IdDeclarante>1</IdDeclarante>", "<IdDeclarante>2</IdDeclarante>"), true},

      // Order and cardinality.
      {"id after the name", "<id>10</id>\r\n<Nombre>Perez &amp; Hijos</Nombre>",
       "<Nombre>Perez &amp; Hijos</Nombre>\r\n<id>10</id>", false},
      {"bounds swapped", "<desde>20050101</desde>\r\n<hasta>20050131</hasta>",
       "<hasta>20050131</hasta>\r\n<desde>20050101</desde>", false},
      {"amount before total size", "<TotalTamano>    2500.3</TotalTamano>\r\n<Importe>     10.80</Importe>",
       "<Importe>     10.80</Importe>\r\n<TotalTamano>    2500.3</TotalTamano>", false},
      {"type before size", "<Tamano>    1000.0</Tamano>\r\n<Tipo>FAC</Tipo>",
       "<Tipo>FAC</Tipo>\r\n<Tamano>    1000.0</Tamano>", false},
      {"missing document", "<Documento>30-10</Documento>\r\n", "", false},
      {"missing lower bound", "<desde>20050101</desde>\r\n", "", false},
      {"missing declarant count", "<Tamano>         3</Tamano>\r\n", "", false},
      {"missing image number", "<Numero>A&amp;1</Numero>\r\n", "", false},
      {"missing companies", "<Empresas>\r\n" + company + "</Empresas>\r\n", "", false},
      {"declarant without companies", company, "", false},
      {"image detail without images", image, "", false},
      {"companies twice", "</Empresas>", "</Empresas>\r\n<Empresas>\r\n" + company + "</Empresas>", false},
      {"unknown element", "<Tipo>FAC</Tipo>", "<Tipo>FAC</Tipo>\r\n<Extra/>", false},
      {"same declarant twice", declarant, declarant + declarant, false},
      {"same company twice", company, company + company, false},
      {"attribute", "<Declarante>", "<Declarante id=\"1\">", false},
      {"element content in a text", "<Nombre>Perez &amp; Hijos</Nombre>", "<Nombre><b>Perez</b></Nombre>", false},

      // Ids.
      {"non-numeric declarant id", "<IdDeclarante>1</IdDeclarante>", "<IdDeclarante>uno</IdDeclarante>", false},
      {"non-numeric company id", "<id>10</id>", "<id>10a</id>", false},
      {"empty company id", "<id>10</id>", "<id></id>", false},
      {"decimal id", "<id>10</id>", "<id>10.0</id>", false},
      {"id beyond 32 bits", "<IdDeclarante>1</IdDeclarante>", "<IdDeclarante>2147483648</IdDeclarante>", false},

      // Number texts.
      {"size not right-aligned", "<TotalTamano>    2500.3</TotalTamano>", "<TotalTamano>2500.3</TotalTamano>", false},
      {"size with two decimals", "<Tamano>    1000.0</Tamano>", "<Tamano>   1000.00</Tamano>", false},
      {"size without decimals", "<Tamano>    2500.0</Tamano>", "<Tamano>      2500</Tamano>", false},
      {"amount with one decimal", "<Importe>     10.80</Importe>", "<Importe>      10.8</Importe>", false},
      {"decimal comma", "<Importe>     10.80</Importe>", "<Importe>     10,80</Importe>", false},
      {"trailing blank", "<Importe>     10.80</Importe>", "<Importe>    10.80 </Importe>", false},
      {"leading zero", "<TotalTamano>    2500.3</TotalTamano>", "<TotalTamano>   02500.3</TotalTamano>", false},
      {"plus sign", "<TotalTamano>    2500.3</TotalTamano>", "<TotalTamano>   +2500.3</TotalTamano>", false},
      {"non-numeric size", "<Tamano>    1000.0</Tamano>", "<Tamano>       mil</Tamano>", false},
      {"empty size", "<Tamano>    1000.0</Tamano>", "<Tamano></Tamano>", false},
      {"other exponent form", "<TotalTamano>    2500.3</TotalTamano>", "<TotalTamano>   1.3e+36</TotalTamano>", false},
      {"other spelling of NaN", "<Tamano>    1000.0</Tamano>", "<Tamano>       NaN</Tamano>", false},
      {"count with decimals", "<Tamano>         3</Tamano>", "<Tamano>       3.0</Tamano>", false},
      {"count not right-aligned", "<Tamano>         3</Tamano>", "<Tamano>3</Tamano>", false},
      {"image id not right-aligned", "<Id>         1</Id>", "<Id>1</Id>", false},
      {"image number with a question mark", "<Numero>A&amp;1</Numero>", "<Numero>A?1</Numero>", false},
      {"image number with a line break", "<Numero>A&amp;1</Numero>", "<Numero>A&#10;1</Numero>", false},
      {"image number with an angle bracket", "<Numero>A&amp;1</Numero>", "<Numero>A&lt;1</Numero>", false},
  };
  // Every case starts from the untouched kReport, so cases never build on each other's edits.
  for (const Change& c : changes) {
    // If a `from` text is no longer in kReport, `changed` throws and the test stops there instead
    // of reporting that case.
    std::string problems = xmlSchemaProblems(changed(kReport, c.from, c.to), kBillingReportSchema);
    if (c.valid)
      EXPECT_EQ(problems, "") << c.what;
    else
      EXPECT_NE(problems, "") << c.what;
  }
}

// Same scheme for the listing schema: one edit to kListing per case.
TEST(SchemaTest, DeclarantListingSchema) {
  // Only this exact error text is accepted; the "error with other text" case shows that a plain
  // "Error" is rejected.
  const std::string error = crlf({"<error>No se encontro el declarante</error>"});
  // The images block ends where "<Totales>" begins, so `images + totals` is the whole content
  // between the root tags.
  const std::string images = kListing.substr(kListing.find("<Imagenes>"),
                                             kListing.find("<Totales>") - kListing.find("<Imagenes>"));
  // Totals run up to the closing root tag, which makes "totals before images" a pure swap of the
  // two blocks.
  const std::string totals = kListing.substr(kListing.find("<Totales>"),
                                             kListing.find("</xml>") - kListing.find("<Totales>"));
  // Same text as the first total in kListing; appended after totalDeArchivos to show that totals
  // must all come before it.
  const std::string firstTotal = crlf({"<total>", "<tipo>FAC</tipo>", "<cantidad>1</cantidad>", "</total>"});
  // cantidad must be a positive integer without a leading zero, and it may pass 32 bits
  // (12345678901 is accepted). totalDeArchivos must be a non-negative integer. tamano is free
  // text, so the database's decimal-comma text passes. kListing's second image shows that empty
  // tamano, numero and fechaIn and a missing enviadaPor are accepted; enviadaPor may appear at
  // most once, after fechaIn.
  const Change changes[] = {
      {"many images of one type", "<cantidad>1</cantidad>", "<cantidad>12345678901</cantidad>", true},
      {"empty type", "<tipo>FAC</tipo>", "<tipo></tipo>", true},
      {"size text of the database", "<tamano>2500</tamano>", "<tamano>0,333333333333333</tamano>", true},

      {"error instead of the images", images + totals, error, true},
      {"error with other text", images + totals, crlf({"<error>Error</error>"}), false},
      {"error and images", images, error + images, false},
      {"totals before images", images + totals, totals + images, false},
      {"missing totals", totals, "", false},
      {"missing images", images, "", false},
      {"sender before date", "<fechaIn>03/01/2005</fechaIn>\r\n<enviadaPor>Cliente Uno</enviadaPor>",
       "<enviadaPor>Cliente Uno</enviadaPor>\r\n<fechaIn>03/01/2005</fechaIn>", false},
      {"number before size", "<tamano>2500</tamano>\r\n<numero>A-1</numero>",
       "<numero>A-1</numero>\r\n<tamano>2500</tamano>", false},
      {"missing date", "<fechaIn>03/01/2005</fechaIn>\r\n", "", false},
      {"missing type", "<tipo>FAC</tipo>\r\n<tamano>", "<tamano>", false},
      {"sender twice", "<enviadaPor>Cliente Uno</enviadaPor>",
       "<enviadaPor>Cliente Uno</enviadaPor>\r\n<enviadaPor>Cliente Uno</enviadaPor>", false},
      {"count before type", "<tipo>FAC</tipo>\r\n<cantidad>1</cantidad>", "<cantidad>1</cantidad>\r\n<tipo>FAC</tipo>",
       false},
      {"missing count", "<cantidad>1</cantidad>\r\n", "", false},
      {"missing number of images", "<totalDeArchivos>2</totalDeArchivos>\r\n", "", false},
      {"total after the number of images", "<totalDeArchivos>2</totalDeArchivos>\r\n",
       "<totalDeArchivos>2</totalDeArchivos>\r\n" + firstTotal, false},
      {"number of images twice", "<totalDeArchivos>2</totalDeArchivos>",
       "<totalDeArchivos>2</totalDeArchivos>\r\n<totalDeArchivos>2</totalDeArchivos>", false},

      {"non-numeric count", "<cantidad>1</cantidad>", "<cantidad>uno</cantidad>", false},
      {"zero count", "<cantidad>1</cantidad>", "<cantidad>0</cantidad>", false},
      {"negative count", "<cantidad>1</cantidad>", "<cantidad>-1</cantidad>", false},
      {"empty count", "<cantidad>1</cantidad>", "<cantidad></cantidad>", false},
      {"count with leading zero", "<cantidad>1</cantidad>", "<cantidad>01</cantidad>", false},
      {"non-numeric number of images", "<totalDeArchivos>2</totalDeArchivos>",
       "<totalDeArchivos>dos</totalDeArchivos>", false},
      {"negative number of images", "<totalDeArchivos>2</totalDeArchivos>", "<totalDeArchivos>-2</totalDeArchivos>",
       false},
      {"decimal number of images", "<totalDeArchivos>2</totalDeArchivos>", "<totalDeArchivos>2.0</totalDeArchivos>",
       false},
  };
  // Every case starts from the untouched kListing.
  for (const Change& c : changes) {
    std::string problems = xmlSchemaProblems(changed(kListing, c.from, c.to), kDeclarantListingSchema);
    if (c.valid)
      EXPECT_EQ(problems, "") << c.what;
    else
      EXPECT_NE(problems, "") << c.what;
  }
}

// Both documents have a root named xml, so only their content can tell the schemas apart.
TEST(SchemaTest, EachDocumentFailsTheOtherSchema) {
  EXPECT_NE(xmlSchemaProblems(kReport, kDeclarantListingSchema), "");
  EXPECT_NE(xmlSchemaProblems(kListing, kBillingReportSchema), "");
}

// Problem texts quote the element they reject; "diez" is not an integer id.
TEST(SchemaTest, ProblemsNameTheOffendingElement) {
  std::string problems =
      xmlSchemaProblems(changed(kReport, "<id>10</id>", "<id>diez</id>"), kBillingReportSchema);
  EXPECT_NE(problems.find("'id'"), std::string::npos) << problems;
  // An unclosed root is not well-formed XML, and it must still produce a problem text rather than
  // an empty one.
  EXPECT_NE(xmlSchemaProblems("<xml>", kBillingReportSchema), "");
}

// Here the report is the program's own output over stored extremes, checked against the schema for
// three queries.
TEST(SchemaTest, ReportOfExtremeValuesIsValid) {
  // Sizes that give the exponent form, infinities and, for a company that
  // adds both infinities, a total that is not a number; extreme ids.
  CgiHarness cgi;
  // SQLite has no infinity literal; 9e999 overflows a double and is stored as infinity. PostgreSQL
  // accepts the quoted 'Infinity' spellings for float columns.
  const bool sqlite = cgi.db().backend() == "sqlite";
  const std::string inf = sqlite ? "9e999" : "'Infinity'";
  const std::string minusInf = sqlite ? "-9e999" : "'-Infinity'";
  // imagenes columns are id, declarant, client, type, size, number and date. Declarant -5's sizes
  // give 1e40 - 1.5e40 - 1.5, about -5e39, which is written as "-5.0E+0039". Client 101 adds +Inf
  // and -Inf under declarant 2147483647, giving "Nan". Declarant 8's client 102 has no wsempcli
  // row.
  cgi.db().exec("INSERT INTO wsdeclarantes VALUES (-5, 'Negativo', '1');"
                "INSERT INTO wsempcli VALUES (100, -7);"
                "INSERT INTO wsempcli VALUES (101, 2147483647);"
                "INSERT INTO imagenes VALUES (-2147483648, -5, 100, 'A', 1e40, 'n1', '20050101');"
                "INSERT INTO imagenes VALUES (2, -5, 100, 'A', -1.5e40, 'n2', '20050102');"
                "INSERT INTO imagenes VALUES (3, -5, 100, 'A', -1.5, 'n3', '20050103');"
                "INSERT INTO imagenes VALUES (4, 2147483647, 101, 'B', " + inf + ", 'n4', '20050104');"
                "INSERT INTO imagenes VALUES (5, 2147483647, 101, 'B', " + minusInf + ", 'n5', '20050105');"
                "INSERT INTO imagenes VALUES (6, 8, 102, 'C', 12345678.9, 'n6', '20050106');");
  // The three queries are: with image detail, with detail and a 1e300 rate that makes the amounts
  // extreme as well, and without detail.
  for (const char* query : {"desde=2005&hasta=2006&detima=SI", "desde=2005&hasta=2006&detima=SI&TC=1e300",
                            "desde=2005&hasta=2006"}) {
    ProcessResult result = cgi.get(query);
    std::string body = bodyOf(result.out);
    // Rebuilding the whole answer from its body checks the status and headers too, not only the
    // content.
    EXPECT_EQ(result.out, cgiAnswer("text/xml", body)) << result.out;
    EXPECT_EQ(xmlSchemaProblems(body, kBillingReportSchema), "") << query << "\n" << body;
    // These texts occur at declarant or company level, so they must appear with or without detail.
    // 12345678.9 fills exactly ten columns, so it carries no padding.
    for (const char* text : {"<IdDeclarante>-5</IdDeclarante>", "<IdDeclarante>2147483647</IdDeclarante>",
                             "<id>-7</id>", "<Tamano>-5.0E+0039</Tamano>", "       Nan</Tamano>", "<Tamano>12345678.9</Tamano>"})
      EXPECT_NE(body.find(text), std::string::npos) << query << ": " << text << "\n" << body;
  }
  // Image-level texts appear only with detail. " 1.0E+0040" and "      -1.5" are padded to ten
  // columns like the ordinary sizes.
  std::string detail = bodyOf(cgi.get("desde=2005&hasta=2006&detima=SI").out);
  for (const char* text : {"<Id>-2147483648</Id>", "<Tamano> 1.0E+0040</Tamano>", "<Tamano>-1.5E+0040</Tamano>",
                           "<Tamano>      -1.5</Tamano>", "<Tamano>      +Inf</Tamano>", "<Tamano>      -Inf</Tamano>"})
    EXPECT_NE(detail.find(text), std::string::npos) << text << "\n" << detail;
}

}  // namespace
}  // namespace facturacion::testing
