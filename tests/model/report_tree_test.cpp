// The report tree and caches: insertion order, first-match search, totals
// summed per company, counts, and the amount rule.
#include <gtest/gtest.h>

#include "model/amount.h"
#include "model/caches.h"
#include "model/report_tree.h"
#include "util/number_text.h"

namespace facturacion {
namespace {

TEST(ReportTreeTest, TotalsAreSummedPerCompanyThenPerDeclarant) {
  TDeclarantes declarantes;
  TDeclarante& d = declarantes.add();
  d.id = 1;
  EXPECT_EQ(d.totalTamano(), 0.0);
  EXPECT_EQ(d.cantidadImagenes(), 0);
  d.empresas.add().id = 10;
  d.empresas.add().id = 20;
  TEmpresa& a = d.empresas.getitem(0);
  TEmpresa& b = d.empresas.getitem(1);
  EXPECT_EQ(a.totalTamano(), 0.0);
  for (double size : {0.5, 0.25, 1.0}) a.imagenes.add().tamano = size;
  for (double size : {0.1, 0.2, 0.3, 0.4}) b.imagenes.add().tamano = size;
  // 0.5, 0.25 and 1.0 are exact in binary, so their sum of 1.75 can be compared with plain
  // equality.
  EXPECT_EQ(a.totalTamano(), 1.75);
  // Each company summed on its own, then the two sums added.
  double companyB = ((0.1 + 0.2) + 0.3) + 0.4;
  // Company B's sum is not exact in binary, so the expected value is built in insertion order.
  // Equality then holds only if totalTamano adds the sizes in that same order.
  EXPECT_EQ(b.totalTamano(), companyB);
  EXPECT_EQ(d.totalTamano(), 1.75 + companyB);
  // 3 images in company 10 plus 4 in company 20.
  EXPECT_EQ(d.cantidadImagenes(), 7);
}

TEST(ReportTreeTest, SearchFindsTheFirstItemOfAKeyInInsertionOrder) {
  TEmpresas empresas;
  // Each name comes from count() right after add(), so the ids 5, 3, 5 get the names e1, e2, e3.
  // Finding "e1" for id 5 shows that the earlier duplicate wins.
  for (int id : {5, 3, 5}) {
    TEmpresa& e = empresas.add();
    e.id = id;
    e.nombre = "e" + std::to_string(empresas.count());
  }
  ASSERT_NE(empresas.getitemID(5), nullptr);
  EXPECT_EQ(empresas.getitemID(5)->nombre, "e1");
  EXPECT_TRUE(empresas.hasID(3));
  EXPECT_FALSE(empresas.hasID(4));
  EXPECT_EQ(empresas.getitemID(4), nullptr);
  EXPECT_EQ(empresas.getitem(1).id, 3);
  // The ids 100 to 1099 are added after the first three, and lookups must still find the early
  // items.
  for (int i = 0; i < 1000; ++i) empresas.add().id = 100 + i;
  ASSERT_NE(empresas.getitemID(3), nullptr);
  EXPECT_EQ(empresas.getitemID(3)->nombre, "e2");
  EXPECT_EQ(empresas.getitemID(1099)->id, 1099);
  empresas.clear();
  EXPECT_EQ(empresas.count(), 0);
  EXPECT_EQ(empresas.getitemID(5), nullptr);
}

TEST(ReportTreeTest, OficinasAreKeyedByClient) {
  TOficinas oficinas;
  TOficina& o = oficinas.add();
  o.idCliente = 7;
  o.idEmpresa = 12;
  ASSERT_NE(oficinas.getitemID(7), nullptr);
  EXPECT_EQ(oficinas.getitemID(7)->idEmpresa, 12);
  // The search key is idCliente, so an idEmpresa value does not match.
  EXPECT_EQ(oficinas.getitemID(12), nullptr);
}

TEST(AmountTest, PriceTimesTotalThenExchangeRateWhenPositive) {
  struct Case {
    double total, tc;
    const char* text;
  };
  // Worked cases: 1000 × 0.00432 = 4.32, and with TC 3 it is 12.96. A TC of 0 or -1 leaves the
  // amount unscaled. The 2500.5 case gives 10.80216, shown as 10.80 in 10 columns.
  const Case cases[] = {
      {1000, 0, "      4.32"},  {1000, 3, "     12.96"}, {2500, 3.1, "     33.48"}, {1000, -1, "      4.32"},
      {1000, 1, "      4.32"},  {0, 5, "      0.00"},   {2500.5, 0, "     10.80"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fixedText(importe(c.total, kPrecioKB, c.tc), 10, 2), c.text) << c.total << " " << c.tc;
  EXPECT_EQ(importe(1000, kPrecioKB, 0), 1000 * 0.00432);
  // The price is applied to the total first and the rate after, and the bitwise equality depends
  // on that order.
  EXPECT_EQ(importe(1000, kPrecioKB, 2), (1000 * 0.00432) * 2);
}

}  // namespace
}  // namespace facturacion
